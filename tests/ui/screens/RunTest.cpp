// Whole runs through the screens, one per way through the quiz, with the results file checked
// byte for byte.
#include <gtest/gtest.h>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"

namespace erudion::testing_support {
namespace {

using testsupport::ExpectedCp1251;
using Names = std::vector<std::string>;

// Two pupils in one box: the comma and the space reach the results line just as typed.
const std::string kPair = "Петров Илья, Орлова Вера";

// Adds the line end the results file uses. Tests compare this with the whole file, so an equal
// result also proves that nothing stands before or after the one line.
std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

// The three state strings stay empty until the registration screen is left, by its exit or by a
// start; other tests tell "nothing happened yet" from "not started" (stage "0") by that.
TEST(Run, StartsOnTheTitleScreenWithEmptyState) {
    QuizDriver d;
    EXPECT_EQ(d.Visible(), Names{"Form1"});
    EXPECT_EQ(d.app.MainForm(), d.quiz.Form1);
    // the 23 screens, «Прерванный забег», exam mode's «Режим экзамена» and «Дополнительное время»
    EXPECT_EQ(d.app.Forms().size(), 26u);
    EXPECT_EQ(d.quiz.State.CurrentStage, "");
    EXPECT_EQ(d.quiz.State.RecordedTime, "");
    EXPECT_EQ(d.quiz.State.FinishNote, "");
    EXPECT_EQ(d.Clock(), "00:00:00");
}

// The 30 seconds pass first, so that an exit after the clock has run is covered too. The empty
// listing rules out a run journal as well as a results file.
TEST(Run, TitleExitWritesNothing) {
    QuizDriver d;
    d.screen.Tick(30);
    d.screen.Click(*d.quiz.Form1->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_EQ(d.dir.Listing(), "");
    EXPECT_EQ(d.quiz.State.CurrentStage, "");
}

TEST(Run, RegistrationFillsTheClassListOnce) {
    QuizDriver d;
    d.screen.Click(*d.quiz.Form1->Button1);
    EXPECT_EQ(d.Visible(), Names{"Form2"});
    EXPECT_EQ(d.quiz.Form2->ComboBox1->Items(),
              Names({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(d.quiz.Form2->ComboBox1->Text(), "");
    // The index counts from 0, so 7 picks the eighth item, "8".
    d.screen.Pick(*d.quiz.Form2->ComboBox1, 7);
    EXPECT_EQ(d.quiz.Form2->ComboBox1->Text(), "8");
    EXPECT_FALSE(d.screen.Click(*d.quiz.Form1->Button1)) << "the title screen is hidden";
}

// Stage "0" stands for a run that was never started. No time or finish note is recorded, so the
// line carries the text "Эрудион не начат" in their place.
TEST(Run, RegistrationExitWritesTheNotStartedLine) {
    QuizDriver d;
    d.Register(kPair, "8", "27");
    d.screen.Click(*d.quiz.Form2->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_EQ(d.quiz.State.CurrentStage, "0");
    EXPECT_EQ(d.quiz.State.RecordedTime, "");
    EXPECT_EQ(d.quiz.State.FinishNote, "");
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27 - Эрудион не начат"));
    EXPECT_EQ(d.Visible(), Names{});
}

TEST(Run, RegistrationExitWithEmptyBoxes) {
    QuizDriver d;
    d.Register("", "", "");
    d.screen.Click(*d.quiz.Form2->Button2);
    // The separators are written even around empty values: two spaces after the names, two after
    // the class and one before the dash make the five spaces expected here. The empty school
    // number also picks the file that is read.
    EXPECT_EQ(d.Results(""), Line("     - Эрудион не начат"));
}

// The clock already runs on the title screen: 125 seconds show as 00:02:05. The start must set it
// back to zero, or the time spent registering would count towards the run.
TEST(Run, StartResetsTheClock) {
    QuizDriver d;
    d.screen.Tick(125);
    EXPECT_EQ(d.Clock(), "00:02:05");
    d.Start(kPair, "8", "27");
    EXPECT_EQ(d.Visible(), Names{"Form3"});
    EXPECT_EQ(d.Clock(), "00:00:00");
    EXPECT_EQ(d.quiz.State.CurrentStage, "1");
    EXPECT_EQ(d.quiz.State.RecordedTime, "00:00:00");
    // The three spaces in front belong to the note itself and part it from the time in the results
    // line.
    EXPECT_EQ(d.quiz.State.FinishNote, "   досрочно");
    d.screen.Tick();
    EXPECT_EQ(d.Clock(), "00:00:01");
}

TEST(Run, EveryStageInTurnToTheFinalScreen) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        // Forms 1 and 2 are the title and registration screens, so stage k shows on form k + 2.
        EXPECT_EQ(d.Visible(), Names{"Form" + std::to_string(k + 2)});
        EXPECT_EQ(d.quiz.State.CurrentStage, std::to_string(k));
        d.screen.Tick(61);
        d.Pass(k);
        // Passing a stage records the clock at that moment, counted from the start of the run and
        // not from the previous stage: 00:01:01 after stage 1, 61 * 20 = 1220 seconds or 00:20:20
        // after stage 20.
        EXPECT_EQ(d.quiz.State.RecordedTime, ClockAt(61 * k));
    }
    EXPECT_EQ(d.Visible(), Names{"Form23"});
    EXPECT_EQ(d.quiz.State.CurrentStage, "Эрудион завершен");
    EXPECT_EQ(d.quiz.Form23->Label1->Caption(), "00:20:20");
    EXPECT_EQ(d.quiz.Form23->Caption(), "Эрудион завершен!");
    // The final screen keeps the time of the last pass; were it tied to the running clock, it
    // would read 00:22:00 after these 100 seconds.
    d.screen.Tick(100);
    EXPECT_EQ(d.quiz.Form23->Label1->Caption(), "00:20:20");
    d.screen.Click(*d.quiz.Form23->Button2);
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(),
              Line(kPair + "  8  27  Этап №Эрудион завершен  Время:00:20:20   досрочно"));
}

// Tried on stage 20, where passing leads to the final screen instead of a further stage. The
// answer is spelled out here, while the driver builds the quiz from kDefaultMasterAnswer, so
// changing that constant means changing this test.
TEST(Run, MasterAnswerPassesAnyStage) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 19);
    d.Answer(20, "r4837v");
    EXPECT_EQ(d.Visible(), Names{"Form23"});
    EXPECT_EQ(d.quiz.State.CurrentStage, "Эрудион завершен");
}

TEST(Run, RejectedAnswerChangesNothing) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 3, 10);
    // Moves the clock to 00:00:35 while the recorded time stays at 00:00:30, the moment stage 4
    // was reached. Without this gap a refused answer that recorded the clock would go unnoticed.
    d.screen.Tick(5);
    // Near misses: nothing typed, a small first letter, a space at the end, the master answer
    // without its last character. All are tried in the same run, so repeated refusals must leave
    // the stage as it was too.
    for (const char* wrong : {"", "коморские острова", "Коморские острова ", "r4837", "46"}) {
        d.Answer(4, wrong);
        EXPECT_EQ(d.Visible(), Names{"Form6"});
        EXPECT_EQ(d.quiz.State.CurrentStage, "4");
        EXPECT_EQ(d.quiz.State.RecordedTime, "00:00:30");
        EXPECT_EQ(d.quiz.State.FinishNote, "   досрочно");
        EXPECT_EQ(d.quiz.Form6->Edit1->Text(), wrong);
        EXPECT_TRUE(d.screen.Messages.empty());
    }
}

