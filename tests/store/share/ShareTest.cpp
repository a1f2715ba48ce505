// The results folder on a share without hard links: a FAT or exFAT drive shared from a PC, some
// NAS boxes, a FUSE SMB client. The folder here is the test file system erudion-test-linkless-fs
// mounted over a scratch folder: link() refused, an open of a missing name answered with EACCES,
// a file held open by another process neither renamed over nor removed (EBUSY), locks refused,
// or locks that bind every open but their own, as an SMB server's do.
// On it: the rename that never replaces, the readers that tell a missing file from a refused
// one, the waits for a file held open, the take-over of a stale run, recovery after kill -9, a
// run ended by SIGTERM and the standings reading its line, and real quizzes started at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "QuizDriver.h"
#include "core/formats/ResultLine.h"
#include "core/formats/RunProtocol.h"
#include "core/quiz/Texts.h"
#include "store/MasterKeyFile.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/Resume.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

extern char** environ;

namespace erudion::testing_support {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

const std::string kPair = "Петров Илья, Орлова Вера";

// A program started with `args` (args[0] its path), its standard output and error sent to
// `output` when one is named; 0 when it could not be started.
pid_t Spawn(const std::vector<std::string>& args, const std::string& output = "") {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failure == 0 ? pid : 0;
}

// Its exit status, or 128 + the signal that ended it.
int WaitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WaitUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The test file system mounted over a scratch folder of its own, with `options`
// (LinklessFs.c), the working directory while it lives.
class LinklessShare {
  public:
    explicit LinklessShare(const std::vector<std::string>& options) {
        std::random_device seed;
        scratch_ = fs::temp_directory_path() / ("erudion-share-" + std::to_string(seed()));
        fs::create_directories(scratch_ / "root");
        fs::create_directories(scratch_ / "share");
        std::vector<std::string> args{LINKLESS_FS};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((scratch_ / "root").string());
        args.push_back(Path());
        server_ = Spawn(args, (scratch_ / "fs.log").string());
        struct stat outside {};
        stat(scratch_.c_str(), &outside);
        mounted_ = server_ != 0 && WaitUntil([&] {
                       struct stat inside {};
                       return stat(Path().c_str(), &inside) == 0 && inside.st_dev != outside.st_dev;
                   });
        if (mounted_) {
            old_ = fs::current_path();
            fs::current_path(Path());
        }
    }
    ~LinklessShare() {
        if (mounted_) fs::current_path(old_);
        if (server_ != 0) {
            const pid_t unmount = Spawn({"/usr/bin/fusermount3", "-u", "-z", Path()});
            if (unmount != 0) WaitFor(unmount);
            kill(server_, SIGTERM);
            WaitFor(server_);
        }
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    bool Mounted() const { return mounted_; }
    std::string Path() const { return (scratch_ / "share").string(); }
    std::string Log() const { return ReadBytes(scratch_ / "fs.log"); }

  private:
    fs::path scratch_, old_;
    pid_t server_ = 0;
    bool mounted_ = false;
};

// The names in the working directory, sorted, ";" after each.
std::string Listing() {
    std::vector<std::string> names = ListFolder(".");
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name + ";";
    return out;
}

// The share for one test, mounted with `options`; the test is skipped, saying why, where this
// machine cannot mount one.
#define MOUNT_SHARE(share, ...)                                                                 \
    if (access("/dev/fuse", R_OK | W_OK) != 0)                                                  \
        GTEST_SKIP() << "/dev/fuse is missing or closed to this user: no FUSE file system can " \
                        "be mounted here, and the share without hard links is not tested";      \
    LinklessShare share(std::vector<std::string> __VA_ARGS__);                                  \
    ASSERT_TRUE(share.Mounted()) << "the test file system did not mount: " << share.Log()

// Bytes that are the one line SaveResult appends for this registration and state.
std::string LineOf(const Registration& who, const RunState& run) {
    return Utf8ToCp1251(FormatResultLine(who, run)) + "\r\n";
}

// The journals (".run") in the working directory.
std::vector<std::string> Journals() {
    std::vector<std::string> out;
    for (const std::string& name : ListFolder("."))
        if (name.ends_with(kJournalSuffix)) out.push_back(name);
    return out;
}

// A run killed with SIGKILL on stage `stage` (erudion-test-run-until-killed) under `host`; its
// journal's stem.
std::string KilledRun(const std::string& host, const std::string& stage) {
    const pid_t run = Spawn({RUN_UNTIL_KILLED, host, stage}, "../run.log");
    EXPECT_NE(run, 0);
    std::string stem;
    EXPECT_TRUE(WaitUntil([&] {
        for (const std::string& name : Journals()) {
            std::string text;
            if (ReadSmallFile(name, kMaxJournalBytes, &text) != 0) continue;
            if (auto record = ParseJournal(text); record && record->run.CurrentStage == stage) {
                stem = name.substr(0, name.size() - kJournalSuffix.size());
                return true;
            }
        }
        return false;
    })) << "the run never reached stage "
        << stage << ": " << Listing();
    kill(run, SIGKILL);
    WaitFor(run);
    return stem;
}

struct LinkRefusal {
    const char* name;
    std::string option;
};

void PrintTo(const LinkRefusal& row, std::ostream* out) { *out << row.name; }

class RenameWithoutHardLinks : public testing::TestWithParam<LinkRefusal> {};

// Where link() is refused, the rename that must never replace used to check the name and then
// rename: programs leaving a mark at the same moment each found no mark, and each replaced the
// one before, so each believed the run was its own. Now exactly one of them makes the name; the
// others are refused, and the mark is the one that won, whole.
TEST_P(RenameWithoutHardLinks, NeverReplacesEvenWhenManyRenameAtOnce) {
    MOUNT_SHARE(share, {GetParam().option});
    constexpr int kPrograms = 8;
    for (int round = 0; round < 10; ++round) {
        const std::string target = "mark" + std::to_string(round);
        std::vector<int> results(kPrograms, -1);
        for (int i = 0; i < kPrograms; ++i)
            WriteBytes("from" + std::to_string(i), "program " + std::to_string(i) + "\n");
        std::barrier start(kPrograms);
        std::vector<std::thread> programs;
        for (int i = 0; i < kPrograms; ++i)
            programs.emplace_back([&, i] {
                start.arrive_and_wait();
                results[i] = RenameNoReplace("from" + std::to_string(i), target);
            });
        for (std::thread& program : programs) program.join();
        const int won = static_cast<int>(std::count(results.begin(), results.end(), 0));
        ASSERT_EQ(won, 1) << "round " << round;
        const int winner =
            static_cast<int>(std::find(results.begin(), results.end(), 0) - results.begin());
        EXPECT_EQ(ReadBytes(target), "program " + std::to_string(winner) + "\n");
        for (int i = 0; i < kPrograms; ++i) {
            if (i == winner) {
                EXPECT_FALSE(FileExists("from" + std::to_string(i))) << "the source stays";
            } else {
                EXPECT_EQ(results[i], kAccessDenied) << "program " << i;
                EXPECT_EQ(ReadBytes("from" + std::to_string(i)),
                          "program " + std::to_string(i) + "\n");
                fs::remove("from" + std::to_string(i));
            }
        }
    }
    // A link planted under the name is never written through.
    WriteBytes("from", "mine\n");
    fs::create_symlink("planted-target", "planted");
    EXPECT_EQ(RenameNoReplace("from", "planted"), kAccessDenied);
    EXPECT_FALSE(FileExists("planted-target"));
    EXPECT_EQ(ReadBytes("from"), "mine\n");
}

INSTANTIATE_TEST_SUITE_P(Share, RenameWithoutHardLinks,
                         testing::Values(LinkRefusal{"EPERM", "--link=EPERM"},
                                         LinkRefusal{"EOPNOTSUPP", "--link=EOPNOTSUPP"},
                                         LinkRefusal{"ENOSYS", "--link=ENOSYS"},
                                         // a Samba share whose folder makes no hard links, as
                                         // the kernel's SMB client reports the server's refusal
                                         LinkRefusal{"EACCES", "--link=EACCES"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where there are no hard links a mark is created first and written after: a program that reads
// it in between finds it empty or cut short. It is read again for a moment and taken whole; only
// one that stays unreadable counts as a mark that cannot be read (the run is marked all the same).
TEST(ShareWithoutHardLinks, AMarkBeingWrittenIsReadWhole) {
    MOUNT_SHARE(share, {"--missing=EACCES"});
    const std::string stem = "./.erudion-pc1-00000000000000a1";
    const std::string mark = stem + std::string(kTakenSuffix);
    const TakeoverMark spare{"spare", ".erudion-spare-00000000000000b2"};
    const std::string text = FormatMark(spare);
    struct Row {
        const char* name;
        std::string first, rest;  // the bytes there at once, and those that come 200 ms later
        std::optional<TakeoverMark> read;
    };
    for (const Row& row :
         {Row{"empty, then written", "", text, spare},
          Row{"cut short, then written", text.substr(0, 12), text.substr(12), spare},
          Row{"cut short for good", text.substr(0, 12), "", TakeoverMark{}}}) {
        SCOPED_TRACE(row.name);
        WriteBytes(mark, row.first);
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::ofstream(mark, std::ios::binary | std::ios::app) << row.rest;
        });
        EXPECT_EQ(ReadMark(stem), row.read);
        writer.join();
        fs::remove(mark);
    }
}

// The share answers an open of a name that is not there with EACCES. Every start refused with
// «Файл ключа erudion-master.key не читается: File access denied.» where there was no key file;
// recovery took a journal's missing temporary file for one it could not read. A name that is not
// there is now "not found" to every reader, and a file that is there and refused stays refused.
TEST(ShareWithoutHardLinks, AMissingFileIsToldApartFromARefusedOne) {
    MOUNT_SHARE(share, {"--missing=EACCES"});
    std::string bytes;
    char piece[64];
    EXPECT_EQ(ReadSmallFile("nothing", 100, &bytes), kFileNotFound);
    EXPECT_EQ(ReadFileFrom("nothing", 0, &bytes), kFileNotFound);
    EXPECT_EQ(ReadFileInPieces("nothing", piece, [](std::string_view) {}), kFileNotFound);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ReadMasterKeyFile(".")));
    EXPECT_TRUE(std::holds_alternative<AnswerCheck>(ChooseMasterAnswer(std::nullopt, ".")));
    EXPECT_FALSE(ReadMark("./.erudion-pc1-0000000000000001"));
    EXPECT_EQ(ReadLatestState("./.erudion-pc1-0000000000000001").temporaryError, kFileNotFound);
    // There, and no file a key could be in.
    fs::create_directory(kMasterKeyFileName);
    const auto read = ReadMasterKeyFile(".");
    ASSERT_TRUE(std::holds_alternative<MasterKeyProblem>(read));
    const std::string text = MasterKeyProblemText(std::get<MasterKeyProblem>(read));
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Файл ключа erudion-master.key не читается: File access denied.");
}

// A share refuses to replace or remove a file another program has open (a browser showing the
// board, another PC reading a journal). The program holding it is given a moment to let go; one
// that holds on longer gets the truthful error, and the old file is never lost.
TEST(ShareWithoutHardLinks, AFileHeldOpenElsewhereIsWaitedForAndNeverLost) {
    MOUNT_SHARE(share, {"--busy"});
    struct Row {
        const char* name;
        int heldMs;
        int result;
    };
    for (const Row& row :
         {Row{"let go at once", 300, 0}, Row{"held on", 6000, int{kSharingViolation}}}) {
        SCOPED_TRACE(row.name);
        for (const char* file : {"page.html", "journal", "gone"}) WriteBytes(file, "old\n");
        // Another program holds the three files open.
        const pid_t holder = Spawn({"/bin/sh", "-c",
                                    "exec 3<page.html 4<journal 5<gone; echo >held; sleep " +
                                        std::to_string(row.heldMs / 1000.0)});
        ASSERT_TRUE(WaitUntil([] { return FileExists("held"); }));
        EXPECT_EQ(WriteWholeFile("page.html", "new\n"), row.result);
        EXPECT_EQ(ReplaceFileAtomically("journal", "journal.tmp", "new\n"), row.result);
        EXPECT_EQ(RemoveFile("gone"), row.result);
        WaitFor(holder);
        const std::string page = row.result == 0 ? "new\n" : "old\n";
        EXPECT_EQ(ReadBytes("page.html"), page);
        EXPECT_EQ(ReadBytes("journal"), page);
        EXPECT_EQ(FileExists("gone"), row.result != 0);
        // The newer journal stays whole beside it when it could not replace it.
        EXPECT_EQ(Listing(), row.result == 0 ? "held;journal;page.html;"
                                             : "gone;held;journal;journal.tmp;page.html;");
        EXPECT_EQ(IoErrorText(kSharingViolation), "I/O error 32");
        for (const std::string& name : ListFolder(".")) fs::remove(name);
    }
}

// A share that takes no locks (EIO from fcntl): the journal's lock and the results file's are
// refused with the truthful error, and no lock file is left behind for every attempt (before,
// each start left sixteen of them).
TEST(ShareWithoutHardLinks, LocksRefusedAreReportedAndLeaveNoFiles) {
    MOUNT_SHARE(share, {"--locks=EIO"});
    FileLock lock;
    EXPECT_EQ(CreateLockedFile("new.lock", &lock), kWriteFault);
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(Listing(), "");
    {
        RunJournal journal(".", "pc1");
        journal.Start({kPair, "8", "27"}, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.Flush();
        EXPECT_EQ(journal.TakeFirstFailure(), std::optional<int>(kWriteFault));
    }
    EXPECT_EQ(Listing(), "");
    try {
        SaveResult({kPair, "8", "27"}, {"3", "00:10:00", "   досрочно"});
        ADD_FAILURE() << "a line saved without its lock";
    } catch (const IoFailure& e) {
        EXPECT_STREQ(e.what(), "I/O error 29");
    }
}

// A share whose locks are the server's, as an SMB share's are: a range one open has locked is
// refused to every other open, to a read as to a write, and the kernel's SMB client says
// "access denied". A school's second run and every one after it still saves its line and its
// protocol record (the protocol's records were read through a second open under the lock, and
// every save after the school's first was refused with "File access denied.").
TEST(ShareWithoutHardLinks, EverySaveOfASchoolGoesThroughWhereLocksBindOtherOpens) {
    MOUNT_SHARE(share, {"--server-locks"});
    WriteBytes("res_27.txt", "");
    {
        const std::unique_ptr<SystemFile> holder = NewSystemFile();
        ASSERT_EQ(holder->Open("res_27.txt"), 0);
        ASSERT_EQ(holder->TryLock(), 0);
        std::string text;
        EXPECT_EQ(ReadSmallFile("res_27.txt", 100, &text), kAccessDenied)
            << "the test file system does not bind its locks on other opens";
    }
    std::string lines;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const Registration who{kPair + " " + std::to_string(run), "8", "27"};
        const RunState state{"5", "00:20:0" + std::to_string(run), "   досрочно"};
        ProtocolRecord record;
        record.run = "00000000000000a" + std::to_string(run);
        record.hosts = {"pc1"};
        EXPECT_NO_THROW(SaveResult(who, state, record));
        lines += LineOf(who, state);
        EXPECT_EQ(ReadBytes("res_27.txt"), lines);
    }
    std::string protocol;
    ASSERT_EQ(ReadSmallFile("protocol_27.csv", kMaxProtocolBytes, &protocol), 0);
    for (const char* run : {"00000000000000a1", "00000000000000a2", "00000000000000a3"})
        EXPECT_TRUE(ProtocolHoldsRun(protocol, run)) << run << " in\n" << protocol;
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), '\n'), 4) << protocol;
}

