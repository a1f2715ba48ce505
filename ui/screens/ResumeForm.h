#pragma once
// «Прерванный забег»: one run found at start-up that can go on (store/Resume.h), shown over the
// title screen once it has painted, before anything is written for it. What its journal says, the
// organiser's key (the master answer) in a masked box, «Продолжить» (the default button) and, for
// this PC's run, «Записать результат», for another PC's, «Оставить». The key is checked as
// OrganiserKey.h says; while a check waits, the box stays open to typing and the other button
// works.
// The window has no close box; Esc and close requests do nothing.
// Which run is offered, and what the buttons do, is ResumeOffers.h's; this is the window.
#include "ui/screens/OrganiserKey.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;
struct InterruptedRun;

class TResumeForm : public vcl::TForm {
  public:
    TResumeForm(vcl::TApplication& application, Erudion& program);

    vcl::TLabel* Label1;    // names
    vcl::TLabel* Label2;    // class and school
    vcl::TLabel* Label3;    // stage and recorded time
    vcl::TLabel* Label4;    // the clock at the journal's last update
    vcl::TLabel* Label5;    // the PC
    vcl::TLabel* Label6;    // "Ключ организатора:"
    vcl::TEdit* Edit1;      // the key
    vcl::TLabel* Label7;    // what went wrong
    vcl::TButton* Button1;  // «Продолжить»
    vcl::TButton* Button2;  // «Записать результат» or «Оставить»

    // Fills the window with `run`, the key box empty.
    void ShowRun(const InterruptedRun& run);

    void Button1Click(vcl::TObject* sender);  // continue the run, with the right key
    void Button2Click(vcl::TObject* sender);  // write its line, or leave another PC's run
    void Timer1Timer(vcl::TObject* sender);   // a second of the wait after a wrong key

  private:
    Erudion& program_;
    bool thisPc_ = true;
    vcl::TTimer* Timer1;  // runs only while a check this window began waits
};

}  // namespace erudion
