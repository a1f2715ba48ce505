// Recovery at start-up: a dead run's journal becomes the line the run would have written, with
// "   прервано"; live runs, other computers' runs and unreadable journals are left as they are;
// and no crash at any step makes a second line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestSystem.h"
#include "core/quiz/Texts.h"
#include "store/Recovery.h"
#include "store/ResultsFile.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

using testsupport::ExpectedCp1251;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

std::string Line(const std::string& utf8) { return ExpectedCp1251(utf8) + "\r\n"; }

// The names in the working directory, sorted, as ScratchDir::Listing gives them.
std::string Listing() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(testsupport::Utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names) out += name + ";";
    return out;
}

const Registration kWho{"Петров Илья, Орлова Вера", "8", "27"};
const std::string kInterruptedAt5 =
    "Петров Илья, Орлова Вера  8  27  Этап №5  Время:00:12:30   прервано";

class Recovery : public ::testing::Test {
  protected:
    testsupport::ScratchDir dir;

    // A run of `host` with the identifier `id` that reached stage 5 at 00:12:30 and then died
    // (its lock is free).
    void DeadRun(const std::string& host, std::uint64_t id) {
        RunJournal journal(".", host, [id] { return id; });
        journal.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.Update({"5", "00:12:30", "   досрочно"}, "00:12:30");
    }
    // The journal's name for a run identifier as it is written in the name: RunIdText of a
    // run's number, or a short decimal one (as a process id would be).
    std::string Journal(const std::string& host, const std::string& id) const {
        return JournalStem(host, id) + ".run";
    }
};

TEST_F(Recovery, WritesTheLineTheRunWouldHaveWrittenAndRemovesTheJournal) {
    DeadRun("pc1", 101);
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written);
    EXPECT_EQ(runs[0].who, kWho);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
    EXPECT_EQ(RecoveryMessage(runs),
              "Записан результат прерванного прохождения с пометкой «прервано»:\n"
              "Петров Илья, Орлова Вера, класс 8, школа 27: этап 5, время 00:12:30 "
              "(res_27.txt).");
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "a second start finds nothing";
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
}

TEST_F(Recovery, LeavesLiveRunsAndOtherComputersAlone) {
    RunJournal live(".", "pc1", [] { return 102; });
    live.Start(kWho, {"3", "00:05:00", "   досрочно"}, "00:05:00");
    live.Flush();
    DeadRun("pc2", 101);    // another PC sharing the folder: maybe alive there
    DeadRun("pc1-2", 101);  // a host whose name only starts like ours
    DeadRun("pc", 101);     // and one whose name is the start of ours
    const std::string before = dir.Listing();
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty());
    EXPECT_EQ(dir.Listing(), before);
    EXPECT_EQ(RecoveryMessage({}), "");
}

TEST_F(Recovery, KeepsAnUnreadableJournalAsBroken) {
    WriteBytes(Journal("pc1", "103"), "erudion-journal 1\nnames=Петров\n");  // cut short
    WriteBytes(Journal("pc1", "104"), "");
    WriteBytes(Journal("pc1", "104") + ".broken", "an earlier one");
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Broken);
    EXPECT_EQ(runs[0].keptAs, ".erudion-pc1-103.run.broken");
    EXPECT_EQ(runs[1].keptAs, ".erudion-pc1-104.run.2.broken");
    EXPECT_EQ(ReadBytes(".erudion-pc1-103.run.broken"), "erudion-journal 1\nnames=Петров\n");
    EXPECT_EQ(dir.Listing(),
              ".erudion-pc1-103.run.broken;.erudion-pc1-104.run.2.broken;"
              ".erudion-pc1-104.run.broken;");
    EXPECT_NE(RecoveryMessage(runs).find("Файл .erudion-pc1-103.run не читается; он сохранён как "
                                         ".erudion-pc1-103.run.broken."),
              std::string::npos);
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "reported once, never deleted";
}

