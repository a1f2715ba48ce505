/*
 * Takes extra minutes and the organiser's key, and changes the run only when both pass.
 * Button1Click tests in a fixed order: the hour, the minutes, then the key; each failure returns
 * before anything is stored. On success the session gets the minutes first and the registration
 * screen is then told the same number. The key check and its wait belong to the program's shared
 * Key, which writes into this window's label and drives its timer.
 */
#include "ui/screens/ExtraTimeForm.h"

#include "core/quiz/Clock.h"
#include "core/text/Number.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"
#include "ui/screens/Unit2.h"

namespace erudion {

using namespace layout;

// Both bounds are included: "1" and "90" are taken, while "0", "91" and an empty box give nothing.
std::optional<int> ExtraMinutesTyped(std::string_view text) {
    return WholeNumberIn(text, 1, kMaxExtraMinutes);
}

TExtraTimeForm::TExtraTimeForm(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "FormExtraTime"), program_(program) {
    SetCaption("Дополнительное время");
    SetClientSize(380, 150);
    SetBorderIcons({.SystemMenu = true});
    SetFont(kWindowFont);

    Label1 = Place(Add<vcl::TLabel>("Label1"), 16, 16, 130, 13);
    Label1->SetCaption("Минуты (от 1 до 90):");
    Edit1 = Place(Add<vcl::TEdit>("Edit1"), 160, 12, 60, 21, 0);
    Label2 = Place(Add<vcl::TLabel>("Label2"), 16, 45, 130, 13);
    Label2->SetCaption("Ключ организатора:");
    Edit2 = Place(Add<vcl::TEdit>("Edit2"), 160, 41, 144, 21, 1);
    Edit2->SetMasked(true);

    // As wide as the window allows: the longest line, of a wait, is «Ключ не подошёл. Следующая
    // проверка через 60 с.».
    Label3 = Place(Add<vcl::TLabel>("Label3"), 16, 70, 348, 30, -1,
                   {"Tahoma", 11, false, vcl::TColor::Red});
    Label3->SetAutoSize(false);

    Button1 = Place(Add<vcl::TButton>("Button1"), 80, 112, 100, 25, 2);
    Button1->SetCaption("Принять");
    Button1->SetDefault(true);
    Button1->OnClick = Handler(this, &TExtraTimeForm::Button1Click);
    Button2 = Place(Add<vcl::TButton>("Button2"), 200, 112, 100, 25, 3);
    Button2->SetCaption("Отмена");
    Button2->OnClick = Handler(this, &TExtraTimeForm::Button2Click);

    Timer1 = AddTimer();
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = Handler(this, &TExtraTimeForm::Timer1Timer);

    SetActiveControl(Edit1);
}

void TExtraTimeForm::Open() {
    // Clearing here covers every way the window last went, including cancelling, which leaves the
    // boxes as they were.
    Edit1->SetText("");
    Edit2->SetText("");
    Label3->SetCaption(program_.Key.Waiting() ? program_.Key.Says() : "");
    Show();
}

void TExtraTimeForm::Button1Click(vcl::TObject*) {
    // After the hour (the clock counts from the program's start) no run begins at all.
    if (program_.HourOver()) {
        // The window goes without a message, and neither box is looked at.
        Hide();
        return;
    }
    const std::optional<int> minutes = ExtraMinutesTyped(Edit1->Text());
    if (!minutes) {
        Label3->SetCaption(std::string(kExtraMinutesRefused));
        return;
    }
    // False leaves the window open with the typed minutes still in their box, so only the key
    // needs typing again.
    if (!program_.Key.CheckAt(Edit2->Text(), *Label3, *Timer1)) return;
    program_.Session.SetExtraMinutes(*minutes);
    program_.Form2->ShowExtraTime(*minutes);
    Hide();
}

// Minutes accepted at an earlier opening stay in force; only what was typed this time is dropped.
void TExtraTimeForm::Button2Click(vcl::TObject*) { Hide(); }

// Gets the same label and timer as CheckAt, so the wait is shown where the refusal was.
void TExtraTimeForm::Timer1Timer(vcl::TObject*) { program_.Key.WaitTick(*Label3, *Timer1); }

}  // namespace erudion
