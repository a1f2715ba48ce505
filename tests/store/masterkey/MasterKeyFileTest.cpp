// The master answer's key file: the digest written, read back and used by the answer check; the
// order of precedence (variable, key file, built-in default); and every kind of damaged file
// reported as its own problem, never taken for an absent one.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <variant>

#include "core/quiz/StageTable.h"
#include "store/MasterKeyFile.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

const std::filesystem::path kKeyFile = kMasterKeyFileName;

// One key file's line for "сова", made once: each digest costs the iterations of a real one.
const std::string& OwlLine() {
    static const std::string line =
        FormatSlowDigest(MakeSlowDigest("сова", kMasterKeyIterations)) + "\n";
    return line;
}

// The answer check the folder's key file gives (with the variable unset); fails the test on a
// problem.
AnswerCheck FromKeyFile() {
    auto chosen = ChooseMasterAnswer(std::nullopt, ".");
    if (auto* problem = std::get_if<MasterKeyProblem>(&chosen)) {
        ADD_FAILURE() << MasterKeyProblemText(*problem);
        return AnswerCheck(std::nullopt);
    }
    return std::get<AnswerCheck>(chosen);
}

TEST(KeyFile, HoldsOnlyTheDigestAndGivesTheAnswerBack) {
    ScratchDir dir;
    const SlowDigest digest = MakeSlowDigest("сова", kMasterKeyIterations);
    ASSERT_EQ(WriteMasterKeyFile(".", digest), 0);
    const std::string bytes = ReadBytes(kKeyFile);
    EXPECT_EQ(bytes, FormatSlowDigest(digest) + "\n");
    EXPECT_EQ(bytes.find("сова"), std::string::npos);
    EXPECT_EQ(bytes.rfind("pbkdf2-sha256:200000:", 0), 0u) << bytes;
    EXPECT_EQ(dir.Listing(), std::string(kMasterKeyFileName) + ";");  // no temporary file left

    auto read = ReadMasterKeyFile(".");
    ASSERT_TRUE(std::holds_alternative<SlowDigest>(read));
    EXPECT_EQ(std::get<SlowDigest>(read), digest);

    const AnswerCheck check = FromKeyFile();
    EXPECT_TRUE(check.HasMasterAnswer());
    EXPECT_TRUE(check.IsMasterAnswer("сова"));
    EXPECT_TRUE(check.Accepts(1, "сова"));
    EXPECT_TRUE(check.Accepts(20, "сова"));
    for (std::string_view other : {"", "Сова", "сова ", "r4837v"})
        EXPECT_FALSE(check.Accepts(3, other)) << other;
    EXPECT_TRUE(check.Accepts(1, kStageTable[0].keyword));  // the keywords still pass
}

TEST(KeyFile, ReplacedWholeAndSaltedAnew) {
    ScratchDir dir;
    ASSERT_EQ(WriteMasterKeyFile(".", MakeSlowDigest("сова", kMasterKeyIterations)), 0);
    const std::string first = ReadBytes(kKeyFile);
    ASSERT_EQ(WriteMasterKeyFile(".", MakeSlowDigest("сова", kMasterKeyIterations)), 0);
    EXPECT_NE(ReadBytes(kKeyFile), first);  // the same answer, another salt
    ASSERT_EQ(WriteMasterKeyFile(".", MakeSlowDigest("кот", kMasterKeyIterations)), 0);
    EXPECT_TRUE(FromKeyFile().IsMasterAnswer("кот"));
    EXPECT_FALSE(FromKeyFile().IsMasterAnswer("сова"));
}

TEST(KeyFile, FailedWriteLeavesTheOldFile) {
    ScratchDir dir;
    WriteBytes(kKeyFile, OwlLine());
    // The temporary file's name taken by a folder: the new digest cannot be written.
    std::filesystem::create_directory(std::string(kMasterKeyFileName) + ".tmp");
    EXPECT_NE(WriteMasterKeyFile(".", MakeSlowDigest("кот", kMasterKeyIterations)), 0);
    EXPECT_EQ(ReadBytes(kKeyFile), OwlLine());
}

// An editor may add a CR before the line end, or take the line end away.
TEST(KeyFile, LineEndsAnEditorLeaves) {
    ScratchDir dir;
    const std::string line = OwlLine().substr(0, OwlLine().size() - 1);
    for (const std::string& bytes : {line, line + "\r\n"}) {
        WriteBytes(kKeyFile, bytes);
        EXPECT_TRUE(FromKeyFile().IsMasterAnswer("сова")) << bytes;
    }
}

