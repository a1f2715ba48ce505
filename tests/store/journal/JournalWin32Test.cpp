// The journal on Windows only: another program holding the journal open, which on Windows keeps
// a file from being replaced, and, unless that program lets others delete it, from being
// removed.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

using testsupport::ExpectedCp1251;
using testsupport::ReadBytes;

// Another program's handle on a file, closed at the end of the scope.
class OtherHandle {
  public:
    OtherHandle(const std::string& path, DWORD share)
        : handle_(CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherHandle() {
        if (Open()) CloseHandle(handle_);
    }
    bool Open() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

struct Holder {
    const char* name;
    DWORD share;  // what the other program lets others do meanwhile
};

const Registration kWho{"Петров Илья, Орлова Вера", "8", "27"};

// The results line of kWho left on stage 5 at 00:12:30 with `note`.
std::string LineAt5(const std::string& note) {
    return ExpectedCp1251("Петров Илья, Орлова Вера  8  27  Этап №5  Время:00:12:30" + note) +
           "\r\n";
}

// Held through the exit, longer than a replace waits: the exit's mark cannot replace the
// journal, nor can the journal be removed once the line is written (or it goes only when the
// other program lets go). The next start must find the line written, and never write another.
TEST(JournalHeldOpen, ThroughTheExitNeverGetsASecondLine) {
    for (const Holder& row :
         {Holder{"reading only", FILE_SHARE_READ},
          Holder{"reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
          Holder{"everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(std::string("another program that shares ") + row.name);
        testsupport::ScratchDir dir;
        const RunState run{"5", "00:12:30", "   досрочно"};
        {
            RunJournal journal(".", "pc1", [] { return 42; });
            journal.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
            journal.Update(run, "00:12:30");
            journal.Flush();
            OtherHandle viewer(journal.Path(), row.share);
            ASSERT_TRUE(viewer.Open());
            journal.BeforeSave(kWho, run);
            SaveResult(kWho, run);
            journal.Finish();
        }
        EXPECT_TRUE(RecoverJournals(".", "pc1").empty());
        EXPECT_EQ(ReadBytes("res_27.txt"), LineAt5("   досрочно"));
        EXPECT_EQ(dir.Listing(), "res_27.txt;");
    }
}

// Held while the run goes on, longer than a replace waits, and then the run is killed: the state
// it reached meanwhile is the one the next start writes.
TEST(JournalHeldOpen, WhileTheRunGoesOnItsLatestStateIsKept) {
    testsupport::ScratchDir dir;
    {
        RunJournal journal(".", "pc1", [] { return 42; });
        journal.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.Flush();
        OtherHandle viewer(journal.Path(), FILE_SHARE_READ);
        ASSERT_TRUE(viewer.Open());
        journal.Update({"5", "00:12:30", "   досрочно"}, "00:12:30");
        journal.Flush();
        EXPECT_EQ(journal.LastError(), kAccessDenied);
    }  // ended without its line, as a killed run is
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"), LineAt5("   прервано"));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// The run's files are hidden, as names starting with a dot are elsewhere (Wine shows such names
// hidden whatever their attributes: this binds on Windows itself). A hidden temporary file, as
// a power cut leaves one, is replaced all the same.
TEST(JournalOnWindows, TheRunsFilesAreHidden) {
    testsupport::ScratchDir dir;
    RunJournal journal(".", "pc1", [] { return 42; });
    journal.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    journal.Flush();
    for (const std::string& path : {journal.Path(), journal.LockPath()}) {
        const DWORD attributes = GetFileAttributesW(std::filesystem::path(path).c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << path;
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << path;
    }
    testsupport::WriteBytes(journal.TempPath(), "erudion-jo");
    ASSERT_TRUE(SetFileAttributesW(std::filesystem::path(journal.TempPath()).c_str(),
                                   FILE_ATTRIBUTE_HIDDEN));
    journal.Update({"2", "00:01:00", "   досрочно"}, "00:01:00");
    journal.Flush();
    EXPECT_EQ(journal.LastError(), 0);
    EXPECT_EQ(ParseJournal(ReadBytes(journal.Path()))->run.CurrentStage, "2");
}

// A results folder whose own path is near MAX_PATH: the journal's names pass the limit, and the
// run is journalled and recovered all the same. (Wine takes long paths in any form; on Windows
// only the \\?\ form does, which is what this keeps working.)
TEST(JournalOnWindows, AResultsFolderNearTheLengthLimitKeepsItsJournal) {
    testsupport::ScratchDir dir;
    std::filesystem::path deep = std::filesystem::current_path();
    // 245 characters: the results file's path stays within MAX_PATH, the journal's do not.
    while (deep.native().size() < 220) deep /= L"результаты";
    deep /= std::wstring(244 - deep.native().size(), L'x');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    {
        RunJournal journal(".", "pc1", [] { return 4242; });
        ASSERT_EQ(deep.native().size(), 245u);
        ASSERT_GT(deep.native().size() + journal.Path().size(), size_t{MAX_PATH});
        journal.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.Update({"5", "00:12:30", "   досрочно"}, "00:12:30");
        journal.Flush();
        EXPECT_EQ(journal.LastError(), 0);
    }  // the run dies with its journal left
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    std::filesystem::current_path(dir.Path());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written);
    EXPECT_EQ(ReadBytes(deep / "res_27.txt"), LineAt5("   прервано"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep), {}), 1)
        << "the journal and its lock are gone";
}

}  // namespace
}  // namespace erudion