// Example from the organisers' guide: two pupils leave on stage 12, reached at 00:41:07.
TEST(Run, StageExitReportsAndWritesTheStageLine) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    // Ten stages of 200 seconds and 467 more before stage 11 is passed make 2467 seconds, which is
    // 00:41:07.
    d.PassStages(1, 10, 200);
    d.screen.Tick(467);
    d.Pass(11);
    EXPECT_EQ(d.quiz.State.RecordedTime, "00:41:07");
    // These five minutes on stage 12 must not show up in the message or in the line: this stage's
    // exit reports the time at which it was reached.
    d.screen.Tick(300);
    d.screen.Click(*d.quiz.Form14->Button2);
    EXPECT_EQ(d.screen.MessageTexts(), Names{"Ваше время:00:41:07   Ваш этап №: 12"});
    EXPECT_EQ(d.screen.Messages[0].title, "erudion");
    EXPECT_FALSE(d.screen.Messages[0].error);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Visible(), Names{});
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №12  Время:00:41:07   досрочно"));
    // Checks the encoding against bytes written out by hand, without ExpectedCp1251, which the
    // other comparisons rely on. B9 is "№" in Windows-1251; the four letters and the space before
    // it are the five bytes stepped back.
    EXPECT_EQ(d.Results().substr(d.Results().find('\xB9') - 5, 6), "\xdd\xf2\xe0\xef \xB9");
}