// Under a journal's or its temporary file's name, what no run writes: a folder, or a file larger
// than any journal (a sparse one of 8 GB: it takes no disk space, and read whole it ended every
// start in std::bad_alloc). Each is set aside unread, reported as a journal that cannot be
// read, and never deleted; a whole journal beside it is recovered all the same. Bounded: the
// start neither waits nor takes the memory.
TEST_F(Recovery, SetsAsideWhatIsNoJournalUnderARunFilesName) {
    const std::string journal = ".erudion-pc1-201.run", temp = journal + ".tmp";
    auto folder = [](const std::string& name) { std::filesystem::create_directory(name); };
    auto eightGigabytes = [](const std::string& name) {
        ASSERT_TRUE(testsupport::MakeSparseFile(name, std::uint64_t{8} << 30));
    };
    struct Row {
        const char* name;
        std::string file;  // the name it takes
        std::function<void(const std::string&)> make;
        bool journalBeside;  // a whole journal of the same run beside it
    };
    for (const Row& row : {
             Row{"a folder named like the journal", journal, folder, false},
             Row{"a folder named like its temporary file", temp, folder, true},
             Row{"a journal of 8 GB", journal, eightGigabytes, false},
             Row{"a temporary file of 8 GB", temp, eightGigabytes, true},
         }) {
        SCOPED_TRACE(row.name);
        if (row.journalBeside)
            WriteBytes(journal, FormatJournal({kWho,
                                               {"5", "00:12:30", "   досрочно"},
                                               "00:12:40",
                                               "2026-12-15T09:20:00Z",
                                               std::nullopt}));
        row.make(row.file);
        testsupport::Bounded([&] {
            std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
            ASSERT_EQ(runs.size(), row.journalBeside ? 2u : 1u);
            EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Broken);
            EXPECT_EQ(runs[0].journal, row.file);
            EXPECT_EQ(runs[0].keptAs, row.file + ".broken");
            EXPECT_NE(
                RecoveryMessage(runs).find("Файл " + row.file + " не читается; он сохранён как " +
                                           row.file + ".broken."),
                std::string::npos)
                << RecoveryMessage(runs);
            if (row.journalBeside) {
                EXPECT_EQ(runs[1].outcome, RecoveredRun::Outcome::Written);
            }
            EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "reported once";
        });
        EXPECT_EQ(dir.Listing(),
                  row.file + ".broken;" + (row.journalBeside ? "protocol_27.csv;res_27.txt;" : ""));
        if (row.journalBeside) {
            EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
        }
        for (const auto& entry : std::filesystem::directory_iterator("."))
            std::filesystem::remove_all(entry.path());
    }
}

// The size limit itself: a whole journal of exactly kMaxJournalBytes (a name of megabytes pasted
// into a box) is recovered; one byte more is no journal.
TEST_F(Recovery, AJournalOfTheLargestSizeIsReadOneByteMoreIsSetAside) {
    for (const std::uint64_t size : {kMaxJournalBytes, kMaxJournalBytes + 1}) {
        SCOPED_TRACE(size);
        JournalRecord record{{"", "8", "27"},
                             {"5", "00:12:30", "   досрочно"},
                             "00:12:40",
                             "2026-12-15T09:20:00Z",
                             std::nullopt};
        record.who.Names.assign(size - FormatJournal(record).size(), 'x');
        ASSERT_EQ(FormatJournal(record).size(), size);
        WriteBytes(".erudion-pc1-204.run", FormatJournal(record));
        std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
        ASSERT_EQ(runs.size(), 1u);
        const bool fits = size == kMaxJournalBytes;
        EXPECT_EQ(runs[0].outcome,
                  fits ? RecoveredRun::Outcome::Written : RecoveredRun::Outcome::Broken);
        EXPECT_EQ(dir.Listing(),
                  fits ? "protocol_27.csv;res_27.txt;" : ".erudion-pc1-204.run.broken;");
        std::filesystem::remove("res_27.txt");
        std::filesystem::remove("protocol_27.csv");
        std::filesystem::remove(".erudion-pc1-204.run.broken");
    }
}

