#pragma once
// The program's screens: the title screen (Form1), registration (Form2), the twenty stages
// (Form3..Form22), the final screen (Form23), «Прерванный забег», the way out of exam mode and
// «Дополнительное время», created once in that order and found here by their names or by stage.
// Which screen a run is on is looked up here too; this neither shows nor hides any of them.
#include <array>
#include <string>
#include <utility>

#include "core/quiz/Stages.h"
#include "ui/screens/StageForm.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;
class TForm1;
class TForm2;
class TForm23;
class TResumeForm;
class TExamForm;
class TExtraTimeForm;

class ScreenRegistry {
  public:
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm6* Form6 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm9* Form9 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    TForm12* Form12 = nullptr;
    TForm13* Form13 = nullptr;
    TForm14* Form14 = nullptr;
    TForm15* Form15 = nullptr;
    TForm16* Form16 = nullptr;
    TForm17* Form17 = nullptr;
    TForm18* Form18 = nullptr;
    TForm19* Form19 = nullptr;
    TForm20* Form20 = nullptr;
    TForm21* Form21 = nullptr;
    TForm22* Form22 = nullptr;
    TForm23* Form23 = nullptr;
    TResumeForm* FormResume = nullptr;  // «Прерванный забег», owned by the title screen
    TExamForm* FormExam = nullptr;  // the way out of exam mode (ExamForm.h)
    TExtraTimeForm* FormExtraTime = nullptr;  // «Дополнительное время», from the registration

    // Every screen, each hidden, in the order above; their timers start here.
    void CreateForms(vcl::TApplication& application, Erudion& program);

    // The screen of stage k, 1 <= k <= 20.
    StageForm* Stage(int k) const { return stages_.at(k - 1); }

    // For a run state's CurrentStage: the screen of that stage, 1..20; none for any other.
    StageForm* StageScreenOf(const std::string& stage) const;
    // The same, or the final screen for any other stage.
    vcl::TForm& StageOrFinalScreen(const std::string& stage) const;

    // The clock on view: the stage-1 screen's title bar shows it; the other stage screens copy
    // that at their own ticks and when they are shown.
    void ShowClock(const std::string& clock) const;

  private:
    template <int... K>
    void CreateStages(vcl::TApplication& application, Erudion& program,
                      std::integer_sequence<int, K...>);

    std::array<StageForm*, kStageCount> stages_{};
};

}  // namespace erudion
