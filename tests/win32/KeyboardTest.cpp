// The keyboard on every screen, through the system's input queue: where the focus starts,
// where Tab takes it, and what Enter and Esc press (a focused button only; never a button from
// a box).
#include <gtest/gtest.h>

#include "Win32Quiz.h"

namespace erudion::win32test {
namespace {

struct TabRow {
    std::string form;
    std::vector<std::string> order;  // from the first focus on
};

std::vector<TabRow> TabRows() {
    std::vector<TabRow> rows{{"Form1", {"Button1", "Button2"}},
                             {"Form2", {"Edit1", "Edit2", "ComboBox1", "Button1", "Button2"}}};
    for (int k = 1; k <= 20; ++k)
        rows.push_back({"Form" + std::to_string(k + 2),
                        k == 2 ? std::vector<std::string>{"Button2", "Button1", "Edit1"}
                               : std::vector<std::string>{"Edit1", "Button1", "Button2"}});
    rows.push_back({"Form23", {"Button2"}});
    return rows;
}

void PrintTo(const TabRow& row, std::ostream* out) { *out << row.form; }

class TabOrder : public ::testing::TestWithParam<TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreenAndBack) {
    const TabRow& row = GetParam();
    Win32Quiz q;
    vcl::TForm& form = *q.Form(row.form);
    q.Show(form);
    std::vector<std::string> seen{q.FocusedControl(form)};
    for (size_t i = 0; i < row.order.size(); ++i) {
        q.Key(VK_TAB);
        seen.push_back(q.FocusedControl(form));
    }
    std::vector<std::string> expected = row.order;
    expected.push_back(row.order.front());  // the last Tab wraps around
    EXPECT_EQ(seen, expected);

    q.Key(VK_TAB, true);  // Shift+Tab goes back
    EXPECT_EQ(q.FocusedControl(form), row.order.back());
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{row.form}) << "Tab pressed nothing";
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(TabRows()),
                         [](const auto& info) { return info.param.form; });

struct KeyRow {
    const char* name;
    std::string form;
    std::string typed;  // typed into the first focus
    int tabs;           // then Tab pressed this many times
    WORD key;
    std::vector<std::string> visibleAfter;  // empty: the program has ended
    int messages;
};

const std::string kStage1Keyword(StageRowOf(1).keyword);

const KeyRow kKeyRows[] = {
    {"EnterInAnswerBoxPressesNothing", "Form3", kStage1Keyword, 0, VK_RETURN, {"Form3"}, 0},
    {"EscInAnswerBoxPressesNothing", "Form3", kStage1Keyword, 0, VK_ESCAPE, {"Form3"}, 0},
    {"EnterOnNextPressesIt", "Form3", kStage1Keyword, 1, VK_RETURN, {"Form4"}, 0},
    {"SpaceOnNextPressesIt", "Form3", kStage1Keyword, 1, VK_SPACE, {"Form4"}, 0},
    {"EscOnNextPressesNothing", "Form3", kStage1Keyword, 1, VK_ESCAPE, {"Form3"}, 0},
    {"EnterOnExitLeavesWithReport", "Form3", "", 2, VK_RETURN, {}, 1},
    {"EnterAtOnceOnStage2Leaves", "Form4", "", 0, VK_RETURN, {}, 1},
    {"EscAtOnceOnStage2PressesNothing", "Form4", "", 0, VK_ESCAPE, {"Form4"}, 0},
    {"EnterAtOnceOnFinalScreenLeaves", "Form23", "", 0, VK_RETURN, {}, 0},
    {"EnterAtOnceOnTitleRegisters", "Form1", "", 0, VK_RETURN, {"Form2"}, 0},
    {"EscAtOnceOnTitlePressesNothing", "Form1", "", 0, VK_ESCAPE, {"Form1"}, 0},
    {"EnterInNamesBoxPressesNothing", "Form2", "Иванов", 0, VK_RETURN, {"Form2"}, 0},
    {"EnterInClassBoxPressesNothing", "Form2", "", 2, VK_RETURN, {"Form2"}, 0},
    {"EnterOnStartStartsStage1", "Form2", "", 3, VK_RETURN, {"Form3"}, 0},
};

class Keys : public ::testing::TestWithParam<KeyRow> {};

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

TEST_P(Keys, PressOnlyTheFocusedButton) {
    const KeyRow& row = GetParam();
    Win32Quiz q;
    q.Show(*q.Form(row.form));
    if (!row.typed.empty()) q.Type(row.typed);
    for (int i = 0; i < row.tabs; ++i) q.Key(VK_TAB);
    q.Answering([&] { q.Key(row.key); });

    if (!row.visibleAfter.empty()) {
        EXPECT_EQ(q.VisibleWindows(), row.visibleAfter);
    }
    EXPECT_EQ(q.app.Terminated(), row.visibleAfter.empty());
    EXPECT_EQ(int(q.messages.size()), row.messages);
}

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(kKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Typing, ReachesTheBoxesAsTyped) {
    Win32Quiz q;
    q.Show(*q.quiz.Form1);
    q.Click(q.Widget(*q.quiz.Form1->Button1));
    q.Type("Петров Илья, Орлова Вера");
    q.Key(VK_TAB);
    q.Type("27");
    q.Key(VK_TAB);
    q.Key(VK_DOWN);  // the first entry of the class list
    EXPECT_EQ(q.quiz.ReadRegistration().Names, "Петров Илья, Орлова Вера");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "1");
    EXPECT_EQ(q.quiz.ReadRegistration().School, "27");
    q.Key(VK_END);
    q.Type("0 б");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "10 б");

    q.Click(q.Widget(*q.quiz.Form2->Button1));
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form3"});
    q.Type("графический");
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "графический");
}

TEST(Typing, TabIntoABoxSelectsItsText) {
    Win32Quiz q;
    q.Show(*q.quiz.Form3);
    q.Type("неверно");
    q.Key(VK_TAB);
    q.Key(VK_TAB);
    q.Key(VK_TAB);  // round to the answer box again: its text is selected, typing replaces it
    q.Type("r4837v");
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "r4837v");
}

TEST(Captions, ReachTheTitleBars) {
    Win32Quiz q;
    q.quiz.SetElapsedClock("00:41:07");
    EXPECT_EQ(TextOf(q.Window(*q.quiz.Form3)), L"00:41:07");
    Wait(q.backend, 1300);  // every stage screen copies the clock into its own title
    EXPECT_EQ(TextOf(q.Window(*q.quiz.Stage(20))).substr(0, 6), L"00:41:");
    EXPECT_NE(TextOf(q.Window(*q.quiz.Form3)), L"00:41:07") << "the clock ticks";
}

}  // namespace
}  // namespace erudion::win32test