// A folder under a lock's name (no run makes one): the journal cannot be locked, so it is
// neither recovered nor touched, and the start says which file and why. Once the folder is
// gone, the next start writes the line.
TEST_F(Recovery, ALockThatIsAFolderIsReportedAndItsJournalKept) {
    const std::string stem = ".erudion-pc1-202";
    WriteBytes(stem + ".run", FormatJournal({kWho,
                                             {"5", "00:12:30", "   досрочно"},
                                             "00:12:40",
                                             "2026-12-15T09:20:00Z",
                                             std::nullopt}));
    std::filesystem::create_directory(stem + ".lock");
    const std::string before = dir.Listing();
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::LockRefused);
    EXPECT_EQ(runs[0].error, kAccessDenied);
    EXPECT_EQ(RecoveryMessage(runs),
              "Результат прерванного прохождения из файла .erudion-pc1-202.run не записан: "
              ".erudion-pc1-202.lock, его файл блокировки, не открывается (File access denied); "
              "если .erudion-pc1-202.lock — папка, удалите её. Попытка повторится при следующем "
              "запуске.");
    EXPECT_EQ(dir.Listing(), before);
    std::filesystem::remove(stem + ".lock");
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

TEST_F(Recovery, AFailedAppendKeepsTheJournalForTheNextStart) {
    DeadRun("pc1", 105);
    std::filesystem::create_directory("res_27.txt");  // cannot be appended to, even by root
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::SaveFailed);
    EXPECT_EQ(RecoveryMessage(runs),
              "Результат прерванного прохождения (Петров Илья, Орлова Вера, класс 8, школа 27) "
              "не записан: File access denied. Попытка повторится при следующем запуске.");
    EXPECT_TRUE(std::filesystem::exists(Journal("pc1", RunIdText(105))));
    std::filesystem::remove("res_27.txt");
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
}

// A crash after the line was appended and before the journal went: the mark written before
// the append tells the next start the line is there. Rows: who appended, and what the file
// got meanwhile.
TEST_F(Recovery, NeverWritesASecondLineAfterACrashBetweenAppendAndRemoval) {
    const std::string other = Line("Сидорова Алёна  11  27  Этап №2  Время:00:01:00   досрочно");
    const std::string early = "Петров Илья, Орлова Вера  8  27  Этап №5  Время:00:12:30   досрочно";
    struct Row {
        const char* name;
        std::string note;      // the line's note as marked
        std::string before;    // the file when the mark was made
        std::string after;     // what was appended: another PC's line, then ours
        std::string expected;  // the file after recovery
        size_t reported;
    };
    for (const Row& row : {
             Row{"recovery cut short", std::string(kNoteInterrupted), other, Line(kInterruptedAt5),
                 other + Line(kInterruptedAt5), 1},
             Row{"another PC appended between", std::string(kNoteInterrupted), "",
                 other + Line(kInterruptedAt5), other + Line(kInterruptedAt5), 1},
             Row{"the run's own exit, killed after saving", std::string(kNoteEarly), other,
                 Line(early), other + Line(early), 0},
             Row{"the run's own exit, killed before saving", std::string(kNoteEarly), other, "",
                 other + Line(kInterruptedAt5), 1},
             Row{"the same line before the mark is another run's", std::string(kNoteInterrupted),
                 Line(kInterruptedAt5), "", Line(kInterruptedAt5) + Line(kInterruptedAt5), 1},
         }) {
        SCOPED_TRACE(row.name);
        JournalRecord marked{kWho,
                             {"5", "00:12:30", row.note},
                             "00:13:00",
                             "2026-12-15T09:20:00Z",
                             row.before.size()};
        WriteBytes("res_27.txt", row.before + row.after);
        WriteBytes(Journal("pc1", "106"), FormatJournal(marked));
        EXPECT_EQ(RecoverJournals(".", "pc1").size(), row.reported);
        EXPECT_EQ(ReadBytes("res_27.txt"), row.expected);
        // A record goes with a line appended now, and only then.
        const bool appended = row.expected.size() > (row.before + row.after).size();
        EXPECT_EQ(dir.Listing(), appended ? "protocol_27.csv;res_27.txt;" : "res_27.txt;");
        std::filesystem::remove("res_27.txt");
        std::filesystem::remove("protocol_27.csv");
    }
}

