// The run files' names: the one reading of them tells whose run a name is and which of its files,
// and refuses every other name, hostile ones included; what JournalStem writes it reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "core/formats/Journal.h"

namespace erudion {
namespace {

// One file name and what the parser must make of it.
struct NameRow {
    const char* name;
    std::string file;
    // Expected: nothing when `kind` is empty.
    std::optional<JournalFile> kind;
    // Left empty for a refused name, where the test returns before it looks at the host and run
    // id.
    const char* host = "";
    const char* runId = "";
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name rather
// than its bytes.
std::ostream& operator<<(std::ostream& out, const NameRow& row) { return out << row.name; }

// Sixteen lower-case hex digits, the long form of a run id. The table refuses the same id in
// capitals, cut short or one digit longer.
constexpr const char* kId = "3f09a1c4e5b2d7f0";
// Must stay above kNames, which is built from it at program start: such variables of one file are
// initialised in the order they are written.
const std::string kStem = std::string(".erudion-PC12-") + kId;

// A number can belong to two places. In ".erudion-pc1-4711.2.run.3.broken" the 2 is part of the
// run id "4711.2", while the 3 numbers the broken file and is not reported. A decimal id may have
// ten digits, but eleven are refused. The dash parts host from run id, so a host holding one is
// refused. The NUL is added as a char of its own, because a literal turned into a string would end
// at it.
const NameRow kNames[] = {
    // A run's own files.
    {"journal", kStem + ".run", JournalFile::Journal, "PC12", kId},
    {"temporary", kStem + ".run.tmp", JournalFile::Temporary, "PC12", kId},
    {"lock", kStem + ".lock", JournalFile::Lock, "PC12", kId},
    {"taken", kStem + ".taken", JournalFile::Taken, "PC12", kId},
    {"broken_journal", kStem + ".run.broken", JournalFile::Broken, "PC12", kId},
    {"broken_journal_numbered", kStem + ".run.2.broken", JournalFile::Broken, "PC12", kId},
    {"broken_temporary", kStem + ".run.tmp.broken", JournalFile::Broken, "PC12", kId},
    {"broken_temporary_numbered", kStem + ".run.tmp.3.broken", JournalFile::Broken, "PC12", kId},
    {"host_with_dots_and_underscores", std::string(".erudion-pc.school_12-") + kId + ".run",
     JournalFile::Journal, "pc.school_12", kId},
    {"decimal_run_id", ".erudion-pc1-4711.run", JournalFile::Journal, "pc1", "4711"},
    {"decimal_run_id_and_number", ".erudion-pc1-4711.2.run", JournalFile::Journal, "pc1", "4711.2"},
    {"decimal_run_id_lock", ".erudion-pc1-4711.lock", JournalFile::Lock, "pc1", "4711"},
    {"decimal_run_id_broken", ".erudion-pc1-4711.2.run.3.broken", JournalFile::Broken, "pc1",
     "4711.2"},
    {"ten_digit_number", ".erudion-pc1-4294967295.run", JournalFile::Journal, "pc1", "4294967295"},
    // Other files of the folder.
    {"results_file", "res_27.txt", std::nullopt},
    {"board_page", "board.html", std::nullopt},
    {"stem_alone", kStem, std::nullopt},
    {"mark_being_written", kStem + ".mark", std::nullopt},
    {"mark_temporary", kStem + ".mark.tmp", std::nullopt},
    {"folder_clock_probe", kStem + ".time", std::nullopt},
    {"temporary_of_something_else", kStem + ".run.tmp.old", std::nullopt},
    {"broken_of_no_run_file", kStem + ".2.broken", std::nullopt},
    {"no_leading_dot", std::string("erudion-PC12-") + kId + ".run", std::nullopt},
    {"prefix_alone", ".erudion-.run", std::nullopt},
    // Names no run is given.
    {"no_host", std::string(".erudion--") + kId + ".run", std::nullopt},
    {"no_run_id", ".erudion-PC12-.run", std::nullopt},
    {"no_dash", std::string(".erudion-PC12") + kId + ".run", std::nullopt},
    {"dash_in_host", std::string(".erudion-pc-12-") + kId + ".run", std::nullopt},
    {"upper_case_hex", ".erudion-PC12-3F09A1C4E5B2D7F0.run", std::nullopt},
    {"short_hex", ".erudion-PC12-3f09a1.run", std::nullopt},
    {"too_long_hex", std::string(".erudion-PC12-") + kId + "0.run", std::nullopt},
    {"too_long_number", ".erudion-pc1-42949672950.run", std::nullopt},
    {"number_without_run_id", ".erudion-PC12-.2.run", std::nullopt},
    {"run_id_with_two_dots", ".erudion-pc1-4711.2.3.run", std::nullopt},
    {"space_in_host", std::string(".erudion-PC 12-") + kId + ".run", std::nullopt},
    {"non_ascii_host", std::string(".erudion-класс-") + kId + ".run", std::nullopt},
    // Hostile names.
    {"parent_folder", "..", std::nullopt},
    {"dot_dot_host", std::string(".erudion-..-") + kId + ".run", std::nullopt},
    {"dot_dot_run_id", ".erudion-PC12-...run", std::nullopt},
    {"slash_in_host", std::string(".erudion-../PC12-") + kId + ".run", std::nullopt},
    {"backslash_in_host", std::string(".erudion-..\\PC12-") + kId + ".run", std::nullopt},
    {"path_before_the_name", "sub/" + kStem + ".run", std::nullopt},
    {"slash_after_the_prefix", std::string(".erudion-/PC12-") + kId + ".run", std::nullopt},
    {"nul_in_host", std::string(".erudion-PC") + '\0' + "12-" + kId + ".run", std::nullopt},
};

class JournalNames : public testing::TestWithParam<NameRow> {};

TEST_P(JournalNames, AreReadByTheOneParser) {
    const NameRow& row = GetParam();
    const std::optional<JournalName> name = ParseJournalName(row.file);
    // An ASSERT, because the checks after it read both optionals and need them to agree on being
    // filled.
    ASSERT_EQ(name.has_value(), row.kind.has_value());
    // An empty `kind` compares unequal to Journal, so refused names must give false here, and so
    // must a run's lock, temporary, taken and broken files.
    EXPECT_EQ(IsJournalFileName(row.file), row.kind == JournalFile::Journal);
    if (!name) return;
    EXPECT_EQ(name->kind, *row.kind);
    EXPECT_EQ(name->host, row.host);
    EXPECT_EQ(name->runId, row.runId);
    // The stem is the prefix, host, dash and run id put together again, without the suffix that
    // tells the kind.
    EXPECT_EQ(name->stem, std::string(".erudion-") + row.host + "-" + row.runId);
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for a prefix.
    EXPECT_EQ(row.file.rfind(name->stem, 0), 0u) << "the stem starts the name";
}

INSTANTIATE_TEST_SUITE_P(Journal, JournalNames, testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// Every host a PC may report, the hostile ones too, gives names the parser reads back as that
// run's: the writer and the readers never disagree on a run's files.
TEST(JournalStem, IsReadBackForAnyHost) {
    // Several of these cannot stand in a name as they are: the table above refuses an empty host,
    // "..", a dash, a slash, a space and Cyrillic letters. The writer has to change them before
    // the parser sees them.
    for (const char* host : {"pc1", "PC-12", "класс/3", "", ".", "..", "a..b", "a b\\c", "_"}) {
        // Zero, a value whose top hex digit is zero, and the greatest value: the ends of the
        // range, and ids whose leading zeros matter.
        for (std::uint64_t id :
             {std::uint64_t{0}, std::uint64_t{0x0123456789abcdef}, ~std::uint64_t{0}}) {
            const std::string stem = JournalStem(host, RunIdText(id));
            // The suffixes joined straight to a stem. Broken files are covered by the table above,
            // since their suffix follows that of another file.
            for (const auto& [suffix, kind] :
                 {std::pair{kJournalSuffix, JournalFile::Journal},
                  std::pair{kJournalTempSuffix, JournalFile::Temporary},
                  std::pair{kLockSuffix, JournalFile::Lock},
                  std::pair{kTakenSuffix, JournalFile::Taken}}) {
                const std::string file = stem + std::string(suffix);
                const std::optional<JournalName> name = ParseJournalName(file);
                ASSERT_TRUE(name) << file;
                EXPECT_EQ(name->kind, kind) << file;
                EXPECT_EQ(name->stem, stem) << file;
                // The host read back is the changed form, not the one the PC reported, so a reader
                // must compare it with HostForFileName(host).
                EXPECT_EQ(name->host, HostForFileName(host)) << file;
                EXPECT_EQ(name->runId, RunIdText(id)) << file;
            }
        }
    }
    // Alone, ".." would name the parent folder, so its dots are replaced. Between other characters
    // two dots are harmless to a name and stay.
    EXPECT_EQ(HostForFileName(".."), "__");
    EXPECT_EQ(HostForFileName("a..b"), "a..b");
}

}  // namespace
}  // namespace erudion
