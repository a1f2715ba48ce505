#pragma once
// The live board's rows: every run of the results folder, whether it has ended (its results
// line) or is still in play (its journal), in the standings' order, each with the state the
// board shows. Made from what was read and the time it was read at; reads nothing itself, so
// the same facts always make the same board.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/Journal.h"
#include "core/formats/ResultLine.h"
#include "core/quiz/RunState.h"
#include "programs/standings/Ranking.h"

namespace erudion::standings {

enum class BoardState : std::uint8_t { Playing, Finished, TimeUp, Early, Interrupted, Lost };

// "playing", "finished", "timeout", "early", "interrupted", "lost": for scripts reading the page.
std::string_view StateName(BoardState state);
// «в игре», «завершил», «время истекло», «досрочно», «прервано», «нет связи».
std::string_view StateText(BoardState state);

// One journal as read: its record, and when its file was last written by the clock of the
// machine that holds the folder (the file's modification time). That time, not the record's
// own "updated", says how old the journal is: "updated" comes from the clock of the pupil's PC
// that wrote it, and one PC whose clock is wrong (a wrong time zone corrected by hand shifts
// its UTC by hours) would otherwise show «нет связи» at once or never, and tick a wrong clock.
// The file's time comes from one clock for every journal: the file server's. The board's own
// clock need not agree with it (a PC at the projector reading the share, minutes off), so
// their ages are told against the server's clock too (MakeBoard's `now`).
struct SeenJournal {
    std::string Name;  // as the page names it when it cannot be used
    JournalRecord Record;
    std::chrono::system_clock::time_point Written;
};

struct BoardRow {
    std::size_t Place = 0;
    Registration Who;
    // The stage the run is on or ended on, 1..20; 21 when all 20 are passed; 0 when none was
    // begun.
    int Stage = 0;
    BoardState State = BoardState::Early;
    // The time shown, in seconds: the recorded time of a run that ended; the clock of a run in
    // play (at the board's time, for one whose journal is live; as last journaled, for a lost
    // one); -1 when there is none.
    int Seconds = -1;
    // For a run in play whose clock goes on: its clock at the board's time in milliseconds,
    // from which the page counts on.
    std::optional<std::int64_t> ClockMs;
    // The time the row is ranked by: the recorded time of its last stage (of a run that ended,
    // the same as Seconds); -1 when there is none. A run in play shows it beside its clock.
    int Recorded = -1;
    // For a run in play: how many times it was away from the quiz and for how many seconds in
    // all, as its journal says; 0 for a run that ended (its line keeps no such thing).
    int AwayCount = 0;
    int AwaySeconds = 0;

    // For a run in play in exam mode whose exam mode the organiser's key ended: the run's clock
    // then (JournalRecord::examEnded); empty otherwise.
    std::string ExamEnded;

    // For a run in play whose team was given extra time: the minutes. Its clock stops at the
    // hour and these (TimeLimitSeconds), and the board shows that limit («до 01:30:00»).
    int ExtraMinutes = 0;
};

// What the board says beside the state of a run whose exam mode was ended.
inline constexpr std::string_view kExamEndedText = "экзамен снят";

struct Board {
    std::vector<BoardRow> Rows;
    std::vector<std::string> Problems;  // what could not be read, one line each
};

// Adds the rows of `lines` (the results files' runs) and `journals` (the runs in play) to
// `board`, ranked as the standings rank them: by the stage reached, then by the recorded time;
// a run in play by its journaled stage and recorded time. `select` keeps one school or class.
// A run in play whose journal has gone unwritten for longer than JournalFreshness::kLost by `now`
// (the clock of the machine that holds the folder, the one that stamped the journals' times) is
// shown as lost. A journal whose run cannot be read adds a problem instead of a row. A journal
// whose run has just written its line (the journal's mark of the append, and a line with its
// registration, stage and time) is left out: the line stands for it.
void MakeBoard(const std::vector<ResultEntry>& lines, const std::vector<SeenJournal>& journals,
               std::chrono::system_clock::time_point now, const Selection& select, Board& board);

}  // namespace erudion::standings
