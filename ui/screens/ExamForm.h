#pragma once
// The organiser's way out of exam mode: Ctrl+Shift+F12 (TBackend::HoldScreen) shows this small
// window over the screen in play. It asks for the organiser's key (the master answer) in a
// masked box and checks it as «Прерванный забег» does (OrganiserKey.h): the right key ends exam
// mode for this run (Erudion::EndExam) and the window goes; a wrong one changes nothing but its
// line. «Отмена» closes it, the run untouched; it has no close box, and close requests do nothing.
#include <optional>

#include "ui/screens/OrganiserKey.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class TExamForm : public vcl::TForm {
  public:
    TExamForm(vcl::TApplication& application, Erudion& program);

    vcl::TLabel* Label1;    // what the key does
    vcl::TLabel* Label6;    // "Ключ организатора:"
    vcl::TEdit* Edit1;      // the key
    vcl::TLabel* Label7;    // what went wrong
    vcl::TButton* Button1;  // «Снять режим экзамена»
    vcl::TButton* Button2;  // «Отмена»

    // Shows the window with the key box empty (brought up again if it is on view).
    void Ask();

    void Button1Click(vcl::TObject* sender);  // end exam mode, with the right key
    void Button2Click(vcl::TObject* sender);  // close, nothing changed
    void Timer1Timer(vcl::TObject* sender);   // a second of the wait after a wrong key

  private:
    Erudion& program_;
    vcl::TTimer* Timer1;  // runs only while a check this window began waits
};

}  // namespace erudion
