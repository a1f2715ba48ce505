// Extra time for a team: «Дополнительное время», opened by Ctrl+Shift+F11 on the registration
// screen, the minutes it takes and refuses, the organiser's key it asks for, and a run whose
// limit is the hour and those minutes. On the headless backend, in virtual seconds.
#include <gtest/gtest.h>

#include "QuizDriver.h"
#include "core/formats/Journal.h"
#include "ui/screens/ExtraTimeForm.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;
using Names = std::vector<std::string>;

const std::string kPair = "Петров Илья, Орлова Вера";
const std::string kKey(kDefaultMasterAnswer);
const std::string kTimeUp = "Ваше время истекло!";
constexpr vcl::TShortcut kCtrlShiftF11{11};

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

// Ctrl+Shift+F11 on the registration screen, the minutes and the key typed, «Принять» pressed.
// False when the window did not open.
bool GiveExtraTime(QuizDriver& d, const std::string& minutes, const std::string& key = kKey) {
    if (!d.screen.PressShortcut(*d.quiz.Form2, kCtrlShiftF11)) return false;
    TExtraTimeForm& w = *d.quiz.FormExtraTime;
    return w.Visible() && d.screen.Type(*w.Edit1, minutes) && d.screen.Type(*w.Edit2, key) &&
           d.screen.Click(*w.Button1);
}

TEST(ExtraTime, TheShortcutOpensTheWindowOverTheRegistrationScreenOnly) {
    QuizDriver d;
    EXPECT_FALSE(d.screen.PressShortcut(*d.quiz.Form2, kCtrlShiftF11)) << "not yet showing";
    EXPECT_FALSE(d.screen.PressShortcut(*d.quiz.Form1, kCtrlShiftF11)) << "the title has none";
    d.Register(kPair, "8", "27");
    EXPECT_FALSE(d.screen.PressShortcut(*d.quiz.Form2, vcl::TShortcut{12}));
    ASSERT_TRUE(d.screen.PressShortcut(*d.quiz.Form2, kCtrlShiftF11));
    const TExtraTimeForm& w = *d.quiz.FormExtraTime;
    EXPECT_EQ(d.Visible(), (Names{"Form2", "FormExtraTime"}));
    EXPECT_EQ(w.Caption(), "Дополнительное время");
    EXPECT_TRUE(w.Edit2->Masked());
    EXPECT_EQ(w.ActiveControl(), w.Edit1);
    EXPECT_EQ(w.DefaultButton(), w.Button1);
    d.screen.Click(*w.Button2);  // «Отмена»
    EXPECT_EQ(d.Visible(), Names{"Form2"});
    EXPECT_EQ(d.quiz.Form2->Label5->Caption(), "");
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), 0);
}

// Accepted, the registration screen says so under its boxes, above its buttons, and the run's
// hour strikes at 01:30:00: no message at 01:00:00, stages still taken after it and recorded
// past it; the line is the usual one. The journal carries the minutes.
TEST(ExtraTime, ThirtyMinutesMoveTheHoursMessagesToHalfPastOne) {
    QuizDriver d;
    d.Register(kPair, "8", "27");
    ASSERT_TRUE(GiveExtraTime(d, "30"));
    EXPECT_EQ(d.Visible(), Names{"Form2"});
    const TForm2& r = *d.quiz.Form2;
    EXPECT_EQ(r.Label5->Caption(), "Дополнительное время: +30 мин");
    EXPECT_GE(r.Label5->Bounds().Top, r.Edit2->Bounds().Top + r.Edit2->Bounds().Height);
    EXPECT_LE(r.Label5->Bounds().Top + r.Label5->Bounds().Height, r.Button1->Bounds().Top);
    d.screen.Click(*d.quiz.Form2->Button1);
    d.PassStages(1, 4, 600);  // stage 5 at 00:40:00
    d.screen.Tick(3600 - 2400);
    EXPECT_EQ(d.Clock(), "01:00:00");
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_FALSE(d.quiz.HourOver());
    d.screen.Tick(600);
    d.Pass(5);  // at 01:10:00
    EXPECT_EQ(d.quiz.State.RecordedTime, "01:10:00");
    d.quiz.Journal.Flush();
    const auto journal = ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->extraMinutes, 30);
    d.screen.Tick(20 * 60 - 1);
    EXPECT_EQ(d.Clock(), "01:29:59");
    EXPECT_TRUE(d.screen.Messages.empty());
    d.screen.Tick();
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:01:10:00   Ваш этап №: 6"}));
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №6  Время:01:10:00   Время истекло!"));
}

// A window blocked across the limit: the late tick shows the limit itself and strikes the hour
// there; an answer handled before that tick records no time at or past it.
TEST(ExtraTime, ABlockedWindowAcrossTheLimitEndsTheRunAtTheLimit) {
    QuizDriver d;
    d.Register(kPair, "8", "27");
    ASSERT_TRUE(GiveExtraTime(d, "1"));
    d.screen.Click(*d.quiz.Form2->Button1);
    d.PassStages(1, 2, 1800);  // stage 3 at 01:00:00
    d.screen.Tick(50);
    d.screen.Stall(30);
    std::vector<std::string> shown;
    d.screen.WhileOpen = [&](const auto&) { shown.push_back(d.Clock()); };
    d.Pass(3);
    EXPECT_EQ(d.quiz.State.RecordedTime, "01:00:59");
    d.screen.FireTimers();
    EXPECT_EQ(shown, Names({"01:01:00", "01:01:00"}));
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №4  Время:01:00:59   Время истекло!"));
}