// A save killed while it wrote its line (kill -9 in the middle of a long write) may leave the
// line's whole text without its CR LF, or with its CR alone: that is the run's line, and the
// recovery ends it and writes nothing more. A line cut inside its text stays a piece of its own
// and the run's line follows. Rows: who was writing, what the file held when the mark was made,
// and what the killed save left after it.
TEST_F(Recovery, ALineCutJustBeforeItsLineEndIsEndedAndNothingMoreIsWritten) {
    const std::string other = Line("Сидорова Алёна  11  27  Этап №2  Время:00:01:00   досрочно");
    const std::string exitText =
        ExpectedCp1251("Петров Илья, Орлова Вера  8  27  Этап №5  Время:00:12:30   досрочно");
    const std::string recoveryText = ExpectedCp1251(kInterruptedAt5);
    const std::string piece = exitText.substr(0, 30);
    struct Row {
        const char* name;
        std::string note;      // the line's note as marked
        std::string before;    // the file when the mark was made
        std::string left;      // what the killed save left after it
        std::string expected;  // the file after recovery
        size_t reported;
    };
    for (const Row& row : {
             Row{"the exit's text without CR LF", std::string(kNoteEarly), other, exitText,
                 other + exitText + "\r\n", 0},
             Row{"the exit's text and its CR", std::string(kNoteEarly), other, exitText + "\r",
                 other + exitText + "\r\n", 0},
             Row{"the exit's text in a file that was empty", std::string(kNoteEarly), "", exitText,
                 exitText + "\r\n", 0},
             Row{"the exit's text after the line end it gave an unfinished line",
                 std::string(kNoteEarly), "unfinished", "\r\n" + exitText,
                 "unfinished\r\n" + exitText + "\r\n", 0},
             Row{"a recovery's text without CR LF", std::string(kNoteInterrupted), other,
                 recoveryText, other + recoveryText + "\r\n", 1},
             Row{"the exit's whole line", std::string(kNoteEarly), other, exitText + "\r\n",
                 other + exitText + "\r\n", 0},
             Row{"cut inside the text", std::string(kNoteEarly), other, piece,
                 other + piece + "\r\n" + Line(kInterruptedAt5), 1},
             Row{"cut inside the last character", std::string(kNoteEarly), other,
                 exitText.substr(0, exitText.size() - 1),
                 other + exitText.substr(0, exitText.size() - 1) + "\r\n" + Line(kInterruptedAt5),
                 1},
         }) {
        SCOPED_TRACE(row.name);
        JournalRecord marked{kWho,
                             {"5", "00:12:30", row.note},
                             "00:13:00",
                             "2026-12-15T09:20:00Z",
                             row.before.size()};
        WriteBytes("res_27.txt", row.before + row.left);
        WriteBytes(Journal("pc1", "131"), FormatJournal(marked));
        EXPECT_EQ(RecoverJournals(".", "pc1").size(), row.reported);
        EXPECT_EQ(ReadBytes("res_27.txt"), row.expected);
        // A record goes with a whole line appended now (not with a line end alone), and only then.
        const bool appended = row.expected.size() > (row.before + row.left).size() + 2;
        EXPECT_EQ(dir.Listing(), appended ? "protocol_27.csv;res_27.txt;" : "res_27.txt;");
        EXPECT_TRUE(RecoverJournals(".", "pc1").empty());
        EXPECT_EQ(ReadBytes("res_27.txt"), row.expected) << "a second start writes nothing";
        std::filesystem::remove("res_27.txt");
        std::filesystem::remove("protocol_27.csv");
    }
}

// A journal whose school number cannot name a file (edited by hand, say)
// would fail at every start: its line goes to the file of the number with each refused
// character as "_", the line carries that number (so the standings rank it with its file), and
// the message says which file and why.
TEST_F(Recovery, ASchoolNumberThatCannotNameAFileIsWrittenAsOneThatCan) {
    for (const std::string school : {"2/7", "2?7"}) {
        SCOPED_TRACE(school);
        Registration who = kWho;
        who.School = school;
        WriteBytes(Journal("pc1", "132"), FormatJournal({who,
                                                         {"5", "00:12:30", "   досрочно"},
                                                         "00:12:40",
                                                         "2026-12-15T09:20:00Z",
                                                         std::nullopt}));
        std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written);
        EXPECT_EQ(runs[0].who, who);
        EXPECT_EQ(ReadBytes("res_2_7.txt"),
                  Line("Петров Илья, Орлова Вера  8  2_7  Этап №5  Время:00:12:30   прервано"));
        EXPECT_EQ(dir.Listing(), "protocol_2_7.csv;res_2_7.txt;");
        EXPECT_EQ(RecoveryMessage(runs),
                  "Записан результат прерванного прохождения с пометкой «прервано»:\n"
                  "Петров Илья, Орлова Вера, класс 8, школа " +
                      school + ": этап 5, время 00:12:30 (res_2_7.txt; номер школы «" + school +
                      "» не может быть именем файла, в строке он записан как «2_7»).");
        EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "a second start finds nothing";
        std::filesystem::remove("res_2_7.txt");
    }
}