// No second has passed and no stage has been passed, so the time comes from the start itself,
// which records 00:00:00.
TEST(Run, ExitOnStageOneRightAfterTheStart) {
    QuizDriver d;
    d.Start("", "", "5");
    d.screen.Click(*d.quiz.Form3->Button2);
    EXPECT_EQ(d.screen.MessageTexts(), Names{"Ваше время:00:00:00   Ваш этап №: 1"});
    EXPECT_EQ(d.Results("5"), Line("    5  Этап №1  Время:00:00:00   досрочно"));
}

struct StageExit {
    int stage;
    // True where the stage's exit records the clock anew when clicked; false where it keeps the
    // time recorded when the stage was reached.
    bool recordsClockAtTheClick;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const StageExit& row, std::ostream* out) { *out << row.stage; }

class StageExits : public testing::TestWithParam<StageExit> {};

// The 77 seconds spent on the stage set the two possible times apart. On stage 4, reached at
// 00:00:30, the exit must report 00:01:47; on stage 5, reached at 00:00:40, it must still report
// 00:00:40.
TEST_P(StageExits, ReportTheRightTime) {
    const int stage = GetParam().stage;
    QuizDriver d;
    d.Start("Ли", "11", "27");
    d.PassStages(1, stage - 1, 10);
    const std::string reached = ClockAt(10 * (stage - 1));
    d.screen.Tick(77);
    const std::string clicked = ClockAt(10 * (stage - 1) + 77);
    d.screen.Click(*d.quiz.Stage(stage)->Button2);
    const std::string time = GetParam().recordsClockAtTheClick ? clicked : reached;
    EXPECT_EQ(d.screen.MessageTexts(),
              Names{"Ваше время:" + time + "   Ваш этап №: " + std::to_string(stage)});
    EXPECT_EQ(d.Results(), Line("Ли  11  27  Этап №" + std::to_string(stage) + "  Время:" + time +
                                "   досрочно"));
}

// The stage number becomes the test's name, and GoogleTest wants names unique within a suite, so a
// stage can have one row only.
INSTANTIATE_TEST_SUITE_P(Stages, StageExits,
                         testing::Values(StageExit{2, false}, StageExit{3, false},
                                         StageExit{4, true}, StageExit{5, false},
                                         StageExit{10, true}, StageExit{11, false},
                                         StageExit{20, false}),
                         [](const auto& info) { return std::to_string(info.param.stage); });

