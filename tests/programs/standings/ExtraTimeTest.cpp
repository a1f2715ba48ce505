// Lines of teams given extra time: which times past the hour stand, by the minutes the run's
// protocol record gives it, and the mark such a team carries.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <variant>

#include "core/formats/RunProtocol.h"
#include "programs/standings/ExtraTime.h"
#include "tests/programs/standings/StandingsTesting.h"

namespace erudion::standings {
namespace {

// Checks the extra-time rule at three depths: the parser with a raised limit, JudgeTime on a line
// already parsed, and the whole standings command run on a temporary folder. A late line has to
// pass the parser first, which here reads up to kLongestLimitSeconds, and only then do the run's
// own minutes decide whether it stands. This helper does the first step for the other tests, with
// the school fixed at 27. If the line is refused, the failed expectation prints it and std::get
// then throws, which ends the test.
ResultEntry Read(const std::string& line) {
    ParsedLine parsed = ParseResultLine(line, "27", kLongestLimitSeconds);
    EXPECT_TRUE(std::holds_alternative<ResultEntry>(parsed)) << line;
    return std::get<ResultEntry>(parsed);
}

// The note is the same whatever the time, so rows built here differ by the time alone. The school
// has to stay 27 to agree with Read.
std::string At(const std::string& time) {
    return "Ли  8  27  Этап №7  Время:" + time + "   Время истекло!";
}

TEST(ExtraTimeLines, AreReadUpToTheLongestLimitAndNoFurther) {
    EXPECT_TRUE(std::holds_alternative<ResultEntry>(
        ParseResultLine(At("02:29:59"), "27", kLongestLimitSeconds)));
    // The limit itself is already too late: 02:29:59 is read and 02:30:00 is not.
    const ParsedLine over = ParseResultLine(At("02:30:00"), "27", kLongestLimitSeconds);
    ASSERT_TRUE(std::holds_alternative<LineError>(over));
    EXPECT_EQ(std::get<LineError>(over), LineError::AfterTheHour);
    // Without the third argument the limit is the plain hour, so a caller that doesn't ask for
    // extra time still has 01:00:00 refused.
    const ParsedLine asEver = ParseResultLine(At("01:00:00"), "27");
    ASSERT_TRUE(std::holds_alternative<LineError>(asEver));
    EXPECT_EQ(std::get<LineError>(asEver), LineError::AfterTheHour);
}

TEST(ExtraTimeLines, ATimePastTheHourStandsOnlyWithinTheMinutesItsRunWasGiven) {
    struct Row {
        const char* name;
        std::string line;
        int given;  // the protocol's minutes; -1: no protocol read at all
        bool stands;
        int mark;
    };
    // The limit is the hour plus the given minutes, and a time must be below it. With 30 minutes
    // it is 01:30:00, so 01:10:00 stands and 01:30:00 does not. A figure of 91 is not cut down to
    // 90: it counts for nothing, or 01:10:00 would stand.
    const Row rows[] = {
        {"under the hour, no record", At("00:40:00"), 0, true, 0},
        {"under the hour with minutes given: no mark", At("00:40:00"), 30, true, 0},
        {"not started", "Ли  8  27 - Эрудион не начат", 0, true, 0},
        {"past the hour, no record", At("01:10:00"), 0, false, 0},
        {"past the hour, no protocol", At("01:10:00"), -1, false, 0},
        {"past the hour within its minutes", At("01:10:00"), 30, true, 30},
        {"at the hour with a minute given", At("01:00:00"), 1, true, 1},
        {"at its limit", At("01:30:00"), 30, false, 0},
        {"past its limit", At("01:31:00"), 30, false, 0},
        {"more minutes than any run is given", At("01:10:00"), 91, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ResultEntry line = Read(row.line);
        ExtraMinutesOf given;
        // For -1 the function stays empty, so JudgeTime has to cope with having nothing to call.
        if (row.given >= 0) given = [&](const ResultEntry&) { return row.given; };
        const TimeVerdict verdict = JudgeTime(line, given);
        EXPECT_EQ(verdict.stands, row.stands);
        // A mark of 0 goes both with a time under the hour and with one that does not stand, so it
        // says nothing without the verdict beside it.
        EXPECT_EQ(verdict.extraMinutes, row.mark);
    }
}

TEST(ExtraTimeLines, TheMarkNamesTheMinutes) {
    EXPECT_EQ(ExtraTimeMark(30), "+30 мин");
    EXPECT_EQ(ExtraTimeMark(90), "+90 мин");
    EXPECT_EQ(ExtraTimeMark(0), "");
}

// The team's line is written second in its file, hence the 2 after the file name.
const std::string kAfterTheHour =
    "erudion-standings: @res_27.txt:2: " + std::string(Describe(LineError::AfterTheHour));
const std::string kOneOfTwo = "erudion-standings: не прочитано строк: 1 из 2";
const std::string kUnreadRecord =
    "erudion-standings: @protocol_27.csv: не прочитано записей протокола: 1";

// The standings of a folder holding a team past the hour and one under it, with the protocol
// beside the results file as each row has it: the table, the page and the CSV.
struct FolderRow {
    const char* name;
    std::string time;     // the team's time, "Этап №7"
    int given;            // the minutes its record gives; -1: no record of the run
    std::string damaged;  // a row of the protocol that is no record ("" for none)
    // Matters only when given is 0 or more; otherwise there is no record to cut.
    bool cutRecord;       // the team's record cut short: no record that reads
    std::string shown;    // its time cell; "" when the line is reported, not ranked
    int status;
    std::vector<std::string> errLines;  // "@" is the test folder
};

// GoogleTest finds this by the namespace of FolderRow and prints the row's name on a failure
// instead of its raw bytes.
void PrintTo(const FolderRow& row, std::ostream* out) { *out << row.name; }

class ExtraTimeFolder : public testing::TestWithParam<FolderRow> {};

// Binary mode keeps CR LF as written; in text mode Windows would drop the CR and the CSV search
// below would fail. A file that can't be opened reads as empty.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(ExtraTimeFolder, RanksAndMarksATimePastTheHourOnlyByItsRecord) {
    const FolderRow& row = GetParam();
    TempFolder temp;
    const std::string team = "Ли Анна  8  27  Этап №7  Время:" + row.time + "   Время истекло!";
    temp.Write("res_27.txt", kGood + Utf8ToCp1251(team) + "\r\n");
    std::string protocol = ProtocolHeading() + "\r\n";
    // The damaged row goes ahead of the team's record, so the test also shows that reading carries
    // on after it.
    if (!row.damaged.empty()) protocol += row.damaged + "\r\n";
    if (row.given >= 0) {
        // The record is filled from the parsed line, so its names, class, school, stage and time
        // agree with the results line it belongs to.
        const ResultEntry line = Read(team);
        const RunState texts = TextsOf(line.Run);
        ProtocolRecord record;
        record.run = "r1";
        record.who = line.Who;
        record.stage = texts.CurrentStage;
        record.time = texts.RecordedTime;
        record.note = "Время истекло!";
        record.extraMinutes = row.given;
        std::string text = FormatProtocolRecord(record);
        // The line end is added after the cut, so the half record is still a row of its own.
        if (row.cutRecord) text.resize(text.size() / 2);
        protocol += text + "\r\n";
    }
    // Written for every row of the table: with given at -1 the protocol exists but holds no record
    // of this run.
    temp.Write("protocol_27.csv", Utf8ToCp1251(protocol));

    const Outcome outcome =
        RunCommand(temp, {"@.", "--csv", "@standings.csv", "--html", "@standings.html"});
    EXPECT_EQ(outcome.Status, row.status);
    std::vector<std::string> expected;
    for (std::string line : row.errLines) {
        // Only the first @ is replaced, which is enough as an expected line names one file at
        // most. kOneOfTwo has none and is kept as it is.
        if (const size_t at = line.find('@'); at != std::string::npos)
            line.replace(at, 1, Shown(temp.Path()) + "/./");  // the folder named "@."
        expected.push_back(line);
    }
    EXPECT_EQ(outcome.ErrLines, expected);
    const std::string csv = Cp1251ToUtf8(ReadAll(temp.Path() / "standings.csv"));
    const std::string page = ReadAll(temp.Path() / "standings.html");
    // The other team must be ranked whatever becomes of this one.
    EXPECT_NE(outcome.Out.find("00:41:07"), std::string::npos);
    if (row.shown.empty()) {
        for (const std::string* output : {&outcome.Out, &csv, &page}) {
            EXPECT_EQ(output->find("Ли Анна"), std::string::npos) << *output;
        }
    } else {
        EXPECT_NE(outcome.Out.find(" " + row.shown + " "), std::string::npos) << outcome.Out;
        // The search starts at the line end before the row, so the place is checked too: the team
        // comes second.
        EXPECT_NE(csv.find("\r\n2;Ли Анна;8;27;7;" + row.shown + ";Время истекло!\r\n"),
                  std::string::npos)
            << csv;
        EXPECT_NE(page.find("<td class=\"time\">" + row.shown + "</td>"), std::string::npos)
            << page;
    }
    // A row without a mark must not show one in any of the outputs, not even next to the other
    // team.
    if (row.shown.find("мин") == std::string::npos) {
        for (const std::string* output : {&outcome.Out, &csv, &page})
            EXPECT_EQ(output->find("мин"), std::string::npos) << *output;
    }
}

// 01:20:00 is below 01:30:00 but not below 01:10:00, so 30 minutes carry it and 10 do not. An
// unread protocol record is reported yet leaves the status at kExitOk; it is the unread results
// line that changes it. The messages are compared in order, the protocol's before those of the
// results file.
INSTANTIATE_TEST_SUITE_P(
    Standings, ExtraTimeFolder,
    testing::Values(
        FolderRow{
            "no_record", "01:20:00", -1, "", false, "", kExitBadLines, {kAfterTheHour, kOneOfTwo}},
        FolderRow{"thirty_minutes_reach_past_it",
                  "01:20:00",
                  30,
                  "",
                  false,
                  "01:20:00 +30 мин",
                  kExitOk,
                  {}},
        FolderRow{"ten_minutes_do_not",
                  "01:20:00",
                  10,
                  "",
                  false,
                  "",
                  kExitBadLines,
                  {kAfterTheHour, kOneOfTwo}},
        FolderRow{"under_the_hour_with_minutes_no_mark",
                  "00:50:00",
                  30,
                  "",
                  false,
                  "00:50:00",
                  kExitOk,
                  {}},
        FolderRow{"a_damaged_row_is_left_out",
                  "01:20:00",
                  30,
                  "r0;pc;Ли Анна;8;27;;;;7",
                  false,
                  "01:20:00 +30 мин",
                  kExitOk,
                  {kUnreadRecord}},
        FolderRow{"the_record_cut_short_is_none",
                  "01:20:00",
                  30,
                  "",
                  true,
                  "",
                  kExitBadLines,
                  {kUnreadRecord, kAfterTheHour, kOneOfTwo}}),
    [](const testing::TestParamInfo<FolderRow>& info) { return std::string(info.param.name); });

TEST(ExtraTimeFolder, ALineReportedPastTheHourTakesItsPlaceAmongTheFilesListedProblems) {
    // Line 1 past the hour with no record, then as many cut lines as a file has listed: line 1
    // is listed first, and the last cut line is only counted.
    TempFolder temp;
    std::string lines =
        Utf8ToCp1251("Ли Анна  8  27  Этап №7  Время:01:20:00   Время истекло!\r\n");
    const size_t listed = ReadLimits{}.ListedProblems;
    for (size_t i = 0; i < listed; ++i) lines += kCut;
    temp.Write("res_27.txt", lines);
    const Outcome outcome = RunCommand(temp, {"@."});
    EXPECT_EQ(outcome.Status, kExitBadLines);
    // Were the listing limit 5, the file would have 6 unread lines: 5 messages, one for the line
    // not shown and one for the total, so 7.
    ASSERT_EQ(outcome.ErrLines.size(), listed + 2);
    const std::string file = "erudion-standings: " + Shown(temp.Path()) + "/./res_27.txt";
    EXPECT_EQ(outcome.ErrLines[0], file + ":1: " + std::string(Describe(LineError::AfterTheHour)));
    // rfind from position 0 tests only how the message begins. The last listed message carries the
    // line number equal to the limit, so the listing keeps to the file's order.
    EXPECT_EQ(outcome.ErrLines[listed - 1].rfind(file + ":" + std::to_string(listed) + ": ", 0), 0u)
        << outcome.ErrLines[listed - 1];
    EXPECT_EQ(outcome.ErrLines[listed],
              file + ": не показаны ещё непрочитанные строки этого файла: 1");
    // The total takes in the line that was only counted, and no line of this file was read.
    EXPECT_EQ(outcome.ErrLines[listed + 1],
              "erudion-standings: не прочитано строк: " + std::to_string(listed + 1) + " из " +
                  std::to_string(listed + 1));
}

}  // namespace
}  // namespace erudion::standings
