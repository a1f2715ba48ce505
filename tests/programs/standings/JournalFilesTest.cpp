// Which files of a results folder are run journals is one answer for every reader: recovery at
// a start, the offers to continue a run, and the live board list the same folder and find the
// same journals, and none of them takes a name that only looks like one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/formats/Journal.h"
#include "programs/standings/ResultsInput.h"
#include "store/Recovery.h"
#include "store/Resume.h"
#include "tests/support/TempDir.h"

namespace erudion::standings {
namespace {

using Names = std::set<std::string>;

JournalRecord InPlay() {
    JournalRecord record;
    record.who = {"Петров Илья", "8 Б", "27"};
    record.run = {"3", "00:05:00", "   досрочно"};
    record.clock = "00:05:10";
    record.updated = "2026-12-15T09:20:00Z";
    return record;
}

TEST(JournalFiles, RecoveryResumeAndTheBoardFindTheSameJournals) {
    testsupport::ScratchDir dir;
    const std::string journal = FormatJournal(InPlay());
    const Names thisPc = {".erudion-pc1-0123456789abcdef.run", ".erudion-pc1-4711.run",
                          ".erudion-pc1-4711.2.run"};
    const Names otherPcs = {".erudion-pc2-00000000000000a2.run",
                            ".erudion-pc.school_3-fedcba9876543210.run"};
    // Each holds a whole journal too: a reader that took the name would show it. None differs
    // from a journal's name by letter case alone (on Windows that would be the journal).
    const Names lookAlikes = {
        ".erudion-pc1-ABCDEF0123456789.run",      // upper-case hexadecimal
        ".erudion-pc1-0123456789abcdef0.run",     // a run id too long
        ".erudion-pc1-42949672950.run",           // a number too long
        ".erudion-pc1-0123456789abcde.run",       // a run id too short
        ".erudion-pc-1-1111111111111111.run",     // a '-' in the host
        ".erudion-..-2222222222222222.run",       // a host of dots
        ".erudion--3333333333333333.run",         // no host
        ".erudion-pc1-.run",                      // no run id
        ".erudion-pc1-4444444444444444.run.old",  // another file beside a journal
        ".erudion-pc1-5555555555555555.mark",     // a mark being written
        ".erudion-pc1-6666666666666666.run.broken",
        "erudion-pc1-7777777777777777.run",
        "copy of .erudion-pc1-8888888888888888.run",
    };
    for (const Names* names : {&thisPc, &otherPcs, &lookAlikes})
        for (const std::string& name : *names) testsupport::WriteBytes(name, journal);

    // The offers, this PC's and (not waiting for them to go stale) the other PCs'.
    Names offeredHere, offeredElsewhere;
    std::vector<InterruptedRun> offers = FindInterruptedRuns(".", "pc1", std::chrono::seconds(0));
    for (const InterruptedRun& run : offers)
        (run.thisPc ? offeredHere : offeredElsewhere).insert(run.stem + ".run");
    ReleaseOffers(offers);

    // The board's, of every PC.
    Names onTheBoard;
    for (const auto& path : FindResultsFiles({testsupport::Utf8(dir.Path())}).Journals)
        onTheBoard.insert(testsupport::Utf8(path.filename()));

    // Recovery's, of this PC: each gets its line.
    Names recovered;
    for (const RecoveredRun& run : RecoverJournals(".", "pc1")) {
        EXPECT_EQ(run.outcome, RecoveredRun::Outcome::Written) << run.journal;
        recovered.insert(run.journal);
    }

    EXPECT_EQ(offeredHere, thisPc);
    EXPECT_EQ(offeredElsewhere, otherPcs);
    EXPECT_EQ(recovered, thisPc);
    Names every = thisPc;
    every.insert(otherPcs.begin(), otherPcs.end());
    EXPECT_EQ(onTheBoard, every);
    // Nothing that only looks like a journal was touched.
    for (const std::string& name : lookAlikes)
        EXPECT_EQ(testsupport::ReadBytes(name), journal) << name;
}

}  // namespace
}  // namespace erudion::standings
