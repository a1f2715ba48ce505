#pragma once
// A stage screen: the riddle picture, the heading, the answer box, "Далее" and "Выход", and the
// one-second timer. All twenty are this one class, built from the stage number; the stage-1
// screen's timer drives the clock, the others copy it into their captions.
#include <utility>

#include "core/quiz/Stages.h"
#include "ui/vcl/Vcl.h"

namespace erudion {

class Erudion;

class StageForm : public vcl::TForm {
  public:
    StageForm(vcl::TApplication& application, Erudion& program, int stage);

    int Stage() const { return stage_; }

    vcl::TImage* Image1;
    vcl::TLabel* Label1;
    vcl::TLabel* Label2;
    vcl::TEdit* Edit1;
    vcl::TButton* Button1;
    vcl::TButton* Button2;
    vcl::TTimer* Timer1;

    void Button1Click(vcl::TObject* sender);  // AdvanceStage
    void Button2Click(vcl::TObject* sender);  // leave the quiz
    void Timer1Timer(vcl::TObject* sender);   // ClockTick on stage 1, MirrorClock elsewhere
    void FormCloseQuery(vcl::TObject* sender, bool& canClose);  // stage 4, the one close box

    void AdvanceStage();
    void ClockTick();
    void MirrorClock();

    // Stages whose exit records the clock before reporting.
    bool ExitRecordsClock() const { return stage_ == 4 || stage_ == 10; }

  private:
    Erudion& program_;
    const int stage_;
};

// One class name per stage screen, TForm3 (stage 1) to TForm22 (stage 20).
template <int Number>
class TStageForm : public StageForm {
  public:
    TStageForm(vcl::TApplication& application, Erudion& program)
        : StageForm(application, program, Number) {}
};

using TForm3 = TStageForm<1>;
using TForm4 = TStageForm<2>;
using TForm5 = TStageForm<3>;
using TForm6 = TStageForm<4>;
using TForm7 = TStageForm<5>;
using TForm8 = TStageForm<6>;
using TForm9 = TStageForm<7>;
using TForm10 = TStageForm<8>;
using TForm11 = TStageForm<9>;
using TForm12 = TStageForm<10>;
using TForm13 = TStageForm<11>;
using TForm14 = TStageForm<12>;
using TForm15 = TStageForm<13>;
using TForm16 = TStageForm<14>;
using TForm17 = TStageForm<15>;
using TForm18 = TStageForm<16>;
using TForm19 = TStageForm<17>;
using TForm20 = TStageForm<18>;
using TForm21 = TStageForm<19>;
using TForm22 = TStageForm<20>;

// The picture file of stage k: "stage01.jpg" .. "stage20.jpg".
std::string StagePictureName(int stage);

}  // namespace erudion