// A number longer than any file name is cut at its end to the longest that names one here.
TEST_F(Recovery, ASchoolNumberTooLongForAnyNameIsCutToOneThatFits) {
    Registration who = kWho;
    who.School = std::string(300, '7');
    WriteBytes(Journal("pc1", "133"), FormatJournal({who,
                                                     {"5", "00:12:30", "   досрочно"},
                                                     "00:12:40",
                                                     "2026-12-15T09:20:00Z",
                                                     std::nullopt}));
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written);
    const std::string school = runs[0].school;
    EXPECT_GT(school.size(), 100u);
    EXPECT_EQ(school, std::string(school.size(), '7'));
    EXPECT_EQ(CheckSchoolNumber(school + "7"), kInvalidFilename) << "the longest that fits";
    EXPECT_EQ(dir.Listing(), "res_" + school + ".txt;");
    EXPECT_EQ(ReadBytes("res_" + school + ".txt"), Line("Петров Илья, Орлова Вера  8  " + school +
                                                        "  Этап №5  Время:00:12:30   прервано"));
}

// A power cut while the next state was being written leaves the journal as it was and some
// first part of the temporary file beside it: the last complete state is recovered.
TEST_F(Recovery, APowerCutWhileWritingRecoversTheLastCompleteState) {
    JournalRecord at5{
        kWho, {"5", "00:12:30", "   досрочно"}, "00:12:40", "2026-12-15T09:20:00Z", std::nullopt};
    JournalRecord at6 = at5;
    at6.run = {"6", "00:14:00", "   досрочно"};
    const std::string next = FormatJournal(at6);
    for (size_t cut = 0; cut < next.size(); cut += 7) {
        SCOPED_TRACE("temporary file cut at byte " + std::to_string(cut));
        WriteBytes(Journal("pc1", "107"), FormatJournal(at5));
        WriteBytes(Journal("pc1", "107") + ".tmp", next.substr(0, cut));
        WriteBytes(JournalStem("pc1", "107") + ".lock", "");
        EXPECT_EQ(RecoverJournals(".", "pc1").size(), 1u);
        EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
        EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
        std::filesystem::remove("res_27.txt");
    }
}

// A whole temporary file is a state whose rename did not happen: a power cut just before it, or
// (on Windows) the journal held open by another program meanwhile. It is newer than the journal.
TEST_F(Recovery, AWholeTemporaryFileIsTheLatestState) {
    JournalRecord at5{
        kWho, {"5", "00:12:30", "   досрочно"}, "00:12:40", "2026-12-15T09:20:00Z", std::nullopt};
    JournalRecord at6 = at5;
    at6.run = {"6", "00:14:00", "   досрочно"};
    JournalRecord exit6 = at6;  // the exit's mark: the line is about to be appended
    exit6.appendingAt = 0;
    const std::string interruptedAt6 =
        Line("Петров Илья, Орлова Вера  8  27  Этап №6  Время:00:14:00   прервано");
    const std::string exitLine6 =
        Line("Петров Илья, Орлова Вера  8  27  Этап №6  Время:00:14:00   досрочно");
    struct Row {
        const char* name;
        std::optional<std::string> journal;
        std::string temp;
        std::string before;    // the results file
        std::string expected;  // the results file after recovery
    };
    for (const Row& row : {
             Row{"newer than the journal", FormatJournal(at5), FormatJournal(at6), "",
                 interruptedAt6},
             Row{"the first state, never renamed", std::nullopt, FormatJournal(at6), "",
                 interruptedAt6},
             Row{"the exit's mark, with the line written", FormatJournal(at6), FormatJournal(exit6),
                 exitLine6, exitLine6},
             Row{"the exit's mark, killed before the line", FormatJournal(at6),
                 FormatJournal(exit6), "", interruptedAt6},
             Row{"beside a journal that cannot be read", "erudion-jou", FormatJournal(at6), "",
                 interruptedAt6},
         }) {
        SCOPED_TRACE(row.name);
        if (row.journal) WriteBytes(Journal("pc1", "112"), *row.journal);
        WriteBytes(Journal("pc1", "112") + ".tmp", row.temp);
        if (!row.before.empty()) WriteBytes("res_27.txt", row.before);
        RecoverJournals(".", "pc1");
        EXPECT_EQ(ReadBytes("res_27.txt"), row.expected);
        // A record goes with a line appended now, and only then.
        const bool appended = row.expected.size() > row.before.size();
        EXPECT_EQ(dir.Listing(), appended ? "protocol_27.csv;res_27.txt;" : "res_27.txt;");
        std::filesystem::remove("res_27.txt");
        std::filesystem::remove("protocol_27.csv");
    }
}