// A file made by hand with the digest of the empty text: an empty box still passes nothing.
TEST(KeyFile, DigestOfTheEmptyTextNeverPassesAnEmptyBox) {
    ScratchDir dir;
    WriteBytes(kKeyFile, FormatSlowDigest(MakeSlowDigest("", kMasterKeyIterations)));
    const AnswerCheck check = FromKeyFile();
    for (const StageRow& row : kStageTable) EXPECT_FALSE(check.Accepts(row.stage, ""));
}

// ---- The order of precedence ------------------------------------------------------------

enum class File { kNone, kOwl, kDamaged };
struct Source {
    const char* name;
    const char* variable;  // nullptr: not set
    File file;
    const char* passes;  // nullptr: no master answer at all
    const char* fails;
};
void PrintTo(const Source& row, std::ostream* out) { *out << row.name; }

class Precedence : public testing::TestWithParam<Source> {};

TEST_P(Precedence, FirstFoundWins) {
    const Source& row = GetParam();
    ScratchDir dir;
    if (row.file == File::kOwl) WriteBytes(kKeyFile, OwlLine());
    if (row.file == File::kDamaged) WriteBytes(kKeyFile, "сова\n");
    auto chosen = ChooseMasterAnswer(
        row.variable ? std::optional<std::string>(row.variable) : std::nullopt, ".");
    ASSERT_TRUE(std::holds_alternative<AnswerCheck>(chosen));
    const AnswerCheck& check = std::get<AnswerCheck>(chosen);
    EXPECT_EQ(check.HasMasterAnswer(), row.passes != nullptr);
    if (row.passes) {
        EXPECT_TRUE(check.Accepts(5, row.passes));
    }
    EXPECT_FALSE(check.Accepts(5, row.fails));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Precedence,
    testing::Values(Source{"DefaultWithoutVariableOrFile", nullptr, File::kNone, "r4837v", "сова"},
                    Source{"FileBeforeDefault", nullptr, File::kOwl, "сова", "r4837v"},
                    Source{"VariableBeforeFile", "кот", File::kOwl, "кот", "сова"},
                    Source{"EmptyVariableMeansNoneWhateverTheFile", "", File::kOwl, nullptr,
                           "сова"},
                    // With the variable set the file is not read: damaged or not.
                    Source{"VariableBeforeDamagedFile", "кот", File::kDamaged, "кот", "r4837v"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Damaged key files -------------------------------------------------------------------

struct Damage {
    const char* name;
    std::string bytes;
    MasterKeyProblem problem;
};
void PrintTo(const Damage& row, std::ostream* out) { *out << row.name; }

std::string OwlLineWithout(std::size_t lastBytes) {
    const std::string line = OwlLine().substr(0, OwlLine().size() - 1);
    return line.substr(0, line.size() - lastBytes);
}

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsReportedNeverTakenForTheDefault) {
    ScratchDir dir;
    WriteBytes(kKeyFile, GetParam().bytes);
    auto read = ReadMasterKeyFile(".");
    ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(read));
    EXPECT_EQ(std::get<MasterKeyProblem>(read), GetParam().problem);
    auto chosen = ChooseMasterAnswer(std::nullopt, ".");
    ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(chosen));
    EXPECT_EQ(std::get<MasterKeyProblem>(chosen), GetParam().problem);
}

const MasterKeyProblem kNotADigest{MasterKeyFault::kNotADigest};

INSTANTIATE_TEST_SUITE_P(
    Table, Damaged,
    testing::Values(
        Damage{"Empty", "", kNotADigest}, Damage{"AnswerInTheClear", "сова\n", kNotADigest},
        Damage{"CutShort", OwlLineWithout(10), kNotADigest},
        Damage{"DigestOneDigitShort", OwlLineWithout(1) + "\n", kNotADigest},
        Damage{"SecondLine", OwlLine() + OwlLine(), kNotADigest},
        Damage{"TextAfterTheLine", OwlLine() + "сова", kNotADigest},
        Damage{"SpaceBeforeTheLine", " " + OwlLine(), kNotADigest},
        Damage{"ByteOrderMark", "\xEF\xBB\xBF" + OwlLine(), kNotADigest},
        Damage{"OtherScheme", "sha256" + OwlLine().substr(OwlLine().find(':')), kNotADigest},
        Damage{"TooLargeForAKeyFile", std::string(5000, 'a'), kNotADigest},
        Damage{"TooFewIterations", FormatSlowDigest(MakeSlowDigest("сова", 199'999)) + "\n",
               MasterKeyProblem{MasterKeyFault::kTooFewIterations}}),
    [](const auto& info) { return std::string(info.param.name); });

// A key file's count up to the bound is taken; one more is refused with the count, and the
// message names the file and the count.
TEST(KeyFileDamaged, IterationsAreBounded) {
    ScratchDir dir;
    WriteBytes(kKeyFile, FormatSlowDigest(MakeSlowDigest("сова", kMaxMasterKeyIterations)) + "\n");
    auto read = ReadMasterKeyFile(".");
    ASSERT_TRUE(std::holds_alternative<SlowDigest>(read));
    EXPECT_EQ(std::get<SlowDigest>(read).iterations, kMaxMasterKeyIterations);

    for (const std::uint32_t over : {kMaxMasterKeyIterations + 1, 50'000'000u}) {
        // The digest is only parsed, never checked: a made-up one is as good as a real one.
        SlowDigest digest = MakeSlowDigest("сова", 1000);
        digest.iterations = over;
        WriteBytes(kKeyFile, FormatSlowDigest(digest) + "\n");
        auto chosen = ChooseMasterAnswer(std::nullopt, ".");
        ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(chosen)) << over;
        const MasterKeyProblem problem = std::get<MasterKeyProblem>(chosen);
        EXPECT_EQ(problem, (MasterKeyProblem{MasterKeyFault::kTooManyIterations, 0, over}));
        const std::string text = MasterKeyProblemText(problem);
        EXPECT_NE(text.find(kMasterKeyFileName), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(over) + " повторений"), std::string::npos) << text;
        EXPECT_NE(text.find("250000"), std::string::npos) << text;
        EXPECT_NE(text.find("--set-master-answer"), std::string::npos) << text;
    }
}