// Each kind of line break, CR LF, LF or CR alone, turns into a single space. A break left in a box
// would split the record over several lines of the results file.
TEST(Run, LineBreaksTypedIntoBoxesBecomeSpaces) {
    QuizDriver d;
    d.Register("Иванов\r\nИван\nПетров\rПётр", "8\n«А»", "27");
    EXPECT_EQ(d.quiz.Form2->Edit1->Text(), "Иванов Иван Петров Пётр");
    d.screen.Click(*d.quiz.Form2->Button2);
    const std::string bytes = d.Results();
    // The quoted class letter is given as Windows-1251 bytes: AB and BB are the guillemets, C0 is
    // the Cyrillic "А".
    EXPECT_EQ(bytes, ExpectedCp1251("Иванов Иван Петров Пётр  8 ") + "\xAB\xC0\xBB" +
                         Line("  27 - Эрудион не начат"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1);
}

TEST(Run, FailedSaveKeepsTheScreenAndARetryWritesOneLine) {
    QuizDriver d;
    d.Start(kPair, "8", "27");
    d.PassStages(1, 3, 10);
    d.screen.Tick(12);
    // A folder bearing the results file's name makes the save fail for any user, which taking away
    // write permission would not do for an administrator.
    std::filesystem::create_directory(d.dir.Path() / "res_27.txt");
    d.screen.Click(*d.quiz.Form6->Button2);
    ASSERT_EQ(d.screen.Messages.size(), 2u);
    EXPECT_EQ(d.screen.Messages[0].text, "Ваше время:00:00:42   Ваш этап №: 4");
    EXPECT_EQ(d.screen.Messages[1].text, "File access denied.");
    EXPECT_TRUE(d.screen.Messages[1].error);
    EXPECT_FALSE(d.app.Terminated());
    EXPECT_EQ(d.Visible(), Names{"Form6"});
    // The exit of stage 4 records the clock, 30 + 12 seconds, before it tries to save, and the
    // failure does not undo that.
    EXPECT_EQ(d.quiz.State.RecordedTime, "00:00:42");

    std::filesystem::remove(d.dir.Path() / "res_27.txt");
    // The clock keeps running after the failed save, so the second click records 00:00:45. The
    // file must hold that time alone, with no trace of the first attempt.
    d.screen.Tick(3);
    d.screen.Click(*d.quiz.Form6->Button2);
    EXPECT_EQ(d.screen.Messages.back().text, "Ваше время:00:00:45   Ваш этап №: 4");
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №4  Время:00:00:45   досрочно"));
}

TEST(Run, InvalidSchoolNumberOnRegistrationExitThenCorrected) {
    QuizDriver d;
    d.Register(kPair, "8", "27/5");
    d.screen.Click(*d.quiz.Form2->Button2);
    // Leaving from registration shows no time report, so the error is the only message. The screen
    // stays open and the number can be corrected there.
    EXPECT_EQ(d.screen.MessageTexts(), Names{"Invalid filename."});
    EXPECT_EQ(d.Visible(), Names{"Form2"});
    EXPECT_EQ(d.dir.Listing(), "");
    d.screen.Type(*d.quiz.Form2->Edit2, "27");
    d.screen.Click(*d.quiz.Form2->Button2);
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27 - Эрудион не начат"));
}

struct SchoolRow {
    // Used as the test's name, so it must be unique in its list and made of letters, digits and
    // underscores.
    const char* name;
    std::string school;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const SchoolRow& row, std::ostream* out) { *out << row.name; }

// School numbers no results file can be named by on this system.
std::vector<SchoolRow> UnsaveableSchoolNumbers() {
    // The control character's literal is split in two because a \x escape takes in every hex digit
    // that follows: joined, the 7 would become part of the escape.
    std::vector<SchoolRow> rows{
        // Refused by Windows, and on every system so that a results folder can go to any PC.
        {"Slash", "2/7"},
        {"Question", "2?7"},
        {"Backslash", "2\\7"},
        {"Colon", "2:7"},
        {"Star", "2*"},
        {"Quote", "\"27\""},
        {"Less", "<27"},
        {"Greater", "27>"},
        {"Bar", "2|7"},
        {"Tab", "2\t7"},
        {"ControlCharacter",
         "2\x01"
         "7"},
        // Written as "2?7": the line, and so the name, has a "?" for a letter Windows-1251 lacks.
        {"LetterOutsideTheCodePage", "2ä7"},
        // "res_" + 248 + ".txt": 256 bytes, 256 characters.
        {"NameLongerThanAnySystemTakes", std::string(248, '7')},
    };
#ifdef _WIN32
    // 238 characters, within a name's 255, but past MAX_PATH with the scratch folder's path.
    rows.push_back({"PathPastMaxPath", std::string(230, '7')});
#else
    // 132 characters, 256 bytes: Linux counts a name's bytes.
    std::string cyrillic;
    // Each "ш" takes two bytes in UTF-8: 124 of them are 248 bytes, and "res_" and ".txt" add 8,
    // one byte more than the 255 a name may have.
    for (int i = 0; i < 124; ++i) cyrillic += "ш";
    rows.push_back({"NameOf256Bytes", cyrillic});
#endif
    return rows;
}

// School numbers that can name a results file here, some of them names Windows refuses alone,
// which "res_" before and ".txt" after make harmless.
std::vector<SchoolRow> SaveableSchoolNumbers() {
    std::vector<SchoolRow> rows{
        {"Usual", "27"},          {"Empty", ""},
        {"Russian", "Лицей №2"},  {"DeviceNameCon", "CON"},
        {"DeviceNameNul", "nul"}, {"DeviceNameCom1", "COM1"},
        {"EndingInADot", "27."},  {"EndingInASpace", "27 "},
    };
#ifndef _WIN32
    // 4 + 247 + 4 = 255 bytes, the longest name that still fits. Windows has no such row, since
    // 230 digits are already too many for its path there.
    rows.push_back({"NameOf255Bytes", std::string(247, '7')});
#endif
    return rows;
}

// «Пройти эрудион» with a school number no save could use: the report the save gives (the
// registration's «Выход» shows the same one), the registration screen stays, and nothing is
// written, not even a run journal; corrected, the number starts the run.
class UnsaveableSchoolNumber : public testing::TestWithParam<SchoolRow> {};

TEST_P(UnsaveableSchoolNumber, StartIsRefusedAsTheSaveWouldBeAndNothingIsWritten) {
    QuizDriver d;
    // Gives the clock a value other than zero, so that a refused start that reset it would be
    // caught below.
    d.screen.Tick(30);
    d.Start(kPair, "8", GetParam().school);
    ASSERT_EQ(d.screen.MessageTexts(), Names{"Invalid filename."});
    EXPECT_TRUE(d.screen.Messages[0].error);
    EXPECT_EQ(d.Visible(), Names{"Form2"});
    EXPECT_EQ(d.quiz.State.CurrentStage, "");
    EXPECT_FALSE(d.quiz.Journal.Started());
    EXPECT_EQ(d.Clock(), "00:00:30") << "the run's clock did not start";
    EXPECT_EQ(d.dir.Listing(), "");

    // The exit must refuse the number with the same text and title as the start did, and leave the
    // program open with nothing written.
    d.screen.Click(*d.quiz.Form2->Button2);
    EXPECT_EQ(d.screen.MessageTexts(), Names({"Invalid filename.", "Invalid filename."}));
    EXPECT_TRUE(d.screen.Messages[1].error);
    EXPECT_EQ(d.screen.Messages[1].title, d.screen.Messages[0].title);
    EXPECT_EQ(d.dir.Listing(), "");

    d.screen.Type(*d.quiz.Form2->Edit2, "27");
    d.screen.Click(*d.quiz.Form2->Button1);
    EXPECT_EQ(d.Visible(), Names{"Form3"});
    EXPECT_TRUE(d.quiz.Journal.Started());
    // The 00:00:00 in the line shows that the accepted start did reset the 30 seconds the refused
    // one had left alone.
    d.screen.Click(*d.quiz.Form3->Button2);
    EXPECT_EQ(d.Results(), Line(kPair + "  8  27  Этап №1  Время:00:00:00   досрочно"));
}

// ValuesIn copies the rows, so the vector returned here need not outlive the call.
INSTANTIATE_TEST_SUITE_P(ThisSystem, UnsaveableSchoolNumber,
                         testing::ValuesIn(UnsaveableSchoolNumbers()),
                         [](const auto& info) { return std::string(info.param.name); });

class SaveableSchoolNumber : public testing::TestWithParam<SchoolRow> {};

// The counterpart of the refusal test: the check at the start must not turn away a number the save
// can use. Each run therefore goes on to the exit and reads the file back under the same school
// number.
TEST_P(SaveableSchoolNumber, StartsTheRunWhoseExitSavesIt) {
    const std::string& school = GetParam().school;
    QuizDriver d;
    d.Start(kPair, "8", school);
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_EQ(d.Visible(), Names{"Form3"});
    d.screen.Click(*d.quiz.Form3->Button2);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_EQ(d.Results(school),
              Line(kPair + "  8  " + school + "  Этап №1  Время:00:00:00   досрочно"));
}

INSTANTIATE_TEST_SUITE_P(ThisSystem, SaveableSchoolNumber,
                         testing::ValuesIn(SaveableSchoolNumbers()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erudion::testing_support
