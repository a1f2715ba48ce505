/*
 * Asks for the organiser's key and, when it is right, ends exam mode through the program object.
 * Ask opens the window, Button1Click hands the typed key to the program's shared Key together with
 * this window's label and timer, and Timer1Timer passes the same two on at each tick. The window
 * is hidden rather than destroyed, so each way out through its buttons empties the key box.
 */
#include "ui/screens/ExamForm.h"

#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"

namespace erudion {

using namespace layout;

TExamForm::TExamForm(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "FormExam"), program_(program) {
    SetCaption("Режим экзамена");
    SetClientSize(400, 150);
    SetBorderIcons({});
    SetFont(kWindowFont);

    Label1 = Place(Add<vcl::TLabel>("Label1"), 16, 12, 368, 13);
    Label1->SetAutoSize(false);
    Label1->SetCaption("Ключ организатора снимает режим экзамена для этого забега.");
    Label6 = Place(Add<vcl::TLabel>("Label6"), 16, 45, 110, 13);
    Label6->SetCaption("Ключ организатора:");
    Edit1 = Place(Add<vcl::TEdit>("Edit1"), 136, 41, 200, 21, 0);
    Edit1->SetMasked(true);

    Label7 = Place(Add<vcl::TLabel>("Label7"), 16, 72, 368, 30, -1,
                   {"Tahoma", 11, false, vcl::TColor::Red});
    Label7->SetAutoSize(false);

    Button1 = Place(Add<vcl::TButton>("Button1"), 40, 112, 180, 25, 1);
    Button1->SetCaption("Снять режим экзамена");
    Button1->SetDefault(true);
    Button1->OnClick = Handler(this, &TExamForm::Button1Click);
    Button2 = Place(Add<vcl::TButton>("Button2"), 240, 112, 120, 25, 2);
    Button2->SetCaption("Отмена");
    Button2->OnClick = Handler(this, &TExamForm::Button2Click);

    Timer1 = AddTimer();
    Timer1->SetInterval(1000);
    // Off at first; CheckAt is handed this timer for the wait after a wrong key.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = Handler(this, &TExamForm::Timer1Timer);

    SetActiveControl(Edit1);
}

void TExamForm::Ask() {
    Edit1->SetText("");
    // Key is shared with the extra-time window, so a wait begun there is shown here as well; with
    // no wait, an old message is wiped.
    Label7->SetCaption(program_.Key.Waiting() ? program_.Key.Says() : std::string());
    Show();
}

void TExamForm::Button1Click(vcl::TObject*) {
    // While a check waits, the key is not checked at all: the wait is not shortened by pressing.
    if (!program_.Key.CheckAt(Edit1->Text(), *Label7, *Timer1)) return;
    // Emptied first, so the accepted key does not stay behind in the hidden window.
    Edit1->SetText("");
    Hide();
    program_.EndExam();
}

void TExamForm::Button2Click(vcl::TObject*) {
    // Timer1 is left alone: cancelling does not itself stop a wait.
    Edit1->SetText("");
    Hide();
}

void TExamForm::Timer1Timer(vcl::TObject*) { program_.Key.WaitTick(*Label7, *Timer1); }

}  // namespace erudion