TEST(KeyFileDamaged, AFolderUnderItsNameIsUnreadable) {
    ScratchDir dir;
    std::filesystem::create_directory(kKeyFile);
    auto chosen = ChooseMasterAnswer(std::nullopt, ".");
    ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(chosen));
    EXPECT_EQ(std::get<MasterKeyProblem>(chosen),
              (MasterKeyProblem{MasterKeyFault::kUnreadable, kAccessDenied}));
}

#ifndef _WIN32
// A link to a file that is gone is not "no key file".
TEST(KeyFileDamaged, ALinkToNothingIsUnreadable) {
    ScratchDir dir;
    std::filesystem::create_symlink("gone.key", kKeyFile);
    auto chosen = ChooseMasterAnswer(std::nullopt, ".");
    ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(chosen));
    EXPECT_EQ(std::get<MasterKeyProblem>(chosen),
              (MasterKeyProblem{MasterKeyFault::kUnreadable, kFileNotFound}));
}
#endif

TEST(KeyFileDamaged, EachProblemHasItsOwnText) {
    const std::string unreadable =
        MasterKeyProblemText({MasterKeyFault::kUnreadable, kAccessDenied});
    const std::string notADigest = MasterKeyProblemText({MasterKeyFault::kNotADigest});
    const std::string weak = MasterKeyProblemText({MasterKeyFault::kTooFewIterations});
    for (const std::string* text : {&unreadable, &notADigest, &weak}) {
        EXPECT_NE(text->find(kMasterKeyFileName), std::string::npos) << *text;
        EXPECT_NE(text->find("--set-master-answer"), std::string::npos) << *text;
    }
    EXPECT_NE(unreadable.find("File access denied"), std::string::npos) << unreadable;
    EXPECT_NE(notADigest.find("повреждён"), std::string::npos) << notADigest;
    EXPECT_NE(weak.find("200000"), std::string::npos) << weak;
}

#ifndef _WIN32
// A symlink, a hard link to the results file or a FIFO planted at the key file's name or at its
// temporary name: the results file keeps every byte and the key file is a file of its own.
TEST(KeyFile, PlantedNamesAreReplacedNotWrittenThrough) {
    const std::string temp = std::string(kMasterKeyFileName) + ".tmp";
    const std::string line = "Петров  8  27  Этап №12  Время:00:41:07   досрочно\r\n";
    for (const std::string& name : {std::string(kMasterKeyFileName), temp}) {
        for (int kind = 0; kind < 3; ++kind) {
            ScratchDir dir;
            WriteBytes("res_27.txt", line);
            const int planted = kind == 0   ? symlink("res_27.txt", name.c_str())
                                : kind == 1 ? link("res_27.txt", name.c_str())
                                            : mkfifo(name.c_str(), 0666);
            ASSERT_EQ(planted, 0) << name << " " << kind;
            EXPECT_EQ(WriteMasterKeyFile(".", MakeSlowDigest("кот", kMasterKeyIterations)), 0)
                << name << " " << kind;
            EXPECT_EQ(ReadBytes("res_27.txt"), line) << name << " " << kind;
            struct stat info {};
            ASSERT_EQ(lstat(kMasterKeyFileName, &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1) << name << " " << kind;
            EXPECT_TRUE(FromKeyFile().IsMasterAnswer("кот")) << name << " " << kind;
        }
    }
}
#endif

}  // namespace
}  // namespace erudion
