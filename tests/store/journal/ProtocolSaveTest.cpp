// The protocol record and its results line saved together: the record first, under the results
// file's lock, and once per run however often a save is repeated after a failure or a kill
// between the two; whatever is planted under the protocol file's name is never written through.
#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/formats/Csv.h"
#include "core/quiz/Texts.h"
#include "store/FileSteps.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/Cp1251.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

const Registration kTeam{"Петров Илья", "8", "27"};
const RunState kOnStage3{"3", "00:00:20", std::string(kNoteEarly)};

// The records of the run `run` in protocol_27.csv.
int RecordsOf(const std::string& run) {
    const std::string text = Cp1251ToUtf8(ReadBytes("protocol_27.csv"));
    int count = 0;
    for (std::string_view row : CsvRows(text).value_or(std::vector<std::string_view>{}))
        if (auto record = ParseProtocolRecord(row); record && record->run == run) ++count;
    return count;
}

int Lines(const std::string& file) {
    const std::string text = ReadBytes(file);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

ProtocolRecord RecordOf(std::string run) {
    ProtocolRecord record;
    record.run = std::move(run);
    record.hosts = {"pc1"};
    record.passed[0] = "00:00:05";
    return record;
}

int SaveFailure(const std::function<void()>& save) {
    try {
        save();
        return 0;
    } catch (const IoFailure& e) {
        return e.Code();
    }
}

// A program killed after the record and before the line (the step between them not taken): the
// next start writes the line and finds the record there.
TEST(ProtocolSave, ARecoveryKilledBetweenRecordAndLineWritesTheLineAndNotTheRecordAgain) {
    ScratchDir dir;
    {
        RunJournal dead(".", "pc1", [] { return std::uint64_t{0x4444444444444444}; });
        dead.Start(kTeam, {"1", "00:00:00", std::string(kNoteEarly)}, "00:00:00");
        dead.Passed(1, "00:00:05", false);
        dead.Update({"2", "00:00:05", std::string(kNoteEarly)}, "00:00:09");
    }
    step::Watch([](const step::Step& s) { return s.what != "AppendLine"; });
    const std::vector<RecoveredRun> first = RecoverJournals(".", "pc1");
    step::Watch({});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].outcome, RecoveredRun::Outcome::SaveFailed);
    EXPECT_EQ(first[0].error, kAccessDenied);
    EXPECT_EQ(RecordsOf("4444444444444444"), 1);
    EXPECT_EQ(Lines("res_27.txt"), 0) << "killed before the line";

    const std::vector<RecoveredRun> second = RecoverJournals(".", "pc1");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].outcome, RecoveredRun::Outcome::Written);
    EXPECT_EQ(Lines("res_27.txt"), 1);
    EXPECT_EQ(RecordsOf("4444444444444444"), 1) << "the record is not written twice";
    EXPECT_EQ(Lines("protocol_27.csv"), 2) << "the heading and the one record";
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// "Выход" again after a save whose line failed once its record was written.
TEST(ProtocolSave, ASaveRepeatedAfterItsLineFailedWritesTheRecordOnce) {
    ScratchDir dir;
    const ProtocolRecord record = RecordOf("5555555555555555");
    EXPECT_EQ(SaveFailure([&] {
                  SaveResult(kTeam, kOnStage3, &record, *NewSystemFile(), [] { return kDiskFull; });
              }),
              kDiskFull);
    EXPECT_EQ(Lines("res_27.txt"), 0);
    EXPECT_EQ(SaveFailure([&] { SaveResult(kTeam, kOnStage3, record); }), 0);
    EXPECT_EQ(RecordsOf("5555555555555555"), 1);
    EXPECT_EQ(Lines("res_27.txt"), 1);
    // Another run's record goes after it, under the one heading.
    EXPECT_EQ(SaveFailure([&] { SaveResult(kTeam, kOnStage3, RecordOf("6666666666666666")); }), 0);
    const std::string text = Cp1251ToUtf8(ReadBytes("protocol_27.csv"));
    EXPECT_EQ(text.find("run;pc;"), 0u);
    EXPECT_EQ(text.find("run;pc;", 1), std::string::npos);
    EXPECT_EQ(Lines("protocol_27.csv"), 3);
}

// The record carries the line's registration and state, whatever it was made with.
TEST(ProtocolSave, TheRecordCarriesTheLinesStageTimeAndNote) {
    ScratchDir dir;
    ProtocolRecord record = RecordOf("7777777777777777");
    record.stage = "19";
    record.note = "   прочее";
    SaveResult(kTeam, {"3", "00:00:20", std::string(kNoteTimeUp)}, record);
    const std::string text = Cp1251ToUtf8(ReadBytes("protocol_27.csv"));
    const auto rows = CsvRows(text);
    ASSERT_TRUE(rows && rows->size() == 2);
    const std::optional<ProtocolRecord> read = ParseProtocolRecord((*rows)[1]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->who, kTeam);
    EXPECT_EQ(read->stage, "3");
    EXPECT_EQ(read->time, "00:00:20");
    EXPECT_EQ(read->note, "Время истекло!");
}

// A last row left without its end (a file edited by hand) ends before the record.
TEST(ProtocolSave, ARowWithoutItsEndIsEndedFirst) {
    ScratchDir dir;
    WriteBytes("protocol_27.csv", "run;pc\r\nfragment");
    SaveResult(kTeam, kOnStage3, RecordOf("8888888888888888"));
    const std::string text = ReadBytes("protocol_27.csv");
    EXPECT_EQ(text.substr(0, 18), "run;pc\r\nfragment\r\n");
    EXPECT_EQ(RecordsOf("8888888888888888"), 1);
}

#ifndef _WIN32
struct Planted {
    const char* name;
    std::function<void()> plant;
};
void PrintTo(const Planted& p, std::ostream* out) { *out << p.name; }

class PlantedProtocol : public ::testing::TestWithParam<Planted> {};

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedProtocol,
    ::testing::Values(
        Planted{"LinkToAFileElsewhere",
                [] {
                    WriteBytes("elsewhere.txt", "kept\n");
                    std::filesystem::create_symlink("elsewhere.txt", "protocol_27.csv");
                }},
        Planted{"DanglingLink",
                [] { std::filesystem::create_symlink("made-through-it.txt", "protocol_27.csv"); }},
        Planted{"HardLinkToAFileElsewhere",
                [] {
                    WriteBytes("elsewhere.txt", "kept\n");
                    std::filesystem::create_hard_link("elsewhere.txt", "protocol_27.csv");
                }},
        Planted{"Folder", [] { std::filesystem::create_directory("protocol_27.csv"); }},
        Planted{"Fifo", [] { ASSERT_EQ(mkfifo("protocol_27.csv", 0666), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// What was planted under the protocol's name fails the save ("access denied"), with nothing
// written through it, and no line without its record.
TEST_P(PlantedProtocol, IsNeverWrittenThrough) {
    ScratchDir dir;
    GetParam().plant();
    EXPECT_EQ(SaveFailure([] { SaveResult(kTeam, kOnStage3, RecordOf("9999999999999999")); }),
              kAccessDenied);
    EXPECT_FALSE(std::filesystem::exists("made-through-it.txt"));
    if (std::filesystem::exists("elsewhere.txt")) {
        EXPECT_EQ(ReadBytes("elsewhere.txt"), "kept\n");
    }
    EXPECT_EQ(Lines("res_27.txt"), 0) << "no line without its record";
}
#endif

}  // namespace
}  // namespace erudion
