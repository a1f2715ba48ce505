#pragma once
// Start-up recovery of runs that ended without their results line: every journal of THIS
// computer in the results folder whose lock can be taken (its run is dead) gets the line the run
// would have written, with its journaled stage and time and the note "   прервано", appended to
// its school's results file; then the journal goes. A journal whose lock is held belongs to a
// live run and is left alone; another computer's journals are never touched (their runs may be
// alive on that PC). A journal that cannot be read is renamed with ".broken" and reported,
// never deleted. A whole temporary file beside a journal is that run's latest state (the rename
// that was to make it the journal did not happen); one cut short is nothing. Anything under a
// journal's or a temporary file's name that is not a regular file (a folder, a FIFO, a device),
// or is larger than any journal, is never waited on nor read whole: it is set aside and
// reported as a journal that cannot be read. A lock that cannot be opened (a folder under its
// name) leaves its journal as it is, and is reported.
//
// Safe to repeat at any point: before appending, the journal is rewritten (atomically) with the
// results file's size at that moment; a recovery that finds such a mark looks for the line at or
// after that offset and appends it only if it is not there. So a crash between the append and
// the removal never yields a second line. The same mark, set by a run's own exit, keeps a run
// killed just after saving from getting an "прервано" line as well. A save killed after the
// line's whole text and before its CR LF (a long line, written in pieces) left the line all but
// its end: the end is added, and nothing more.
//
// A journal whose school number cannot name a file (edited by hand, say) has its line written
// with the number SavableSchoolNumber makes of it, to the file that number names; otherwise no
// start could ever write it.
//
// A run that another PC's program has taken over (the mark under its names, RunJournal.h, names
// another journal) gets no line here, and its journal is left to that program, which removes it;
// only a journal rewritten after that program ended (nothing of its run left) goes here. The mark
// stays. A journal left by
// a takeover that never got its mark (the program died in between) is removed too: the run is
// still its own PC's. Before a line is appended the run is claimed with a mark of its own, so a
// program elsewhere that takes the run over at that moment and this recovery never both go on;
// the mark goes once the journal has.
//
// It neither shows nor decides anything about messages beyond building their text.
#include <string>
#include <vector>

#include "core/quiz/RunState.h"

namespace erudion {

struct RecoveredRun {
    enum class Outcome {
        Written,      // the line has been appended now
        Broken,       // unreadable; kept under `keptAs`
        SaveFailed,   // the line could not be appended (`error`); the journal stays for next time
        LockRefused,  // the journal's lock file could not be opened (`error`); it stays as it is
        TakenOver,    // continued on the PC `takenBy`; no line here, the journal left to it
    };
    Outcome outcome = Outcome::Written;
    std::string journal;  // the journal's file name
    Registration who;     // as the journal has it
    RunState run;         // as the line has (or would have) it
    // The school number the line carries and its file is named by: who.School, or, where that
    // cannot name a file, SavableSchoolNumber's (ResultsFile.h).
    std::string school;
    int error = 0;
    std::string keptAs;
    std::string takenBy;
};

struct FileLock;

// Recovers the journals of `host` in `folder`. Runs before anything else touches the folder.
std::vector<RecoveredRun> RecoverJournals(const std::string& folder, const std::string& host);
// The same, for this computer in the working directory.
std::vector<RecoveredRun> RecoverJournals();
// One run of `host` in the working directory whose lock the caller holds (`stem`: the journal's
// name without its suffix): recovered as above. The lock is released, and its file removed, when
// nothing of the run is left to do; it stays held when the line could not be written.
std::vector<RecoveredRun> RecoverHeldJournal(const std::string& stem, FileLock* lock,
                                             const std::string& host);

// One short message, in Russian, telling the organiser what was recovered; "" for nothing.
std::string RecoveryMessage(const std::vector<RecoveredRun>& runs);

}  // namespace erudion
