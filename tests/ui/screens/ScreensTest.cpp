// What the screens are built with: captions, texts, places, fonts and the Tab order.
#include <gtest/gtest.h>

#include "QuizDriver.h"

namespace erudion::testing_support {
namespace {

TEST(Screens, StageScreensDifferOnlyByTheirRow) {
    QuizDriver d;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        StageForm* f = d.quiz.Stage(k);
        // Stage k sits two forms further on, after the title and registration screens: stage 1 is
        // Form3, stage 20 is Form22.
        EXPECT_EQ(f->Name(), "Form" + std::to_string(k + 2));
        EXPECT_EQ(f->Label1->Caption(), "Этап №" + std::to_string(k));
        // The third value is a width, 15 more once the number has two digits. The outer
        // parentheses keep the macro from splitting at the braces' commas.
        EXPECT_EQ(f->Label1->Bounds(), (vcl::TRect{352, 8, k < 10 ? 112 : 127, 33}));
        EXPECT_EQ(f->Label1->Font().Color, vcl::TColor::Red);
        EXPECT_EQ(f->Image1->Picture(), StagePictureName(k));
        EXPECT_EQ(f->Button1->Caption(), "Далее");
        EXPECT_EQ(f->Button2->Caption(), "Выход");
        EXPECT_EQ(f->Label2->Caption(), "Ключевое слово:");
        // Stage 2 tabs to the exit button first, yet its focus still starts in Edit1. The casts
        // give both branches one pointer type.
        EXPECT_EQ(f->FirstInTabOrder(), k == 2 ? static_cast<vcl::TControl*>(f->Button2)
                                               : static_cast<vcl::TControl*>(f->Edit1));
        EXPECT_EQ(f->ActiveControl(), f->Edit1);
        EXPECT_EQ(f->BorderIcons().SystemMenu, k == 4);
        EXPECT_EQ(f->Timers().size(), 1u);
    }
    // No tick has run yet, so this is the caption stage 1 is built with.
    EXPECT_EQ(d.quiz.Form3->Caption(), "00:00:00");
    // A literal pins the zero padding, which the loop, calling the same function, cannot check.
    EXPECT_EQ(StagePictureName(7), "stage07.jpg");
}

TEST(Screens, RegistrationTabOrderPutsSchoolBeforeClass) {
    QuizDriver d;
    std::vector<std::pair<int, std::string>> order;
    // Controls with a negative tab order are left out.
    for (const auto& c : d.quiz.Form2->Controls())
        if (c->TabOrder() >= 0) order.emplace_back(c->TabOrder(), c->Name());
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& [_, name] : order) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Edit1", "Edit2", "ComboBox1", "Button1", "Button2"}));
}

}  // namespace
}  // namespace erudion::testing_support