// Without the window nothing changes: the hour strikes at 01:00:00 and no journal names extra
// minutes.
TEST(ExtraTime, WithoutItTheHourStrikesAtOneAndTheJournalSaysNothing) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.quiz.Journal.Flush();
    const std::string journal = testsupport::ReadBytes(d.quiz.Journal.Path());
    EXPECT_EQ(journal.find("extra="), std::string::npos) << journal;
    d.screen.Tick(3600);
    EXPECT_EQ(d.screen.MessageTexts(), Names({kTimeUp, "Ваше время:00:00:00   Ваш этап №: 1"}));
}

struct MinutesCase {
    const char* name;
    std::string typed;
    int accepted;  // 0: refused
};
std::ostream& operator<<(std::ostream& out, const MinutesCase& c) { return out << c.name; }

const MinutesCase kMinutesCases[] = {
    {"one", "1", 1},
    {"ninety", "90", 90},
    {"leading_zero", "05", 5},
    {"zero", "0", 0},
    {"ninety_one", "91", 0},
    {"letters", "тридцать", 0},
    {"latin_letters", "30m", 0},
    {"empty", "", 0},
    {"negative", "-5", 0},
    {"space_inside", "1 5", 0},
    {"space_around", " 15", 0},
    {"fraction", "1.5", 0},
    {"three_digits", "030", 0},
    {"long_number", "00000000000000000030", 0},
    {"overflowing", "99999999999", 0},
};

class ExtraMinutes : public testing::TestWithParam<MinutesCase> {};

// The minutes: a whole number from 1 to 90, in digits. Anything else is refused with one line
// that says so, the key not looked at; nothing changes.
TEST_P(ExtraMinutes, AreAWholeNumberFromOneToNinety) {
    const MinutesCase& c = GetParam();
    QuizDriver d;
    d.Register(kPair, "8", "27");
    ASSERT_TRUE(GiveExtraTime(d, c.typed));
    const TExtraTimeForm& w = *d.quiz.FormExtraTime;
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), c.accepted);
    if (c.accepted) {
        EXPECT_FALSE(w.Visible());
        EXPECT_EQ(d.quiz.Form2->Label5->Caption(),
                  "Дополнительное время: +" + std::to_string(c.accepted) + " мин");
    } else {
        EXPECT_TRUE(w.Visible());
        EXPECT_EQ(w.Label3->Caption(), "Минуты: целое число от 1 до 90.");
        EXPECT_EQ(d.quiz.Form2->Label5->Caption(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(ExtraTime, ExtraMinutes, testing::ValuesIn(kMinutesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wrong key changes nothing but the window's line; wrong keys cost time as at «Прерванный
// забег»: after ten in a row the next check waits, and while it waits not even the right key is
// taken. Minutes refused are no wrong key.
TEST(ExtraTime, AWrongKeyIsRefusedAndRepeatedOnesMakeTheNextCheckWait) {
    QuizDriver d;
    d.Register(kPair, "8", "27");
    ASSERT_TRUE(GiveExtraTime(d, "30", "r4837"));
    const TExtraTimeForm& w = *d.quiz.FormExtraTime;
    EXPECT_EQ(w.Label3->Caption(), "Ключ не подошёл.");
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), 0);
    EXPECT_EQ(d.quiz.Form2->Label5->Caption(), "");
    EXPECT_TRUE(d.screen.Messages.empty());

    for (int i = 0; i < 20; ++i) {
        d.screen.Type(*w.Edit1, "0");
        d.screen.Click(*w.Button1);
    }
    d.screen.Type(*w.Edit1, "30");
    for (int i = 2; i <= kFreeWrongKeys; ++i) {
        d.screen.Type(*w.Edit2, "r4837");
        d.screen.PressEnter(*w.Edit2);
        ASSERT_EQ(w.Label3->Caption(), "Ключ не подошёл.") << "wrong key " << i << " waited";
    }
    d.screen.PressEnter(*w.Edit2);
    EXPECT_EQ(w.Label3->Caption(), "Ключ не подошёл. Следующая проверка через 2 с.");
    d.screen.Type(*w.Edit2, kKey);
    d.screen.PressEnter(*w.Edit2);
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), 0) << "the right key, before the wait";
    d.screen.Tick();
    EXPECT_EQ(w.Label3->Caption(), "Ключ не подошёл. Следующая проверка через 1 с.");
    d.screen.Tick();
    EXPECT_EQ(w.Label3->Caption(), "Ключ не подошёл. Можно проверить снова.");
    d.screen.PressEnter(*w.Edit2);
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), 30) << "the right key once the wait is over";
    EXPECT_EQ(d.quiz.Form2->Label5->Caption(), "Дополнительное время: +30 мин");
    EXPECT_EQ(d.Clock(), "00:00:02") << "the program's clock went on, as ever before the start";
}

// The window goes with the start; the minutes stay the run's.
TEST(ExtraTime, TheStartTakesTheWindowAwayAndKeepsTheMinutes) {
    QuizDriver d;
    d.Register(kPair, "8", "27");
    ASSERT_TRUE(GiveExtraTime(d, "20"));
    ASSERT_TRUE(d.screen.PressShortcut(*d.quiz.Form2, kCtrlShiftF11));
    d.screen.Click(*d.quiz.Form2->Button1);
    EXPECT_EQ(d.Visible(), Names{"Form3"});
    EXPECT_EQ(d.quiz.Session.ExtraMinutes(), 20);
}

}  // namespace
}  // namespace erudion::testing_support
