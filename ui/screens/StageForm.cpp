#include "ui/screens/StageForm.h"

#include "core/quiz/Clock.h"
#include "store/RiddleFolder.h"
#include "ui/screens/Erudion.h"
#include "ui/screens/Layout.h"
#include "ui/screens/Unit23.h"

namespace erudion {

using namespace layout;

std::string StagePictureName(int stage) { return RiddlePictureName(stage); }

StageForm::StageForm(vcl::TApplication& application, Erudion& program, int stage)
    : vcl::TForm(application, "Form" + std::to_string(stage + 2)),
      program_(program),
      stage_(stage) {
    const bool stage2 = stage == 2;
    SetCaption(stage == 1 ? std::string(kClockStart) : Name());
    SetClientSize(854, 668);
    if (stage == 4) {
        SetBorderIcons({.SystemMenu = true});
        OnCloseQuery = [this](vcl::TObject* sender, bool& canClose) {
            FormCloseQuery(sender, canClose);
        };
    } else {
        SetBorderIcons({.SystemMenu = false, .Minimize = true, .Maximize = true});
    }
    SetFont(kWindowFont);

    Image1 = Place(Add<vcl::TImage>("Image1"), 20, 47, kRiddlePictureWidth, kRiddlePictureHeight);
    Image1->SetPicture(StagePictureName(stage));
    Image1->SetCenter(true);
    Image1->SetProportional(true);

    Label1 = Place(Add<vcl::TLabel>("Label1"), 352, 8, stage < 10 ? 112 : 127, 33, -1, kHeading);
    Label1->SetAlignment(vcl::TAlignment::Center);
    Label1->SetCaption(StageHeading(stage));

    Label2 = Place(Add<vcl::TLabel>("Label2"), 20, 608, 213, 33, -1, kBigText);
    Label2->SetAlignment(vcl::TAlignment::Center);
    Label2->SetCaption("Ключевое слово:");

    Edit1 = Place(Add<vcl::TEdit>("Edit1"), 239, 605, 484, 41, stage2 ? 2 : 0, kAnswer);

    Button1 = Place(Add<vcl::TButton>("Button1"), 740, 608, 90, 33, 1, kButton);
    Button1->SetCaption("Далее");
    Button1->OnClick = Handler(this, &StageForm::Button1Click);

    Button2 = Place(Add<vcl::TButton>("Button2"), 740, 8, 90, 33, stage2 ? 0 : 2, kButton);
    Button2->SetCaption("Выход");
    Button2->OnClick = Handler(this, &StageForm::Button2Click);

    // A screen copies the clock at its own tick; shown between two ticks it would show the
    // clock of its last one, a second or more behind the screen before it.
    if (stage != 1) OnShow = [this](vcl::TObject*) { MirrorClock(); };

    // The answer box has the focus on every stage. Stage 2's tab order starts at "Выход", but a
    // first focus there would let Enter, pressed as the screen appears, end the team's run.
    SetActiveControl(Edit1);

    Timer1 = AddTimer();
    Timer1->OnTimer = Handler(this, &StageForm::Timer1Timer);
}

void StageForm::Button1Click(vcl::TObject*) { AdvanceStage(); }

void StageForm::AdvanceStage() {
    // After the hour an answer is refused like a wrong one: the run's stage stays (and it is not
    // counted: the run is over). An empty box is no answer.
    if (program_.HourOver()) return;
    const std::string typed = Edit1->Text();
    const AnswerCheck::Pass pass = program_.Answers.Check(stage_, typed);
    if (pass == AnswerCheck::Pass::No) {
        if (!typed.empty()) program_.Session.WrongAnswer(stage_);
        return;
    }
    Hide();
    program_.Session.Advance(stage_, pass == AnswerCheck::Pass::Master);
    if (stage_ == kStageCount) {
        program_.Form23->Label1->SetCaption(program_.Session.Clock());
        program_.Form23->Show();
    } else {
        program_.Stage(stage_ + 1)->Show();
    }
}

void StageForm::Button2Click(vcl::TObject*) {
    if (ExitRecordsClock()) program_.Session.RecordTime();
    program_.Exit.ProgressReport();
    program_.Exit.FinishRun();
}

// Closing hides the screen, and until the hour the time limit ends such a run. After the hour
// nothing would: the screen stays, so its "Выход" can still save the run.
void StageForm::FormCloseQuery(vcl::TObject*, bool& canClose) { canClose = !program_.HourOver(); }

void StageForm::Timer1Timer(vcl::TObject*) {
    if (stage_ == 1)
        ClockTick();
    else
        MirrorClock();
}

void StageForm::ClockTick() {
    // What the journal's writer found by the writes of earlier ticks, before this tick queues
    // one of its own: whether it is found at this tick cannot then depend on how fast the
    // writer is.
    if (program_.CheckTakenOver() || program_.Application.Terminated()) return;
    program_.Session.Tick();
    program_.ShowClock(program_.Session.Clock());
    // Last: the message waits for its OK while the clock goes on ticking.
    if (program_.Session.AtTimeLimit())
        program_.TimeLimit();
    else if (!program_.HourOver())
        program_.ReportJournalFailure();
}

void StageForm::MirrorClock() { SetCaption(program_.Session.Clock()); }

}  // namespace erudion