// A run's names are created exclusively: a new run whose drawn identifier names another run's
// files (two PCs cloned from one image share a host name) draws another and touches none of
// them. Here the other run is a dead one whose line could not be written at this start, its
// latest state in a whole temporary file, and then a live one.
TEST_F(Recovery, ANewRunNeverTakesTheNamesOfAnotherRun) {
    DeadRun("pc1", 110);
    JournalRecord at6{
        kWho, {"6", "00:14:00", "   досрочно"}, "00:14:00", "2026-12-15T09:20:00Z", std::nullopt};
    WriteBytes(Journal("pc1", RunIdText(110)) + ".tmp", FormatJournal(at6));
    std::filesystem::create_directory("res_27.txt");  // the recovery at this start fails
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    std::filesystem::remove("res_27.txt");
    const std::string dead = ReadBytes(Journal("pc1", RunIdText(110)));
    const std::string deadFiles = dir.Listing();
    const std::string stem111 = JournalStem("pc1", RunIdText(111));
    {
        RunJournal again(".", "pc1", [n = std::uint64_t{110}]() mutable { return n++; });
        again.Start({"Сидорова Алёна", "11", "27"}, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        again.Update({"2", "00:01:00", "   досрочно"}, "00:01:00");
        again.Flush();
        EXPECT_EQ(again.LastError(), 0);
        EXPECT_EQ(dir.Listing(), deadFiles + stem111 + ".lock;" + stem111 + ".run;");
        EXPECT_EQ(ReadBytes(Journal("pc1", RunIdText(110))), dead);

        RunJournal third(".", "pc1", [n = std::uint64_t{111}]() mutable { return n++; });
        third.Start(kWho, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        third.Flush();
        EXPECT_EQ(third.LastError(), 0);
        EXPECT_EQ(std::filesystem::path(third.Path()).filename(),
                  JournalStem("pc1", RunIdText(112)) + ".run")
            << "the live run's identifier is drawn again: another one";
        third.Finish();

        EXPECT_EQ(RecoverJournals(".", "pc1").size(), 1u) << "the dead one; the new one is alive";
        EXPECT_EQ(ReadBytes("res_27.txt"),
                  Line("Петров Илья, Орлова Вера  8  27  Этап №6  Время:00:14:00   прервано"));
    }
    // The new run dies too: its own journal is recovered as well, and nothing twice.
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"),
              Line("Петров Илья, Орлова Вера  8  27  Этап №6  Время:00:14:00   прервано") +
                  Line("Сидорова Алёна  11  27  Этап №2  Время:00:01:00   прервано"));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// Journals whose run id is a decimal number, as a process id would name a run
// (".erudion-<host>-<pid>.run", ".erudion-<host>-<pid>.<n>.run"): each is recovered.
TEST_F(Recovery, JournalsNamedByADecimalRunIdAreRecovered) {
    const std::vector<std::string> names = {".erudion-pc1-111.run", ".erudion-pc1-111.1.run",
                                            ".erudion-pc1-111.2.run", ".erudion-pc1-4242.run"};
    for (size_t n = 0; n < names.size(); ++n)
        WriteBytes(names[n], FormatJournal({kWho,
                                            {std::to_string(n + 4), "00:12:30", "   досрочно"},
                                            "00:13:00",
                                            "2026-12-15T09:20:00Z",
                                            std::nullopt}));
    WriteBytes(".erudion-pc1-111.lock", "");
    std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
    ASSERT_EQ(runs.size(), names.size());
    for (const RecoveredRun& run : runs) EXPECT_EQ(run.outcome, RecoveredRun::Outcome::Written);
    std::string lines;
    for (const char* stage : {"4", "5", "6", "7"})
        lines += Line("Петров Илья, Орлова Вера  8  27  Этап №" + std::string(stage) +
                      "  Время:00:12:30   прервано");
    EXPECT_EQ(ReadBytes("res_27.txt"), lines);
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// A run going on in another program is left alone while that program lives; once it is killed
// (nothing of it runs after that), the system frees its lock and the next start writes its line.
TEST_F(Recovery, ARunInAnotherProgramIsLeftAloneUntilThatProgramIsKilled) {
    testsupport::OtherProgram run("erudion-test-run-until-killed", {"pc1", "5"});
    ASSERT_TRUE(run.Started());
    // Its journal: the one ".run" file it makes.
    auto journal = [] {
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().extension() == ".run") return entry.path();
        return std::filesystem::path();
    };
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        std::optional<JournalRecord> record = ParseJournal(ReadBytes(journal()));
        return record && record->run.CurrentStage == "5";
    }));
    const std::string before = dir.Listing();
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty()) << "its lock is held";
    EXPECT_EQ(dir.Listing(), before);
    run.Kill();
    // Windows frees a killed program's locks soon after it is gone, not always at once.
    std::vector<RecoveredRun> runs;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
        runs = RecoverJournals(".", "pc1");
        return !runs.empty();
    }));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::Written);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// A dead run's journal in a folder that cannot be written now: nothing can be marked or
