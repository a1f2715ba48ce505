// `erudion --set-master-answer`'s dialogue, through a terminal that plays back typed lines:
// what is asked, what is refused (and that nothing is written then), and what is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "programs/erudion/MasterAnswerSetup.h"
#include "support/TempDir.h"

namespace erudion {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

TypedLine Typed(std::string text) { return {TypedLine::kRead, std::move(text)}; }
// A line that was not read: only the status counts, the text stays empty.
TypedLine Fault(TypedLine::Status status) { return {status, {}}; }

// Stands in for the console: hands out the scripted lines in order and records every prompt and
// message, so a test can check the whole dialogue afterwards. Once the script is used up, each
// further read reports the end of input.
class ScriptedTerminal final : public Terminal {
  public:
    ScriptedTerminal(bool interactive, std::vector<TypedLine> lines)
        : interactive_(interactive), lines_(std::move(lines)) {}

    bool Interactive() const override { return interactive_; }
    TypedLine ReadLine(std::string_view prompt) override {
        // Recorded before the check for the end, so a prompt that gets no line still counts:
        // "InputEndsAtOnce" has no lines and expects one prompt.
        prompts.emplace_back(prompt);
        if (next_ == lines_.size()) return Fault(TypedLine::kEnd);
        return lines_[next_++];
    }
    void Say(std::string_view line) override { said += std::string(line) + "\n"; }
    void Complain(std::string_view line) override { complained += std::string(line) + "\n"; }

    std::vector<std::string> prompts;
    std::string said, complained;

