// The journal on POSIX systems only: a folder that hangs, FIFOs, sockets and devices under a run
// file's name, and two runs with one host name and one process id (namespaces of their own).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "QuizDriver.h"
#include "TestSystem.h"
#include "core/quiz/Texts.h"
#include "store/Recovery.h"
#include "store/RunJournal.h"
#include "support/UnixSocket.h"
#include "sys/IoError.h"

extern char** environ;

namespace erudion::testing_support {
namespace {

// A folder that hangs (a network share gone away), modelled in this program: while it is held,
// fsync() — the flush that every new state of the journal waits for — does not return.
class HangingFlush {
  public:
    HangingFlush() { Set(true); }
    ~HangingFlush() { Release(); }
    void Release() { Set(false); }
    // Whether some thread is waiting in fsync() now.
    static bool Waiting() {
        std::lock_guard guard(mutex_);
        return waiting_ > 0;
    }
    static void Pass() {
        std::unique_lock guard(mutex_);
        ++waiting_;
        released_.wait(guard, [] { return !held_; });
        --waiting_;
    }

  private:
    static void Set(bool held) {
        std::lock_guard guard(mutex_);
        held_ = held;
        released_.notify_all();
    }
    static inline std::mutex mutex_;
    static inline std::condition_variable released_;
    static inline bool held_ = false;
    static inline int waiting_ = 0;
};

}  // namespace
}  // namespace erudion::testing_support