// written, which is said, and the journal waits as it was for a start that can.
TEST_F(Recovery, ADeadRunInAFolderThatCannotBeWrittenWaitsForAStartThatCan) {
    DeadRun("pc1", 121);
    const std::string journal = ReadBytes(Journal("pc1", RunIdText(121)));
    const std::string before = dir.Listing();
    {
        testsupport::ReadOnlyFolder readOnly(dir.Path());
        if (!readOnly.Binds()) GTEST_SKIP() << testsupport::kRunAsAUser;
        std::vector<RecoveredRun> runs = RecoverJournals(".", "pc1");
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].outcome, RecoveredRun::Outcome::SaveFailed);
        EXPECT_EQ(runs[0].error, kAccessDenied);
        EXPECT_EQ(ReadBytes(Journal("pc1", RunIdText(121))), journal);
        EXPECT_EQ(dir.Listing(), before);
    }
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
    EXPECT_EQ(dir.Listing(), "protocol_27.csv;res_27.txt;");
}

// A results folder named in Russian (as teachers name them): every journal file is found by its
// name, on Windows through UTF-16.
TEST_F(Recovery, InAFolderNamedInRussian) {
    const std::filesystem::path folder = dir.Path() / std::filesystem::path(u8"Эрудион 8 Б");
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    DeadRun("pc1", 122);
    const std::string stem = JournalStem("pc1", RunIdText(122));
    EXPECT_EQ(Listing(), stem + ".lock;" + stem + ".run;");
    ASSERT_EQ(RecoverJournals(".", "pc1").size(), 1u);
    EXPECT_EQ(ReadBytes("res_27.txt"), Line(kInterruptedAt5));
    EXPECT_EQ(Listing(), "protocol_27.csv;res_27.txt;");
    std::filesystem::current_path(dir.Path());
}

TEST_F(Recovery, ClearsLeftoversOfRunsWhoseJournalIsGone) {
    WriteBytes(JournalStem("pc1", "108") + ".lock", "");
    WriteBytes(Journal("pc1", "109") + ".tmp", "erudion-jo");
    EXPECT_TRUE(RecoverJournals(".", "pc1").empty());
    EXPECT_EQ(dir.Listing(), "");
}

}  // namespace
}  // namespace erudion
