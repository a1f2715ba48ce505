/*
 * Lays out the last screen, which shows the run's time and offers the exit. The time is not read
 * here: StageForm::AdvanceStage writes it into Label1 just before it shows this form after stage
 * 20.
 */
#include "ui/screens/Unit23.h"

#include "core/quiz/Clock.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"

namespace erudion {

using namespace layout;

TForm23::TForm23(vcl::TApplication& application, Erudion& program)
    : vcl::TForm(application, "Form23"), program_(program) {
    SetCaption("Эрудион завершен!");
    SetClientSize(854, 668);
    SetBorderIcons({.SystemMenu = false, .Minimize = true, .Maximize = true});
    SetFont(kWindowFont);

    Image1 = Place(Add<vcl::TImage>("Image1"), 20, 47, kRiddlePictureWidth, kRiddlePictureHeight);
    Image1->SetPicture("final.jpg");
    Image1->SetCenter(true);
    Image1->SetProportional(true);

    Label1 = Place(Add<vcl::TLabel>("Label1"), 292, 608, 110, 33, -1, kBigText);
    Label1->SetAlignment(vcl::TAlignment::Center);
    // A start value only, until AdvanceStage replaces it with the session's clock.
    Label1->SetCaption(std::string(kClockStart));

    Label2 = Place(Add<vcl::TLabel>("Label2"), 20, 608, 250, 33, -1, kBigText);
    Label2->SetAlignment(vcl::TAlignment::Center);
    Label2->SetCaption("Затраченное время:");

    Button2 = Place(Add<vcl::TButton>("Button2"), 740, 8, 90, 33, 0, kButton);
    Button2->SetCaption("Выход");
    Button2->OnClick = Handler(this, &TForm23::Button2Click);
}

// Unlike the exit of the stage screens, this one neither records the clock nor calls
// ProgressReport before FinishRun.
void TForm23::Button2Click(vcl::TObject*) { program_.Exit.FinishRun(); }

}  // namespace erudion
