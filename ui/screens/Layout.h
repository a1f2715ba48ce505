#pragma once
// Shared pieces of the screens' layout: fonts and the one way controls are placed.
#include "ui/vcl/Vcl.h"

namespace erudion::layout {

inline const vcl::TFont kWindowFont{"Tahoma", 11, false, vcl::TColor::WindowText};
inline const vcl::TFont kBigText{"Tahoma", 27, false, vcl::TColor::WindowText};
inline const vcl::TFont kHeading{"Tahoma", 27, false, vcl::TColor::Red};
inline const vcl::TFont kTitleHeading{"Tahoma", 27, true, vcl::TColor::Red};
inline const vcl::TFont kAnswer{"Tahoma", 27, false, vcl::TColor::Blue};
inline const vcl::TFont kButton{"Tahoma", 16, true, vcl::TColor::WindowText};

template <class C>
C* Place(C* control, int left, int top, int width, int height, int tabOrder = -1,
         const vcl::TFont& font = kWindowFont) {
    control->SetBounds(left, top, width, height);
    control->SetTabOrder(tabOrder);
    control->SetFont(font);
    return control;
}

// An OnClick/OnTimer handler that calls a member of the screen.
template <class F>
vcl::TNotifyEvent Handler(F* form, void (F::*member)(vcl::TObject*)) {
    return [form, member](vcl::TObject* sender) { (form->*member)(sender); };
}

}  // namespace erudion::layout