  private:
    bool interactive_;
    std::vector<TypedLine> lines_;
    std::size_t next_ = 0;
};

struct Dialogue {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool interactive;
    std::vector<TypedLine> lines;
    std::size_t prompts;    // how many lines were asked for
    const char* written;    // the answer the file holds after it; nullptr: nothing written
    const char* complaint;  // a piece of what is said on standard error; "" for nothing
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const Dialogue& row, std::ostream* out) { *out << row.name; }

class SetMasterAnswerDialogue : public testing::TestWithParam<Dialogue> {};

// Plays one row's script and checks the exit status, the number of prompts, both outputs and the
// folder. The status follows from the row: 0 if an answer is to be written, 1 if not.
TEST_P(SetMasterAnswerDialogue, WritesOnlyAConfirmedAnswer) {
    const Dialogue& row = GetParam();
    ScratchDir dir;
    ScriptedTerminal terminal(row.interactive, row.lines);
    const int status = SetMasterAnswer(terminal, ".", false);
    EXPECT_EQ(status, row.written ? 0 : 1);
    EXPECT_EQ(terminal.prompts.size(), row.prompts);
    // Tests the first character: "" means that standard error must stay wholly silent, not merely
    // that nothing is looked for.
    if (*row.complaint) {
        EXPECT_NE(terminal.complained.find(row.complaint), std::string::npos)
            << terminal.complained;
    } else {
        EXPECT_EQ(terminal.complained, "");
    }
    if (!row.written) {
        // The scratch folder must be quite empty, so a refusal may not leave a temporary file
        // behind either.
        EXPECT_EQ(dir.Listing(), "");
        EXPECT_EQ(terminal.said, "");
        return;
    }
    // The slash before the name shows that the user is told a path, not just the bare file name.
    EXPECT_NE(terminal.said.find(std::string("/") + kMasterKeyFileName), std::string::npos)
        << terminal.said;
    // The file holds a salted digest that differs on each run, so its bytes cannot be compared
    // with a fixed text; it is read back and the answer is tried against it.
    auto read = ReadMasterKeyFile(".");
    ASSERT_TRUE(std::holds_alternative<SlowDigest>(read));
    EXPECT_GE(std::get<SlowDigest>(read).iterations, kMasterKeyIterations);
    EXPECT_TRUE(AnswerCheck(std::get<SlowDigest>(read)).IsMasterAnswer(row.written));
}

// Some rows script more lines than may be asked for. "Empty" and "Tab" offer a second line but
// expect one prompt, so a bad first answer must be refused before the repeat; "PipedOnce" would
// show a second read by its count of 2.
INSTANTIATE_TEST_SUITE_P(
    Table, SetMasterAnswerDialogue,
    testing::Values(
        Dialogue{"TypedTwice", true, {Typed("сова"), Typed("сова")}, 2, "сова", ""},
        Dialogue{"SpacesInsideKept",
                 true,
                 {Typed("ночная сова"), Typed("ночная сова")},
                 2,
                 "ночная сова",
                 ""},
        Dialogue{"SecondDiffers", true, {Typed("сова"), Typed("сава")}, 2, nullptr, "не совпали"},
        Dialogue{"SecondDiffersByASpace",
                 true,
                 {Typed("сова"), Typed("сова ")},
                 2,
                 nullptr,
                 "не совпали"},
        Dialogue{"InputEndsBeforeTheSecond", true, {Typed("сова")}, 2, nullptr, "не совпали"},
        Dialogue{"Empty", true, {Typed(""), Typed("")}, 1, nullptr, "Пустой"},
        Dialogue{"InputEndsAtOnce", true, {}, 1, nullptr, "не введён"},
        Dialogue{"Tab", true, {Typed("со\tва"), Typed("со\tва")}, 1, nullptr, "управляющими"},
        Dialogue{"NotUtf8", true, {Fault(TypedLine::kNotUtf8)}, 1, nullptr, "UTF-8"},
        Dialogue{"TooLong", true, {Fault(TypedLine::kTooLong)}, 1, nullptr, "длиннее"},
        // From a pipe or a file: one line, nobody to mistype it blind.
        Dialogue{"PipedOnce", false, {Typed("сова"), Typed("other")}, 1, "сова", ""},
        Dialogue{"PipedEmpty", false, {Typed("")}, 1, nullptr, "Пустой"},
        Dialogue{"PipedNothing", false, {}, 1, nullptr, "не введён"}),
    [](const auto& info) { return std::string(info.param.name); });

// The two answers differ, so the refusal must come before the existing file is touched. Its
// content need not be a valid digest, since only its bytes are compared.
TEST(SetMasterAnswer, RefusalKeepsTheOldKeyFile) {
    ScratchDir dir;
    WriteBytes(kMasterKeyFileName, "old\n");
    ScriptedTerminal terminal(true, {Typed("сова"), Typed("сава")});
    EXPECT_EQ(SetMasterAnswer(terminal, ".", false), 1);
    EXPECT_EQ(ReadBytes(kMasterKeyFileName), "old\n");
}

// The last argument says that the variable is set. The file is still written and the status is 0;
// the variable's name on standard error is a warning, not a refusal.
TEST(SetMasterAnswer, SaysWhenTheVariableWouldWin) {
    ScratchDir dir;
    ScriptedTerminal terminal(false, {Typed("сова")});
    EXPECT_EQ(SetMasterAnswer(terminal, ".", true), 0);
    EXPECT_NE(terminal.complained.find(kMasterAnswerVariable), std::string::npos);
}

// A folder under the temporary name blocks the write after the answer itself has been accepted.
// The failure must give status 1 and a complaint, with no word of success on the other output.
TEST(SetMasterAnswer, FileThatCannotBeWrittenIsSaid) {
    ScratchDir dir;
    std::filesystem::create_directory(std::string(kMasterKeyFileName) + ".tmp");
    ScriptedTerminal terminal(false, {Typed("сова")});
    EXPECT_EQ(SetMasterAnswer(terminal, ".", false), 1);
    EXPECT_NE(terminal.complained.find("не записан"), std::string::npos) << terminal.complained;
    EXPECT_EQ(terminal.said, "");
}

}  // namespace
}  // namespace erudion