// Every fsync() of this program comes here first (a definition in the program itself takes the
// place of the C library's); it waits while a HangingFlush is held.
extern "C" int fsync(int fd) {
    erudion::testing_support::HangingFlush::Pass();
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace erudion::testing_support {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A folder that hangs never holds up the clock or the answers: the journal is written on a
// thread of its own.
TEST(JournalRun, AHangingFolderNeverHoldsUpTheClock) {
    QuizDriver d;
    HangingFlush hanging;
    d.Start("Петров Илья, Орлова Вера", "8", "27");
    ASSERT_TRUE(testsupport::WaitUntil(HangingFlush::Waiting)) << "the writer waits in fsync()";
    d.PassStages(1, 5, 20);
    d.screen.Tick(100);
    EXPECT_EQ(d.Clock(), ClockAt(200));
    EXPECT_EQ(d.Visible(), std::vector<std::string>{"Form8"});
    // The share comes back: the writer goes on, and the latest state lands.
    hanging.Release();
    d.quiz.Journal.Flush();
    d.PassStages(6, 6);
    d.quiz.Journal.Flush();
    std::optional<JournalRecord> record = ParseJournal(ReadBytes(d.quiz.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->run.CurrentStage, "7");
    EXPECT_TRUE(d.screen.Messages.empty()) << "a write that waits is no failure";
}

using testsupport::BindSocket;

const std::string kJournal = ".erudion-pc1-301.run";
const std::string kTemp = kJournal + ".tmp";
const std::string kLock = ".erudion-pc1-301.lock";
// A whole journal of run 301.
std::string Whole() {
    return FormatJournal({{"Петров Илья, Орлова Вера", "8", "27"},
                          {"5", "00:12:30", "   досрочно"},
                          "00:12:40",
                          "2026-12-15T09:20:00Z",
                          std::nullopt});
}

struct NotAFile {
    const char* name;
    std::function<void()> make;  // puts it there, beside a whole journal when the row says so
    bool journalBeside;
    std::vector<RecoveredRun::Outcome> outcomes;
    std::string listing;  // the folder after the start
};

void PrintTo(const NotAFile& row, std::ostream* out) { *out << row.name; }

class NotARegularFileUnderARunFilesName : public testing::TestWithParam<NotAFile> {};

// A FIFO named like a journal or its temporary file stopped every start before the title screen
// (open() waits for a writer that never comes); a device would be read for ever. Now nothing is
// waited on or read: a journal's or temporary file's name taken by anything but a regular file
// is set aside and reported as a journal that cannot be read; a lock's name so taken leaves the
// journal as it is, reported. The alarm of a bounded run ends a start that waits.
TEST_P(NotARegularFileUnderARunFilesName, IsSetAsideOrReportedWithoutWaiting) {
    testsupport::ScratchDir dir;
    if (GetParam().journalBeside) WriteBytes(kJournal, Whole());
    GetParam().make();
    testsupport::Bounded(
        [] {
            std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
            std::vector<RecoveredRun::Outcome> outcomes;
            for (const RecoveredRun& run : runs) outcomes.push_back(run.outcome);
            EXPECT_EQ(outcomes, GetParam().outcomes) << RecoveryMessage(runs);
        },
        10);
    EXPECT_EQ(dir.Listing(), GetParam().listing);
}

using Outcome = RecoveredRun::Outcome;

INSTANTIATE_TEST_SUITE_P(
    Table, NotARegularFileUnderARunFilesName,
    testing::Values(NotAFile{"FifoNamedLikeTheJournal",
                             [] { ASSERT_EQ(mkfifo(kJournal.c_str(), 0666), 0); },
                             false,
                             {Outcome::Broken},
                             kJournal + ".broken;"},
                    NotAFile{"FifoNamedLikeItsTemporaryFile",
                             [] { ASSERT_EQ(mkfifo(kTemp.c_str(), 0666), 0); },
                             true,
                             {Outcome::Broken, Outcome::Written},
                             kTemp + ".broken;protocol_27.csv;res_27.txt;"},
                    NotAFile{"SocketNamedLikeTheJournal",
                             [] { ASSERT_EQ(BindSocket(kJournal.c_str()), 0); },
                             false,
                             {Outcome::Broken},
                             kJournal + ".broken;"},
                    NotAFile{"DeviceNamedLikeTheJournal",
                             [] { std::filesystem::create_symlink("/dev/zero", kJournal); },
                             false,
                             {Outcome::Broken},
                             kJournal + ".broken;"},
                    NotAFile{"DeviceNamedLikeItsTemporaryFile",
                             [] { std::filesystem::create_symlink("/dev/zero", kTemp); },
                             true,
                             {Outcome::Broken, Outcome::Written},
                             kTemp + ".broken;protocol_27.csv;res_27.txt;"},
                    NotAFile{"FifoNamedLikeTheLock",
                             [] { ASSERT_EQ(mkfifo(kLock.c_str(), 0666), 0); },
                             true,
                             {Outcome::LockRefused},
                             kLock + ";" + kJournal + ";"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two PCs cloned from one image share a host name, and their runs may get the same process id
// (Windows gives ids out again at once). Here: two runs, each the first process (id 1) of a
// process namespace of its own whose host name is "clone-pc". Before, the second run could not
// lock the name the first had taken and kept no journal. Both must keep one, and once both
// are killed the next start writes both lines.
class Clone {
  public:
    explicit Clone(const std::string& stage) {
        const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                     "erudion-test-run-until-killed")
                                        .string();
        // --kill-child: killing unshare kills the run in its namespace too.
        std::vector<std::string> args = {
            "unshare", "--pid", "--uts", "--kill-child",
            "--",      "sh",    "-c",    "hostname clone-pc && exec \"$0\" - \"$1\"",
            program,   stage};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawnp(&pid_, "unshare", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Its first line: the host name and process id it runs under.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') identity_ += c;
        close(out[0]);
    }
    ~Clone() { Kill(); }
    // "clone-pc 1" once it runs; "" when unshare was refused.
    const std::string& Identity() const { return identity_; }
    void Kill() {
        if (pid_ == 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

  private:
    pid_t pid_ = 0;
    std::string identity_;
};

TEST(JournalClones, TwoRunsUnderOneHostNameWithOneProcessIdBothKeepAJournal) {
    testsupport::ScratchDir dir;
    Clone first("5");
    if (first.Identity().empty())
        GTEST_SKIP() << "unshare --pid --uts is refused here (it needs root, as in CI, and a "
                        "system that allows new namespaces)";
    Clone second("7");
    EXPECT_EQ(first.Identity(), "clone-pc 1");
    EXPECT_EQ(second.Identity(), "clone-pc 1");
    // Each writes its journal and then waits to be killed.
    auto stages = [] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().extension() == ".run")
                if (auto record = ParseJournal(ReadBytes(entry.path())))
                    out.push_back(record->run.CurrentStage);
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_TRUE(testsupport::WaitUntil([&] { return stages().size() == 2; }))
        << "journals of stages: " << ::testing::PrintToString(stages()) << "; files "
        << dir.Listing();
    EXPECT_EQ(stages(), (std::vector<std::string>{"5", "7"}));
    first.Kill();
    second.Kill();
    // The system frees a killed program's locks soon after it is gone.
    std::vector<RecoveredRun> runs;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        std::vector<RecoveredRun> more = RecoverJournals(".", "clone-pc");
        runs.insert(runs.end(), more.begin(), more.end());
        return runs.size() >= 2;
    }));
    EXPECT_EQ(runs.size(), 2u);
    auto line = [](const char* stage) {
        return testsupport::ExpectedCp1251("Петров Илья, Орлова Вера  8  27  Этап №" +
                                           std::string(stage) + "  Время:00:12:30   прервано") +
               "\r\n";
    };
    const std::string results = ReadBytes("res_27.txt");
    EXPECT_TRUE(results == line("5") + line("7") || results == line("7") + line("5")) << results;
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

}  // namespace
}  // namespace erudion::testing_support
