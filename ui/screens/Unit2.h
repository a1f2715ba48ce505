#pragma once
// The registration screen: names, class and school number, "Пройти эрудион" and "Выход".
// The boxes are read once, at «Пройти эрудион», into the run session, which keeps them with the
// run; only the school number is checked then: it must name the results file
// (CheckSchoolNumber), as every save needs. Before the start, a not-started line takes the boxes
// as they stand at that moment (Typed). With a riddle set of the teacher's own, its name shows
// below the boxes. Ctrl+Shift+F11 opens «Дополнительное время» (ExtraTimeForm.h); the extra time
// accepted there shows below the boxes too (below the buttons, where the set's name takes the
// line), until the run starts.
#include "core/quiz/RunState.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class TForm2 : public vcl::TForm {
  public:
    TForm2(vcl::TApplication& application, Erudion& program);

    vcl::TLabel* Label1;
    vcl::TEdit* Edit1;  // names
    vcl::TLabel* Label2;
    vcl::TEdit* Edit2;          // school number
    vcl::TComboBox* ComboBox1;  // class
    vcl::TLabel* Label3;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    // The riddle set's name below the boxes, so that the pupils and the organiser see which set
    // is in play; none with the built-in set.
    vcl::TLabel* Label4 = nullptr;
    // «Дополнительное время: +N мин» once the organiser has given it; empty before.
    vcl::TLabel* Label5;

    // The organiser has given the team `minutes` more than the hour.
    void ShowExtraTime(int minutes);

    // The three boxes as they stand.
    Registration Typed() const;

    void Button1Click(vcl::TObject* sender);  // start the run at stage 1
    void Button2Click(vcl::TObject* sender);  // leave with the not-started line

  private:
    Erudion& program_;
};

}  // namespace erudion