// A spare PC continues a run whose PC died: several programs take it over at the same moment;
// exactly one does, the others are told which, and the run's one line is the winner's.
TEST(ShareWithoutHardLinks, OneOfManySparePcsTakesAStaleRunOver) {
    MOUNT_SHARE(share, {"--missing=EACCES", "--busy"});
    const std::string stem = KilledRun("pc1", "5");
    ASSERT_FALSE(stem.empty());
    const std::optional<JournalRecord> record = ReadLatestState("./" + stem).record;
    ASSERT_TRUE(record);
    constexpr int kSpares = 6;
    std::vector<std::unique_ptr<RunJournal>> spares;
    for (int i = 0; i < kSpares; ++i)
        spares.push_back(std::make_unique<RunJournal>(".", "spare" + std::to_string(i)));
    std::vector<TakeoverResult> results(kSpares);
    std::barrier start(kSpares);
    std::vector<std::thread> threads;
    for (int i = 0; i < kSpares; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = spares[i]->TakeOver(stem, *record);
        });
    for (std::thread& thread : threads) thread.join();
    std::vector<int> taken;
    for (int i = 0; i < kSpares; ++i)
        if (results[i].outcome == TakeoverResult::Outcome::Taken) taken.push_back(i);
    ASSERT_EQ(taken.size(), 1u);
    RunJournal& winner = *spares[taken[0]];
    const std::string own = winner.Path().substr(winner.Path().rfind('/') + 1);
    const TakeoverMark claim{"spare" + std::to_string(taken[0]),
                             own.substr(0, own.size() - kJournalSuffix.size())};
    EXPECT_EQ(ReadMark("./" + stem), claim);
    for (int i = 0; i < kSpares; ++i)
        if (i != taken[0]) {
            EXPECT_EQ(results[i].outcome, TakeoverResult::Outcome::Lost) << "spare " << i;
            EXPECT_EQ(results[i].by, claim) << "spare " << i;
        }
    // The winner leaves with the run's line; the dead PC's next start writes nothing for it.
    RunState run = record->run;
    ASSERT_TRUE(winner.BeforeSave(record->who, run));
    SaveResult(record->who, run);
    winner.Finish();
    EXPECT_EQ(RecoverJournals(".", "pc1").size(), 0u);
    EXPECT_EQ(ReadBytes("res_27.txt"), LineOf(record->who, run));
    EXPECT_EQ(Listing(), stem + std::string(kTakenSuffix) + ";res_27.txt;");
}

