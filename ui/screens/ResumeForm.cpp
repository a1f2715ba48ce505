/*
 * Builds the window that offers an interrupted run, fills it from the run's journal record and
 * passes its clicks on. The key goes to program_.Key and the decisions to program_.Offers, whose
 * answer becomes the text of Label7. One window serves all the offers in turn: ShowRun refills it
 * for each, and has to be called before the window is shown, since Button2 has no caption until
 * then.
 */
#include "ui/screens/ResumeForm.h"

#include <string>

#include "store/Resume.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"

namespace erudion {

using namespace layout;

namespace {

// A line of the window: as wide as the window allows, cut there (the names may be long).
vcl::TLabel* Line(vcl::TLabel* label, int top) {
    Place(label, 16, top, 428, 13);
    label->SetAutoSize(false);
    return label;
}

}  // namespace

TResumeForm::TResumeForm(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "FormResume"), program_(program) {
    SetCaption("Прерванный забег");
    SetClientSize(460, 236);
    SetBorderIcons({});
    SetFont(kWindowFont);

    Label1 = Line(Add<vcl::TLabel>("Label1"), 12);
    Label2 = Line(Add<vcl::TLabel>("Label2"), 32);
    Label3 = Line(Add<vcl::TLabel>("Label3"), 52);
    Label4 = Line(Add<vcl::TLabel>("Label4"), 72);
    Label5 = Line(Add<vcl::TLabel>("Label5"), 92);

    Label6 = Place(Add<vcl::TLabel>("Label6"), 16, 127, 110, 13);
    Label6->SetCaption("Ключ организатора:");
    Edit1 = Place(Add<vcl::TEdit>("Edit1"), 136, 123, 200, 21, 0);
    Edit1->SetMasked(true);

    Label7 = Place(Add<vcl::TLabel>("Label7"), 16, 154, 428, 30, -1,
                   {"Tahoma", 11, false, vcl::TColor::Red});
    Label7->SetAutoSize(false);

    Button1 = Place(Add<vcl::TButton>("Button1"), 80, 196, 140, 25, 1);
    Button1->SetCaption("Продолжить");
    Button1->SetDefault(true);
    Button1->OnClick = Handler(this, &TResumeForm::Button1Click);
    Button2 = Place(Add<vcl::TButton>("Button2"), 240, 196, 140, 25, 2);
    Button2->OnClick = Handler(this, &TResumeForm::Button2Click);

    Timer1 = AddTimer();
    // One tick a second, because each tick takes exactly one second off the wait. CheckAt switches
    // the timer on when a wrong key begins a wait.
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = Handler(this, &TResumeForm::Timer1Timer);

    SetActiveControl(Edit1);
}

void TResumeForm::ShowRun(const InterruptedRun& run) {
    const JournalRecord& r = run.record;
    // Kept because Button2Click needs it later and `run` is not stored; it has to agree with the
    // caption given to Button2 below.
    thisPc_ = run.thisPc;
    Label1->SetCaption("Участники: " + r.who.Names);
    Label2->SetCaption("Класс: " + r.who.Class + ",  школа № " + r.who.School);
    Label3->SetCaption(OfferedStageText(r.run) + ",  записанное время " + r.run.RecordedTime);
    Label4->SetCaption("Часы при последней записи: " + r.clock);
    Label5->SetCaption(run.thisPc ? "Компьютер: этот" : "Компьютер: " + run.pc);
    Button2->SetCaption(run.thisPc ? "Записать результат" : "Оставить");
    // Each offer needs the key typed anew: one typed for the previous run does not carry over.
    Edit1->SetText("");
    if (program_.Key.Waiting()) Label7->SetCaption(program_.Key.Says());
}

void TResumeForm::Button1Click(vcl::TObject*) {
    // While a check waits, the key is not checked at all: the wait is not shortened by pressing.
    if (program_.Key.CheckAt(Edit1->Text(), *Label7, *Timer1))
        Label7->SetCaption(program_.Offers.Continue());
}

void TResumeForm::Timer1Timer(vcl::TObject*) { program_.Key.WaitTick(*Label7, *Timer1); }

void TResumeForm::Button2Click(vcl::TObject*) {
    // No key is asked for here. thisPc_ is read before the call, which matters because Write and
    // Leave can move on to the next run and change it through ShowRun.
    Label7->SetCaption(thisPc_ ? program_.Offers.Write() : program_.Offers.Leave());
}

}  // namespace erudion
