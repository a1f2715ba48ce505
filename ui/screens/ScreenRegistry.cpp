/*
 * Builds the screens and finds the one that belongs to a stage. CreateForms must run before any
 * lookup: it fills the named pointers and, through CreateStages, the stages_ array, from which
 * Form3 to Form22 are then taken. The lookups turn a stage's text into a number and that into an
 * entry of stages_, with Form23 as the fallback.
 */
#include "ui/screens/ScreenRegistry.h"

#include "ui/screens/ExamForm.h"
#include "ui/screens/ExtraTimeForm.h"
#include "ui/screens/ResumeForm.h"
#include "ui/screens/Unit1.h"
#include "ui/screens/Unit2.h"
#include "ui/screens/Unit23.h"

namespace erudion {

// Each stage screen is a type of its own, so its number must be known at compile time: K = 0
// creates TStageForm<1> in stages_[0]. The comma fold runs left to right, which keeps creation in
// stage order.
template <int... K>
void ScreenRegistry::CreateStages(vcl::TApplication& application, Erudion& program,
                                  std::integer_sequence<int, K...>) {
    ((stages_[K] = application.CreateForm<TStageForm<K + 1>>(program)), ...);
}

void ScreenRegistry::CreateForms(vcl::TApplication& application, Erudion& program) {
    Form1 = application.CreateForm<TForm1>(program);
    Form2 = application.CreateForm<TForm2>(program);
    CreateStages(application, program, std::make_integer_sequence<int, kStageCount>{});
    Form23 = application.CreateForm<TForm23>(program);
    FormResume = application.CreateForm<TResumeForm>(program);
    FormExam = application.CreateForm<TExamForm>(program);
    FormExtraTime = application.CreateForm<TExtraTimeForm>(program);

    // These casts hold only because CreateStages put a TStageForm<k> at stages_[k - 1]. The form
    // number is the stage plus 2.
    Form3 = static_cast<TForm3*>(Stage(1));
    Form4 = static_cast<TForm4*>(Stage(2));
    Form5 = static_cast<TForm5*>(Stage(3));
    Form6 = static_cast<TForm6*>(Stage(4));
    Form7 = static_cast<TForm7*>(Stage(5));
    Form8 = static_cast<TForm8*>(Stage(6));
    Form9 = static_cast<TForm9*>(Stage(7));
    Form10 = static_cast<TForm10*>(Stage(8));
    Form11 = static_cast<TForm11*>(Stage(9));
    Form12 = static_cast<TForm12*>(Stage(10));
    Form13 = static_cast<TForm13*>(Stage(11));
    Form14 = static_cast<TForm14*>(Stage(12));
    Form15 = static_cast<TForm15*>(Stage(13));
    Form16 = static_cast<TForm16*>(Stage(14));
    Form17 = static_cast<TForm17*>(Stage(15));
    Form18 = static_cast<TForm18*>(Stage(16));
    Form19 = static_cast<TForm19*>(Stage(17));
    Form20 = static_cast<TForm20*>(Stage(18));
    Form21 = static_cast<TForm21*>(Stage(19));
    Form22 = static_cast<TForm22*>(Stage(20));
}

StageForm* ScreenRegistry::StageScreenOf(const std::string& stage) const {
    const int k = StageNumber(stage);
    // The range is tested first because Stage uses at(), which throws for an index outside the
    // array.
    return k >= 1 && k <= kStageCount ? Stage(k) : nullptr;
}

vcl::TForm& ScreenRegistry::StageOrFinalScreen(const std::string& stage) const {
    if (StageForm* screen = StageScreenOf(stage)) return *screen;
    return *Form23;
}

void ScreenRegistry::ShowClock(const std::string& clock) const { Form3->SetCaption(clock); }

}  // namespace erudion
