// The keyboard on every screen: where the focus starts, where Tab takes it, and what Enter and
// Esc press (a focused button only; never a button from an answer box).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "QtQuiz.h"

namespace erudion::qttest {
namespace {

// The screen's control that holds the focus (a combo box for its inner edit line).
QString FocusedControl(QWidget* window) {
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != window) w = w->parentWidget();
    return w ? w->objectName() : QString("(none)");
}

struct TabRow {
    std::string form;
    QStringList order;  // from the first focus on
};

std::vector<TabRow> TabRows() {
    std::vector<TabRow> rows{{"Form1", {"Button1", "Button2"}},
                             {"Form2", {"Edit1", "Edit2", "ComboBox1", "Button1", "Button2"}}};
    for (int k = 1; k <= 20; ++k)
        rows.push_back(
            {"Form" + std::to_string(k + 2), k == 2 ? QStringList{"Button2", "Button1", "Edit1"}
                                                    : QStringList{"Edit1", "Button1", "Button2"}});
    rows.push_back({"Form23", {"Button2"}});
    return rows;
}

void PrintTo(const TabRow& row, std::ostream* out) { *out << row.form; }

class TabOrder : public ::testing::TestWithParam<TabRow> {};

TEST_P(TabOrder, FirstFocusThenTabAroundTheScreen) {
    const TabRow& row = GetParam();
    QtQuiz q;
    vcl::TForm& form = *q.Form(row.form);
    q.Show(form);
    QWidget* window = q.Window(form);
    QStringList seen{FocusedControl(window)};
    for (int i = 0; i < row.order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << FocusedControl(window);
    }
    EXPECT_EQ(seen, row.order + QStringList{row.order.front()}) << "the last Tab wraps around";
}

INSTANTIATE_TEST_SUITE_P(Screens, TabOrder, ::testing::ValuesIn(TabRows()),
                         [](const auto& info) { return info.param.form; });

struct KeyRow {
    const char* name;
    std::string form;
    std::string typed;  // typed into the first focus
    int tabs;           // then Tab pressed this many times
    Qt::Key key;
    std::vector<std::string> visibleAfter;  // empty: the program has ended
    int messages;
};

const std::string kStage1Keyword(StageRowOf(1).keyword);

const KeyRow kKeyRows[] = {
    {"EnterInAnswerBoxPressesNothing", "Form3", kStage1Keyword, 0, Qt::Key_Return, {"Form3"}, 0},
    {"KeypadEnterInAnswerBoxPressesNothing",
     "Form3",
     kStage1Keyword,
     0,
     Qt::Key_Enter,
     {"Form3"},
     0},
    {"EscInAnswerBoxPressesNothing", "Form3", kStage1Keyword, 0, Qt::Key_Escape, {"Form3"}, 0},
    {"EnterOnNextPressesIt", "Form3", kStage1Keyword, 1, Qt::Key_Return, {"Form4"}, 0},
    {"KeypadEnterOnNextPressesIt", "Form3", kStage1Keyword, 1, Qt::Key_Enter, {"Form4"}, 0},
    {"EscOnNextPressesNothing", "Form3", kStage1Keyword, 1, Qt::Key_Escape, {"Form3"}, 0},
    {"EnterOnExitLeavesWithReport", "Form3", "", 2, Qt::Key_Return, {}, 1},
    {"EnterAtOnceOnStage2Leaves", "Form4", "", 0, Qt::Key_Return, {}, 1},
    {"EscAtOnceOnStage2PressesNothing", "Form4", "", 0, Qt::Key_Escape, {"Form4"}, 0},
    {"EnterAtOnceOnFinalScreenLeaves", "Form23", "", 0, Qt::Key_Return, {}, 0},
    {"EnterAtOnceOnTitleRegisters", "Form1", "", 0, Qt::Key_Return, {"Form2"}, 0},
    {"EscAtOnceOnTitlePressesNothing", "Form1", "", 0, Qt::Key_Escape, {"Form1"}, 0},
    {"EnterInNamesBoxPressesNothing", "Form2", "Иванов", 0, Qt::Key_Return, {"Form2"}, 0},
    {"EnterInClassBoxPressesNothing", "Form2", "", 2, Qt::Key_Return, {"Form2"}, 0},
    {"EnterOnStartStartsStage1", "Form2", "", 3, Qt::Key_Return, {"Form3"}, 0},
};

class Keys : public ::testing::TestWithParam<KeyRow> {};

void PrintTo(const KeyRow& row, std::ostream* out) { *out << row.name; }

TEST_P(Keys, PressOnlyTheFocusedButton) {
    const KeyRow& row = GetParam();
    QtQuiz q;
    q.Show(*q.Form(row.form));
    if (!row.typed.empty()) Type(QApplication::focusWidget(), QString::fromStdString(row.typed));
    for (int i = 0; i < row.tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    q.Answering([&] { QTest::keyClick(QApplication::focusWidget(), row.key); });

    EXPECT_EQ(q.VisibleWindows(), row.visibleAfter);
    EXPECT_EQ(q.app.Terminated(), row.visibleAfter.empty());
    EXPECT_EQ(int(q.messages.size()), row.messages);
}

INSTANTIATE_TEST_SUITE_P(Screens, Keys, ::testing::ValuesIn(kKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Typing, ReachesTheBoxesAsTyped) {
    QtQuiz q;
    q.Show(*q.quiz.Form1);
    QTest::mouseClick(q.Widget(*q.quiz.Form1->Button1), Qt::LeftButton);
    Type(q.Widget(*q.quiz.Form2->Edit1), QString::fromUtf8("Петров Илья, Орлова Вера"));
    Type(q.Widget(*q.quiz.Form2->Edit2), "27");
    auto* box = q.Widget<QComboBox>(*q.quiz.Form2->ComboBox1);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // the first entry of the list
    EXPECT_EQ(q.quiz.ReadRegistration().Names, "Петров Илья, Орлова Вера");
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "1");
    EXPECT_EQ(q.quiz.ReadRegistration().School, "27");
    Type(box, QString::fromUtf8("0 б"));
    EXPECT_EQ(q.quiz.ReadRegistration().Class, "10 б");

    QTest::mouseClick(q.Widget(*q.quiz.Form2->Button1), Qt::LeftButton);
    ASSERT_TRUE(WaitActive(q.Window(*q.quiz.Form3)));
    Type(QApplication::focusWidget(), QString::fromUtf8("графический"));
    EXPECT_EQ(q.quiz.Form3->Edit1->Text(), "графический");
}

TEST(Captions, ReachTheTitleBars) {
    QtQuiz q;
    q.quiz.SetElapsedClock("00:41:07");
    EXPECT_EQ(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07");
    Wait(1300);  // every stage screen copies the clock into its own title
    EXPECT_EQ(q.Window(*q.quiz.Stage(20))->windowTitle().left(6), "00:41:");
    EXPECT_NE(q.Window(*q.quiz.Form3)->windowTitle(), "00:41:07") << "the clock ticks";
}

}  // namespace
}  // namespace erudion::qttest
