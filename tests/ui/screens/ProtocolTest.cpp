// The run's protocol record: every way a run goes (keywords, the master answer, wrong answers, a
// continuation on this PC and on another, a kill and the next start's recovery, the hour) leaves
// exactly one record in protocol_<school>.csv, with every field, before its results line. On the
// headless backend, in virtual seconds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>

#include "QuizDriver.h"
#include "core/formats/Csv.h"
#include "core/formats/RunProtocol.h"
#include "core/quiz/Texts.h"
#include "store/Recovery.h"
#include "store/RunJournal.h"
#include "sys/Cp1251.h"
#include "ui/screens/ResumeForm.h"

namespace erudion {
// A record as its row, where a test's expectation fails.
void PrintTo(const ProtocolRecord& record, std::ostream* out) {
    *out << FormatProtocolRecord(record);
}
}  // namespace erudion

namespace erudion::testing_support {
namespace {

const Registration kTeam{"Петров Илья; Орлова Вера", "8", "27"};
const std::string kHeading =
    "run;pc;names;class;school;set;started;ended;stage;time;note;t01;t02;t03;t04;t05;t06;t07;t08;"
    "t09;t10;t11;t12;t13;t14;t15;t16;t17;t18;t19;t20;master;wrong;away;away_s;resumed;extra";
const std::string kMaster(kDefaultMasterAnswer);

// The protocol file's rows, decoded: the heading first.
std::vector<std::string> ProtocolRows(const testsupport::ScratchDir& dir) {
    const std::string text = Cp1251ToUtf8(testsupport::ReadBytes(dir.Path() / "protocol_27.csv"));
    EXPECT_TRUE(text.ends_with("\r\n")) << "every row ends with CR LF";
    std::vector<std::string> rows;
    if (auto split = CsvRows(text))
        for (std::string_view row : *split) rows.emplace_back(row);
    return rows;
}

std::string RunIdOf(const std::string& journalPath) {
    const size_t dash = journalPath.rfind('-');
    return journalPath.substr(dash + 1, journalPath.size() - dash - 1 - kJournalSuffix.size());
}

// A run of `host` killed on its way: the journal a program left, with stage 1 passed at 00:00:07
// and one wrong answer on stage 2, the clock at 00:00:12.
std::string DeadRun(const std::string& host, std::uint64_t id) {
    RunJournal dead(".", host, [id] { return id; });
    dead.Start(kTeam, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
    dead.Passed(1, "00:00:07", false);
    dead.WrongAnswer(2);
    dead.Update({"2", "00:00:07", std::string(kNoteEarly)}, "00:00:12");
    dead.Flush();
    return dead.Path();
}

// The dead run offered at the program's start is continued with the master answer.
void Continue(QuizDriver& d) {
    d.quiz.RecoverInterruptedRuns();
    d.quiz.ReportRecoveredRuns();
    ASSERT_TRUE(d.screen.Type(*d.quiz.FormResume->Edit1, kMaster));
    d.screen.PressEnter(*d.quiz.FormResume->Edit1);
    ASSERT_EQ(d.Visible(), std::vector<std::string>{"Form4"});
}

struct Way {
    const char* name;
    // In the scratch folder before the program's screens are made (dead runs); the run's id.
    std::function<std::string()> before;
    std::function<void(QuizDriver&)> play;
    // The record expected, but for its id, started and ended.
    std::function<ProtocolRecord()> expected;
};
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

ProtocolRecord Record(std::vector<std::string> hosts, std::string stage, std::string time,
                      std::string note) {
    ProtocolRecord record;
    record.hosts = std::move(hosts);
    record.who = kTeam;
    record.stage = std::move(stage);
    record.time = std::move(time);
    record.note = std::move(note);
    return record;
}

std::string Fresh() { return {}; }

const Way kWays[] = {
    {"Keywords", Fresh,
     [](QuizDriver& d) {
         d.Start(kTeam.Names, kTeam.Class, kTeam.School);
         d.PassStages(1, 3, 5);
         d.screen.Tick(2);
         d.screen.Click(*d.quiz.Stage(4)->Button2);
     },
     [] {
         ProtocolRecord r = Record({HostName()}, "4", "00:00:17", "досрочно");
         r.passed[0] = "00:00:05", r.passed[1] = "00:00:10", r.passed[2] = "00:00:15";
         return r;
     }},
    {"MasterOnTwoStagesAndWrongAnswers", Fresh,
     [](QuizDriver& d) {
         d.Start(kTeam.Names, kTeam.Class, kTeam.School);
         d.screen.Tick(3);
         d.Pass(1);
         d.Answer(2, "не то");
         d.Answer(2, "");  // an empty box is no answer
         d.Answer(2, "и не это");
         d.screen.Tick(4);
         d.Answer(2, kMaster);
         d.Pass(3);
         d.Answer(4, "мимо");
         d.screen.Tick(1);
         d.Answer(4, kMaster);
         d.screen.Click(*d.quiz.Stage(5)->Button2);
     },
     [] {
         ProtocolRecord r = Record({HostName()}, "5", "00:00:08", "досрочно");
         r.passed[0] = "00:00:03", r.passed[1] = "00:00:07", r.passed[2] = "00:00:07";
         r.passed[3] = "00:00:08";
         r.master = {2, 4};
         r.wrong[1] = 2, r.wrong[3] = 1;
         return r;
     }},
    {"ResumedOnThisPc", [] { return DeadRun(HostName(), 0x1111111111111111); },
     [](QuizDriver& d) {
         Continue(d);
         d.screen.Tick(3);
         d.Pass(2);
         d.screen.Click(*d.quiz.Stage(3)->Button2);
     },
     [] {
         ProtocolRecord r = Record({HostName()}, "3", "00:00:15", "досрочно");
         r.passed[0] = "00:00:07", r.passed[1] = "00:00:15";
         r.wrong[1] = 1;
         r.resumed = {"00:00:12@" + HostName()};
         return r;
     }},
    {"TakenOverFromAnotherPc",
     [] {
         const std::string journal = DeadRun("pc9", 0x2222222222222222);
         std::filesystem::last_write_time(
             journal, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5));
         return journal;
     },
     [](QuizDriver& d) {
         Continue(d);
         d.screen.Tick(2);
         d.Pass(2);
         d.screen.Tick(1);
         d.screen.Click(*d.quiz.Stage(3)->Button2);
     },
     [] {
         ProtocolRecord r = Record({"pc9", HostName()}, "3", "00:00:14", "досрочно");
         r.passed[0] = "00:00:07", r.passed[1] = "00:00:14";
         r.wrong[1] = 1;
         r.resumed = {"00:00:12@" + HostName()};
         return r;
     }},
    {"TheHour", Fresh,
     [](QuizDriver& d) {
         d.Start(kTeam.Names, kTeam.Class, kTeam.School);
         d.screen.Tick(5);
         d.Pass(1);
         d.Answer(2, "не то");
         d.screen.Tick(3595);
     },
     [] {
         ProtocolRecord r = Record({HostName()}, "2", "00:00:05", "Время истекло!");
         r.passed[0] = "00:00:05";
         r.wrong[1] = 1;
         return r;
     }},
};

class EveryWay : public ::testing::TestWithParam<Way> {};
INSTANTIATE_TEST_SUITE_P(Protocol, EveryWay, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

void ExpectOneRecord(const testsupport::ScratchDir& dir, ProtocolRecord expected,
                     const std::string& runId) {
    const std::vector<std::string> rows = ProtocolRows(dir);
    ASSERT_EQ(rows.size(), 2u) << "the heading and one record";
    EXPECT_EQ(rows[0], kHeading);
    const std::optional<ProtocolRecord> record = ParseProtocolRecord(rows[1]);
    ASSERT_TRUE(record) << rows[1];
    const std::regex localTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(record->started, localTime)) << record->started;
    EXPECT_TRUE(std::regex_match(record->ended, localTime)) << record->ended;
    EXPECT_LE(record->started, record->ended);
    EXPECT_TRUE(std::regex_match(runId, std::regex("[0-9a-f]{16}"))) << runId;
    expected.run = runId;
    expected.started = record->started;
    expected.ended = record->ended;
    EXPECT_EQ(*record, expected) << rows[1];
    // The names hold a ';': the one quoted cell of the row.
    EXPECT_NE(rows[1].find(";\"" + kTeam.Names + "\";8;27;;"), std::string::npos) << rows[1];
}

TEST_P(EveryWay, LeavesTheRunsOneRecordWithEveryField) {
    std::string runId;
    QuizDriver d([&](QuizDriver&) {
        const std::string dead = GetParam().before();
        if (!dead.empty()) runId = RunIdOf(dead);
    });
    if (runId.empty()) runId = RunIdOf(d.quiz.Journal.Path());
    GetParam().play(d);
    ASSERT_TRUE(d.app.Terminated());
    const std::string line = Cp1251ToUtf8(d.Results());
    ExpectOneRecord(d.dir, GetParam().expected(), runId);
    EXPECT_EQ(d.dir.Listing(false), "protocol_27.csv;res_27.txt;");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

// A run killed on stage 2 gets its record at the next start, with the line «прервано».
TEST(Protocol, AKilledRunGetsItsRecordAtTheNextStart) {
    testsupport::ScratchDir dir;
    const std::string runId = RunIdOf(DeadRun("pc1", 0x3333333333333333));
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    ProtocolRecord expected = Record({"pc1"}, "2", "00:00:07", "прервано");
    expected.passed[0] = "00:00:07";
    expected.wrong[1] = 1;
    ExpectOneRecord(dir, expected, runId);
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty());
    EXPECT_EQ(ProtocolRows(dir).size(), 2u) << "nothing more at a start after";
}

}  // namespace
}  // namespace erudion::testing_support
