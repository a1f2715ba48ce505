/*
 * Builds the rows of a standings board from two sources: result lines of runs that are over and
 * journals of runs still kept by the quiz. MakeBoard brings both to ResultEntry, ranks them
 * together, then gives each ranked entry its row. A journal's row is prepared before the ranking,
 * because its state and clock depend on `now` and the file's time, which an entry does not carry.
 */
#include "programs/standings/Board.h"

#include <algorithm>
#include <variant>

#include "core/quiz/Clock.h"

namespace erudion::standings {

namespace {

// The stage is looked at first: a run at kStageFinished is finished whatever its ending note says.
BoardState StateOfLine(const RunRecord& run) {
    if (run.Stage == kStageFinished) return BoardState::Finished;
    switch (run.End) {
        case Ending::TimeUp:
            return BoardState::TimeUp;
        case Ending::Interrupted:
            return BoardState::Interrupted;
        case Ending::Early:
        case Ending::NotStarted:  // left before the first stage
            break;
    }
    return BoardState::Early;
}

// A journal's run, as its line would have it. Its note is the one «Выход» would write
// («досрочно» all the while a run is in play), so only the hour's note says anything.
BoardState StateOfJournal(const RunRecord& run) {
    if (run.Stage == kStageFinished) return BoardState::Finished;
    if (run.End == Ending::TimeUp) return BoardState::TimeUp;
    return BoardState::Playing;
}

// Whether `journal`'s run has written its line already: the journal is removed just after.
bool LineWritten(const JournalRecord& journal, const RunRecord& run,
                 const std::vector<ResultEntry>& lines) {
    // Without the append mark, an equal line belongs to another run, and the journal stays on the
    // board. With it, the same person, stage and seconds mean the same run, which would otherwise
    // take two rows while both files exist.
    if (!journal.appendingAt) return false;
    return std::any_of(lines.begin(), lines.end(), [&](const ResultEntry& line) {
        return line.Who == journal.who && line.Run.Stage == run.Stage &&
               line.Run.Seconds == run.Seconds;
    });
}

}  // namespace

// Fixed ASCII words for the states, apart from the Russian ones of StateText; a new state needs a
// word in both.
std::string_view StateName(BoardState state) {
    switch (state) {
        case BoardState::Playing:
            return "playing";
        case BoardState::Finished:
            return "finished";
        case BoardState::TimeUp:
            return "timeout";
        case BoardState::Early:
            return "early";
        case BoardState::Interrupted:
            return "interrupted";
        case BoardState::Lost:
            return "lost";
    }
    return "";
}

std::string_view StateText(BoardState state) {
    switch (state) {
        case BoardState::Playing:
            return "в игре";
        case BoardState::Finished:
            return "завершил";
        case BoardState::TimeUp:
            return "время истекло";
        case BoardState::Early:
            return "досрочно";
        case BoardState::Interrupted:
            return "прервано";
        case BoardState::Lost:
            return "нет связи";
    }
    return "";
}

// Rows and problems are added to what `board` already holds; nothing is cleared here.
void MakeBoard(const std::vector<ResultEntry>& lines, const std::vector<SeenJournal>& journals,
               std::chrono::system_clock::time_point now, const Selection& select, Board& board) {
    using namespace std::chrono;
    // Every run as the standings take it; a journal's entry is told from a line's by its line
    // number 0, and its Source is the journal's index.
    std::vector<ResultEntry> runs;
    runs.reserve(lines.size() + journals.size());
    for (const ResultEntry& line : lines)
        if (select.Accepts(line)) runs.push_back(line);
    // Indexed like `journals`, so an entry's Source finds its row. Journals skipped below leave a
    // default row that is not read, as no entry points to it.
    std::vector<BoardRow> inPlay(journals.size());
    for (size_t j = 0; j < journals.size(); ++j) {
        const SeenJournal& journal = journals[j];
        const RunState& texts = journal.Record.run;
        // The run's own limit, extra minutes included: it serves both the reading of the run and
        // the cap on its clock.
        const int limit = TimeLimitSeconds(journal.Record.extraMinutes);
        ParsedRun parsed = ReadRun(texts.CurrentStage, texts.RecordedTime, texts.FinishNote, limit);
        if (const LineError* error = std::get_if<LineError>(&parsed)) {
            // An unreadable journal costs only its own row: it is reported by name and the loop
            // goes on.
            board.Problems.push_back(journal.Name +
                                     ": журнал не прочитать: " + std::string(Describe(*error)));
            continue;
        }
        const RunRecord run = std::get<RunRecord>(parsed);
        ResultEntry entry{journal.Record.who, run, j, 0};
        // LineWritten gets all the lines, not just the selected ones.
        if (!select.Accepts(entry) || LineWritten(journal.Record, run, lines)) continue;

        BoardRow& row = inPlay[j];
        row.State = StateOfJournal(run);
        row.ExamEnded = journal.Record.examEnded;
        row.Seconds = run.Seconds;
        row.AwayCount = AwayCount(journal.Record);
        row.AwaySeconds = AwaySeconds(journal.Record);
        row.ExtraMinutes = journal.Record.extraMinutes;
        if (row.State == BoardState::Playing) {
            // With no readable clock in the journal, the recorded time stands in, and a negative
            // one counts as 0.
            const int journaled =
                ClockSeconds(journal.Record.clock).value_or(std::max(run.Seconds, 0));
            // A file time ahead of this clock (another machine's clock) counts as just now.
            const milliseconds age =
                std::max(duration_cast<milliseconds>(now - journal.Written), milliseconds(0));
            // After so long a silence the clock is no longer run on: the row shows the last
            // journaled time and ClockMs is left unset.
            if (age > JournalFreshness::kLost) {
                row.State = BoardState::Lost;
                row.Seconds = journaled;
            } else {
                // The time since the journal was written is added, up to the limit. With a limit
                // of 3,600 s, 600 s journaled 2,500 ms ago gives 602,500 ms, shown as 602 s; 3,599
                // s at the same age stops at 3,600,000 ms. The 64-bit type comes before the
                // multiplication, so the product is not formed in int.
                const std::int64_t clock = std::min<std::int64_t>(
                    std::int64_t(journaled) * 1000 + age.count(), limit * 1000LL);
                row.ClockMs = clock;
                row.Seconds = static_cast<int>(clock / 1000);
            }
        }
        runs.push_back(std::move(entry));
    }

    board.Rows.reserve(board.Rows.size() + runs.size());
    // The ranked entries are reached by pointer, so `runs` must stay alive and unchanged until the
    // loop ends.
    for (const RankedEntry& ranked : RankEntries(runs)) {
        const ResultEntry& entry = *ranked.Entry;
        BoardRow row;
        // This test holds only while entries from result files carry line numbers from 1 up.
        if (entry.Line == 0) {
            row = std::move(inPlay[entry.Source]);
        } else {
            row.State = StateOfLine(entry.Run);
            row.Seconds = entry.Run.Seconds;
        }
        row.Place = ranked.Place;
        row.Who = entry.Who;
        row.Stage = entry.Run.Stage;
        // Kept beside Seconds, which for a run in play comes from the clock and can be ahead of
        // the recorded time.
        row.Recorded = entry.Run.Seconds;
        board.Rows.push_back(std::move(row));
    }
}

}  // namespace erudion::standings
