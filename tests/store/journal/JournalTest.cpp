// The journal's text and its writer: any registration survives the round trip, every text cut
// short is refused, and the file on disk always holds the latest state queued.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestSystem.h"
#include "store/RunJournal.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion {
namespace {

JournalRecord Sample() {
    JournalRecord r;
    r.who = {"Петров Илья, Орлова Вера", "8 Б", "27"};
    r.run = {"12", "00:41:07", "   досрочно"};
    r.clock = "00:43:10";
    r.updated = "2026-12-15T09:20:00Z";
    return r;
}

TEST(JournalText, KeepsEveryValueAsItWas) {
    struct Row {
        const char* name;
        JournalRecord record;
    };
    JournalRecord odd = Sample();
    odd.who = {"a\\nb = c\\", "line\nbreak\r", ""};
    odd.run = {"", "", ""};
    JournalRecord appending = Sample();
    appending.appendingAt = 4294967296123u;
    JournalRecord finished = Sample();
    finished.run.CurrentStage = "Эрудион завершен";
    JournalRecord ownSet = Sample();
    ownSet.riddleSet = "Осень\\2027\nвторой тур";
    ownSet.appendingAt = 77;
    JournalRecord takeover = Sample();
    takeover.host = "spare-pc";
    takeover.from = ".erudion-pc1-00000000000000aa";
    takeover.resultsBefore = 4294967296123u;
    JournalRecord oldTakeover = takeover;
    oldTakeover.resultsBefore.reset();
    JournalRecord away = ownSet;
    away.away = {{0, 1}, {125, 5}, {359999, 100000}};
    JournalRecord exam = Sample();
    exam.exam = true;
    JournalRecord examEnded = exam;
    examEnded.examEnded = "00:17:42";
    JournalRecord extra = Sample();
    extra.extraMinutes = 90;
    extra.riddleSet = "Осенний тур";
    for (const Row& row :
         {Row{"plain", Sample()}, Row{"escapes and empty values", odd},
          Row{"appending mark", appending}, Row{"completed", finished},
          Row{"a riddle set's name", ownSet},
          Row{"a take-over with the results file's size", takeover},
          Row{"a take-over without it, as older ones were", oldTakeover}, Row{"times away", away},
          Row{"in exam mode", exam}, Row{"exam mode ended by the organiser", examEnded},
          Row{"extra minutes", extra}}) {
        SCOPED_TRACE(row.name);
        const std::string text = FormatJournal(row.record);
        EXPECT_EQ(text.find('\r'), std::string::npos);
        std::optional<JournalRecord> back = ParseJournal(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, row.record);
    }
}

// A run on the built-in set leaves exactly these lines; a riddle set's name is one more line,
// before "end", which a journal without it does not need.
TEST(JournalText, TheRiddleSetsNameIsALineOfItsOwnOnlyWhenASetIsInPlay) {
    const std::string builtIn =
        "erudion-journal 1\nnames=Петров Илья, Орлова Вера\nclass=8 Б\nschool=27\nstage=12\n"
        "time=00:41:07\nnote=   досрочно\nclock=00:43:10\nupdated=2026-12-15T09:20:00Z\nend\n";
    EXPECT_EQ(FormatJournal(Sample()), builtIn);
    ASSERT_TRUE(ParseJournal(builtIn));
    EXPECT_EQ(ParseJournal(builtIn)->riddleSet, "");
    JournalRecord own = Sample();
    own.riddleSet = "Осенний тур";
    std::string withSet = builtIn;
    withSet.insert(withSet.size() - 4, "riddles=Осенний тур\n");
    EXPECT_EQ(FormatJournal(own), withSet);
}

// The times away are one line, only when there are any: each its start on the run's clock and
// its length, in seconds; the count and the total are read from them.
TEST(JournalText, TheTimesAwayAreALineOfTheirOwnOnlyWhenThereAreAny) {
    const std::string never = FormatJournal(Sample());
    EXPECT_EQ(never.find("away="), std::string::npos);
    EXPECT_EQ(AwayCount(Sample()), 0);
    EXPECT_EQ(AwaySeconds(Sample()), 0);
    JournalRecord away = Sample();
    away.away = {{75, 3}, {610, 82}};
    std::string expected = never;
    expected.insert(expected.size() - 4, "away=75+3 610+82\n");
    EXPECT_EQ(FormatJournal(away), expected);
    const std::optional<JournalRecord> back = ParseJournal(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(AwayCount(*back), 2);
    EXPECT_EQ(AwaySeconds(*back), 85);
}

// Exam mode adds its lines before "end" only when it was on, and when the organiser ended it.
TEST(JournalText, ExamModesLinesComeOnlyWhenItWasOn) {
    JournalRecord exam = Sample();
    exam.exam = true;
    exam.examEnded = "00:17:42";
    const std::string text = FormatJournal(exam);
    EXPECT_EQ(text.substr(text.find("updated=")),
              "updated=2026-12-15T09:20:00Z\nexam=1\nexam-ended=00:17:42\nend\n");
    EXPECT_EQ(FormatJournal(Sample()).find("exam"), std::string::npos);
}

// A team's extra minutes are one more line, before "end", only when it was given some: a journal
// without it (every journal of an older program) is a run of the hour alone.
TEST(JournalText, TheExtraMinutesAreALineOfTheirOwnOnlyWhenGiven) {
    JournalRecord given = Sample();
    given.extraMinutes = 30;
    std::string text = FormatJournal(Sample());
    EXPECT_EQ(text.find("extra="), std::string::npos);
    EXPECT_EQ(ParseJournal(text)->extraMinutes, 0);
    text.insert(text.size() - 4, "extra=30\n");
    EXPECT_EQ(FormatJournal(given), text);
}

// What a power cut may leave of a write: any first part of the text.
TEST(JournalText, RefusesEveryTextCutShort) {
    JournalRecord r = Sample();
    r.appendingAt = 1234;
    r.riddleSet = "Осенний тур";
    r.away = {{12, 4}, {300, 61}};
    r.exam = true;
    r.examEnded = "00:17:42";
    const std::string text = FormatJournal(r);
    for (size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_FALSE(ParseJournal(text.substr(0, cut))) << "cut at byte " << cut;
}

TEST(JournalText, RefusesAlteredTexts) {
    const std::string good = FormatJournal(Sample());
    struct Row {
        const char* name;
        std::string text;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    for (const Row& row : {
             Row{"other format", replaced("erudion-journal 1", "erudion-journal 2")},
             Row{"field missing", replaced("class=8 Б\n", "")},
             Row{"field twice", replaced("class=8 Б\n", "class=8 Б\nclass=9\n")},
             Row{"unknown field", replaced("class=8 Б\n", "class=8 Б\ncolour=red\n")},
             Row{"bad escape", replaced("class=8 Б", "class=8\\x")},
             Row{"bad offset", replaced("end\n", "appending=12a\nend\n")},
             Row{"bad size before a take-over", replaced("end\n", "before=-1\nend\n")},
             Row{"size before a take-over twice", replaced("end\n", "before=1\nbefore=2\nend\n")},
             Row{"riddle set twice", replaced("end\n", "riddles=a\nriddles=b\nend\n")},
             Row{"riddle set without a name", replaced("end\n", "riddles=\nend\n")},
             Row{"times away twice", replaced("end\n", "away=1+2\naway=5+1\nend\n")},
             Row{"times away empty", replaced("end\n", "away=\nend\n")},
             Row{"a time away of no seconds", replaced("end\n", "away=4+0\nend\n")},
             Row{"a time away without its length", replaced("end\n", "away=1+2 5\nend\n")},
             Row{"a negative time away", replaced("end\n", "away=1+-2\nend\n")},
             Row{"times away two spaces apart", replaced("end\n", "away=1+2  5+1\nend\n")},
             Row{"a time away ending in a space", replaced("end\n", "away=1+2 \nend\n")},
             Row{"a time away past any clock", replaced("end\n", "away=1234567890+1\nend\n")},
             Row{"exam mode other than 1", replaced("end\n", "exam=0\nend\n")},
             Row{"exam mode twice", replaced("end\n", "exam=1\nexam=1\nend\n")},
             Row{"exam ended without a clock", replaced("end\n", "exam-ended=\nend\n")},
             Row{"exam ended twice",
                 replaced("end\n", "exam-ended=00:01:00\nexam-ended=00:02:00\nend\n")},
             Row{"extra minutes twice", replaced("end\n", "extra=5\nextra=6\nend\n")},
             Row{"extra minutes 0", replaced("end\n", "extra=0\nend\n")},
             Row{"extra minutes 91", replaced("end\n", "extra=91\nend\n")},
             Row{"extra minutes with a leading zero", replaced("end\n", "extra=05\nend\n")},
             Row{"extra minutes negative", replaced("end\n", "extra=-5\nend\n")},
             Row{"extra minutes not a number", replaced("end\n", "extra=x\nend\n")},
             Row{"extra minutes empty", replaced("end\n", "extra=\nend\n")},
             Row{"no end line", replaced("end\n", "")},
             Row{"garbage after end", good + "x\n"},
             Row{"empty", ""},
         }) {
        EXPECT_FALSE(ParseJournal(row.text)) << row.name;
    }
}

TEST(JournalFileName, HostAndRunIdentifierNeverRunTogether) {
    EXPECT_EQ(JournalStem("pc-12", RunIdText(0x0123456789abcdef)),
              ".erudion-pc_12-0123456789abcdef");
    EXPECT_EQ(JournalStem("класс/3", RunIdText(7)), ".erudion-___________3-0000000000000007");
    EXPECT_EQ(JournalStem("", RunIdText(~std::uint64_t{0})), ".erudion-_-ffffffffffffffff");
}

// A run's latest state: the temporary file's when it is a whole journal, else the journal's;
// what is under the temporary file's name otherwise is told, never read as a state.
TEST(JournalLatestState, TheWholeTemporaryFileFirstElseTheJournal) {
    testsupport::ScratchDir dir;
    JournalRecord older = Sample(), newer = Sample();
    newer.run.CurrentStage = "13";
    const std::string stem = JournalStem("pc1", RunIdText(5));
    const std::string journal = stem + ".run", temp = stem + ".run.tmp";
    struct Row {
        const char* name;
        std::optional<std::string> journal, temp;  // nothing: no such file
        bool tooLargeTemp = false;
        std::optional<JournalRecord> state;
        bool fromTemporary = false;
        int temporaryError = 0;
    };
    const std::string whole = FormatJournal(newer);
    for (const Row& row : {
             Row{"whole temporary file", FormatJournal(older), whole, false, newer, true, 0},
             Row{"temporary file alone", std::nullopt, whole, false, newer, true, 0},
             Row{"temporary file cut short", FormatJournal(older),
                 whole.substr(0, whole.size() - 2), false, older, false, 0},
             Row{"no temporary file", FormatJournal(older), std::nullopt, false, older, false,
                 kFileNotFound},
             Row{"temporary file too large", FormatJournal(older), "", true, older, false,
                 kFileTooLarge},
             Row{"journal cut short", "erudion-journal 1\n", std::nullopt, false, std::nullopt,
                 false, kFileNotFound},
             Row{"nothing", std::nullopt, std::nullopt, false, std::nullopt, false, kFileNotFound},
         }) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(journal);
        std::filesystem::remove(temp);
        if (row.journal) testsupport::WriteBytes(journal, *row.journal);
        if (row.temp) testsupport::WriteBytes(temp, *row.temp);
        if (row.tooLargeTemp) std::filesystem::resize_file(temp, kMaxJournalBytes + 1);
        const LatestState state = ReadLatestState("./" + stem);
        EXPECT_EQ(state.record, row.state);
        EXPECT_EQ(state.fromTemporary, row.fromTemporary);
        EXPECT_EQ(state.temporaryError, row.temporaryError);
    }
}

// A writer whose every identifier is `id`.
RunIdSource Always(std::uint64_t id) {
    return [id] { return id; };
}

class JournalWriter : public ::testing::Test {
  protected:
    testsupport::ScratchDir dir;
    Registration who{"Сидорова Алёна", "11", "5"};
    const std::string stem42 = JournalStem("pc1", RunIdText(42));

    std::optional<JournalRecord> OnDisk(const RunJournal& journal) {
        return ParseJournal(testsupport::ReadBytes(journal.Path()));
    }
};

TEST_F(JournalWriter, HoldsTheLatestStateUnderItsLock) {
    RunJournal journal(".", "pc1", Always(42));
    journal.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    for (int k = 2; k <= 20; ++k)
        journal.Update({std::to_string(k), "00:0" + std::to_string(k % 10) + ":00", "   досрочно"},
                       "00:00:00");
    journal.Flush();
    std::optional<JournalRecord> record = OnDisk(journal);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->who, who);
    EXPECT_EQ(record->run.CurrentStage, "20");
    EXPECT_EQ(record->run.RecordedTime, "00:00:00");
    EXPECT_EQ(record->updated.size(), 20u);
    EXPECT_EQ(dir.Listing(), stem42 + ".lock;" + stem42 + ".run;");
    FileLock other;
    EXPECT_EQ(LockFile(journal.LockPath(), &other), 32) << "the lock is held while the run lives";
}

TEST_F(JournalWriter, TheClockAloneRewritesItEveryRefresh) {
    RunJournal journal(".", "pc1", Always(42));
    journal.Start(who, {"3", "00:05:00", "   досрочно"}, "00:05:00");
    journal.Flush();
    for (int s = 1; s < kJournalRefreshTicks; ++s) journal.Tick({"3", "00:05:00", ""}, "x");
    journal.Flush();
    EXPECT_EQ(OnDisk(journal)->clock, "00:05:00");
    journal.Tick({"3", "00:05:00", "   досрочно"}, "00:05:30");
    journal.Flush();
    EXPECT_EQ(OnDisk(journal)->clock, "00:05:30");
}

TEST_F(JournalWriter, FinishRemovesEveryFile) {
    {
        RunJournal journal(".", "pc1", Always(42));
        journal.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.BeforeSave(who, {"1", "00:00:00", "   досрочно"});
        EXPECT_EQ(OnDisk(journal)->appendingAt, 0u);
        journal.Finish();
        EXPECT_EQ(dir.Listing(), "");
    }
    EXPECT_EQ(dir.Listing(), "");
}

TEST_F(JournalWriter, AnUnfinishedJournalOutlivesItsProgramAndFreesItsLock) {
    std::string path;
    {
        RunJournal journal(".", "pc1", Always(42));
        journal.Start(who, {"7", "00:20:00", "   досрочно"}, "00:21:00");
        path = journal.LockPath();
    }
    EXPECT_EQ(dir.Listing(), stem42 + ".lock;" + stem42 + ".run;");
    FileLock lock;
    EXPECT_EQ(LockFile(path, &lock), 0);
    UnlockFile(&lock, false);
}

TEST_F(JournalWriter, WritesNothingBeforeTheStart) {
    {
        RunJournal journal(".", "pc1", Always(42));
        journal.Update({"3", "", ""}, "");
        journal.Tick({"3", "", ""}, "");
        journal.BeforeSave(who, {"0", "", ""});
        journal.Finish();
        journal.Flush();
    }
    EXPECT_EQ(dir.Listing(), "");
}

// By default the files are this computer's, with a random identifier: two runs of one process
// (as of two PCs cloned from one image whose process ids happen to be the same) never share one.
TEST_F(JournalWriter, NamedAfterThisComputerAndARandomIdentifier) {
    EXPECT_NE(HostName(), "");
    RunJournal first, second;
    first.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    second.Start(who, {"2", "00:00:00", "   досрочно"}, "00:00:00");
    first.Flush();
    second.Flush();
    EXPECT_EQ(first.LastError(), 0);
    EXPECT_EQ(second.LastError(), 0);
    const std::string prefix = JournalStem(HostName(), "");
    std::vector<std::string> stems;
    for (const RunJournal* journal : {&first, &second}) {
        const std::string name =
            testsupport::Utf8(std::filesystem::path(journal->Path()).filename());
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        const std::string id = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        EXPECT_EQ(id.size(), 16u) << name;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        stems.push_back(prefix + id);
    }
    EXPECT_NE(stems[0], stems[1]);
    std::sort(stems.begin(), stems.end());
    EXPECT_EQ(dir.Listing(),
              stems[0] + ".lock;" + stems[0] + ".run;" + stems[1] + ".lock;" + stems[1] + ".run;");
    first.Finish();
    second.Finish();
    EXPECT_EQ(dir.Listing(), "");
}

// Every name a run could take is taken (here: the writer draws only one identifier): its
// journal cannot be created, which it keeps as its first failure, told once; the names of the
// run before it are left as they were.
TEST_F(JournalWriter, WhenItsNamesAreTakenItTellsOnce) {
    RunJournal before(".", "pc1", Always(42));
    before.Start(who, {"3", "00:05:00", "   досрочно"}, "00:05:00");
    before.Flush();
    const std::string listing = dir.Listing();
    const std::string journal = testsupport::ReadBytes(before.Path());
    RunJournal second(".", "pc1", Always(42));
    EXPECT_EQ(second.TakeFirstFailure(), std::nullopt) << "nothing before the start";
    second.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    second.Flush();
    EXPECT_EQ(second.LastError(), kAccessDenied);
    EXPECT_EQ(second.TakeFirstFailure(), kAccessDenied);
    second.Update({"2", "00:01:00", "   досрочно"}, "00:01:00");
    second.Flush();
    EXPECT_EQ(second.TakeFirstFailure(), std::nullopt) << "told once";
    EXPECT_EQ(dir.Listing(), listing);
    EXPECT_EQ(testsupport::ReadBytes(before.Path()), journal);
    second.Finish();
    EXPECT_EQ(dir.Listing(), listing);
}

// Another program reading the journal (an editor, a virus scanner, a backup) just as a new
// state is written: the state still lands. Windows refuses to replace a file that is open,
// even only for reading, so there the write waits a moment for it.
TEST_F(JournalWriter, AProgramReadingTheJournalForAMomentCostsNoState) {
    RunJournal journal(".", "pc1", Always(42));
    journal.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    journal.Flush();
    std::ifstream reader(journal.Path(), std::ios::binary);
    ASSERT_TRUE(reader);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.close();
    });
    journal.Update({"2", "00:01:00", "   досрочно"}, "00:01:00");
    journal.Flush();
    closer.join();
    EXPECT_EQ(journal.LastError(), 0);
    ASSERT_TRUE(OnDisk(journal));
    EXPECT_EQ(OnDisk(journal)->run.CurrentStage, "2");
}

// A results folder that cannot be written (a share mounted read-only, a folder the teacher's
// account may only read): the run goes on without a journal, and its error is kept.
TEST_F(JournalWriter, InAFolderThatCannotBeWrittenTheRunGoesOnWithoutIt) {
    testsupport::ReadOnlyFolder readOnly(dir.Path());
    if (!readOnly.Binds()) GTEST_SKIP() << testsupport::kRunAsAUser;
    RunJournal journal(".", "pc1", Always(42));
    journal.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
    journal.Update({"2", "00:01:00", "   досрочно"}, "00:01:00");
    journal.Flush();
    EXPECT_EQ(journal.LastError(), kAccessDenied);
    journal.BeforeSave(who, {"2", "00:01:00", "   досрочно"});
    journal.Finish();
    EXPECT_EQ(dir.Listing(), "");
}

}  // namespace
}  // namespace erudion