// A run killed with SIGKILL gets its line, marked «прервано», at the next start of its PC.
TEST(ShareWithoutHardLinks, ARunKilledGetsItsLineAtTheNextStart) {
    MOUNT_SHARE(share, {"--missing=EACCES", "--busy"});
    const std::string stem = KilledRun("pc1", "5");
    ASSERT_FALSE(stem.empty());
    const std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 1u) << Listing();
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written) << RecoveryMessage(runs);
    EXPECT_EQ(runs[0].run.CurrentStage, "5");
    EXPECT_EQ(runs[0].run.FinishNote, kNoteInterrupted);
    EXPECT_EQ(ReadBytes("res_27.txt"), LineOf(runs[0].who, runs[0].run));
    EXPECT_EQ(Listing(), "protocol_27.csv;res_27.txt;");
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "a second start writes nothing";
    EXPECT_EQ(ReadBytes("res_27.txt"), LineOf(runs[0].who, runs[0].run));
}

// A whole run on the headless backend in a program of its own, ended by SIGTERM on stage 5 while
// another program (the live board, a spare PC looking for stale runs) reads its journal: it
// writes its one line and leaves nothing else, and the standings read the line.
TEST(ShareWithoutHardLinks, ARunEndedBySigtermWritesItsLineOnce) {
    MOUNT_SHARE(share, {"--missing=EACCES", "--busy"});
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipes[0]);
        // The signal is waited for on this thread alone; the journal's writer inherits the mask.
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
        setenv("TMPDIR", share.Path().c_str(), 1);
        int code = 1;
        {
            QuizDriver d;
            d.Start(kPair, "8", "27");
            d.PassStages(1, 4, 30);
            d.quiz.Journal.Flush();
            const std::string journal = d.quiz.Journal.Path() + "\n";
            if (write(pipes[1], journal.data(), journal.size()) > 0) {
                int signal = 0;
                sigwait(&term, &signal);
                d.quiz.EndFromOutside();
                d.quiz.Journal.Flush();
                fs::copy_file("res_27.txt", "../res_27.txt");
                WriteBytes("../listing", d.dir.Listing());
                code = 0;
            }
        }
        _exit(code);
    }
    close(pipes[1]);
    std::string journal;
    char c;
    while (read(pipes[0], &c, 1) == 1 && c != '\n') journal += c;
    close(pipes[0]);
    ASSERT_FALSE(journal.empty()) << "the run never started";
    {
        // The reader holds the journal open across the end, and lets go after a moment.
        std::ifstream reader(journal);
        ASSERT_TRUE(reader);
        kill(child, SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(WaitFor(child), 0);
    EXPECT_EQ(ReadBytes("listing"), "protocol_27.csv;res_27.txt;")
        << "run files left on the way out";
    const std::string line = LineOf({kPair, "8", "27"}, {"5", "00:02:00", "   досрочно"});
    EXPECT_EQ(ReadBytes("res_27.txt"), line);
    fs::remove("listing");
    const pid_t standings = Spawn({STANDINGS, "."}, "../standings.txt");
    EXPECT_EQ(WaitFor(standings), 0);
    const std::string table = ReadBytes("../standings.txt");
    EXPECT_NE(table.find(kPair), std::string::npos) << table;
    EXPECT_NE(table.find("00:02:00"), std::string::npos) << table;
}

// Real quizzes started at the same moment in the shared folder (no key file there, no display:
// Qt's offscreen platform, with a classroom PC's desk) all start and stay up; none refuses.
// SIGTERM ends them.
constexpr std::string_view kOffscreenRaise = "This plugin does not support raise()\n";

TEST(ShareWithoutHardLinks, SeveralQuizzesStartedAtOnceAllStart) {
    MOUNT_SHARE(share, {"--missing=EACCES", "--busy"});
    fs::create_directory("../runtime");
    fs::permissions("../runtime", fs::perms::owner_all);
    setenv("QT_QPA_PLATFORM", OFFSCREEN, 1);
    setenv("XDG_RUNTIME_DIR", (fs::current_path().parent_path() / "runtime").c_str(), 1);
    constexpr int kQuizzes = 5;
    std::vector<pid_t> quizzes;
    for (int i = 0; i < kQuizzes; ++i)
        quizzes.push_back(Spawn({ERUDION}, "../quiz" + std::to_string(i) + ".log"));
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("XDG_RUNTIME_DIR");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (int i = 0; i < kQuizzes; ++i) {
        ASSERT_NE(quizzes[i], 0);
        int status = 0;
        EXPECT_EQ(waitpid(quizzes[i], &status, WNOHANG), 0)
            << "quiz " << i << " ended: " << ReadBytes("../quiz" + std::to_string(i) + ".log");
    }
    for (pid_t quiz : quizzes) kill(quiz, SIGTERM);
    for (int i = 0; i < kQuizzes; ++i) {
        WaitFor(quizzes[i]);
        // Nothing said but what Qt's offscreen platform says of a window brought to the front.
        std::string said = ReadBytes("../quiz" + std::to_string(i) + ".log");
        for (size_t at; (at = said.find(kOffscreenRaise)) != std::string::npos;)
            said.erase(at, kOffscreenRaise.size());
        EXPECT_EQ(said, "") << "quiz " << i;
    }
    EXPECT_EQ(Listing(), "") << "a start that leaves files behind";
}

}  // namespace
}  // namespace erudion::testing_support
