#pragma once
// erudion-standings --live: every 2 seconds it reads the results files and the run journals of
// a folder (and its subfolders) and writes the board page whole (a new file renamed over the
// old one, so a browser never reads half a page), until the organiser stops it; then it writes
// a last page that says the board has stopped. It never writes, locks or renames anything it
// reads: results files are only read, journals only through sys/Files.h's reads
// (which let the quiz replace them meanwhile), and never a journal's ".run.tmp", which the quiz
// writes with no sharing at all. A folder or file it cannot read never stops it: the page says
// what it could not read.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "programs/standings/Board.h"
#include "programs/standings/BoardFreeze.h"
#include "programs/standings/BoardPage.h"
#include "programs/standings/Ranking.h"
#include "programs/standings/ResultsInput.h"
#include "sys/Paths.h"

namespace erudion::standings {

inline constexpr std::chrono::milliseconds kBoardInterval{2000};
inline constexpr std::string_view kBoardFileName = "board.html";
// The competition at hand: the results files written in the last 12 hours.
inline constexpr int kBoardHours = 12;

struct LiveOptions {
    std::string Folder = ".";
    std::optional<std::string> Out;  // the page; board.html in the folder unless given
    bool Open = true;                // open the page in the default browser once
    bool Names = true;
    Selection Select;
    std::string Subtitle;  // the selection, as the page names it
    // The lines shown: those of results files written in the last `Hours` hours, or with
    // `All` every line. Every run in play is shown either way.
    int Hours = kBoardHours;
    bool All = false;
    // --freeze: the board frozen for the awards at this time of day ("10:45", its minutes),
    // by the folder's clock (BoardFreeze.h).
    std::string FreezeAt;
    std::optional<int> FreezeMinutes;
};

// The board over and over: each update reads the folder as it is now and builds the board.
// What it read of the results files is kept, so each update reads only what was added since
// the last (ResultsFollower), on threads of its own made once.
class LiveBoard {
  public:
    explicit LiveBoard(LiveOptions options);

    const std::filesystem::path& Page() const { return page_; }
    // The frozen board's file, beside the page: written once, when the board freezes.
    std::filesystem::path FrozenFile() const;

    // Reads what is new and makes the board of this moment (with --freeze, from the freeze
    // moment on, the frozen board, while the real one goes on being read). A results file not
    // written in the last LiveOptions::Hours is not opened, and a journal unwritten for longer
    // than JournalFreshness::kLost is «нет связи»: how long ago a file was written is told by the
    // clock of the machine that holds the folder (the file's modification time against that of a
    // file the board makes there for the purpose, as the quiz judges journals), so the board's own
    // clock plays no part; only where no file can be made there is its own clock used.
    Board Read(std::chrono::system_clock::time_point now);
    // What the last Read read of the results files.
    const FollowCounts& LastRead() const { return lastRead_; }
    // Writes the page of `board` through a temporary file beside it. "" or what went wrong.
    std::string Write(const Board& board, std::chrono::system_clock::time_point now,
                      bool stopped) const;

  private:
    // The folder's clock (ProbeFolder) at the moment `at` of the steady clock, when the board's
    // own read `now`; `now` where it cannot be told.
    std::chrono::system_clock::time_point FolderNow(std::chrono::system_clock::time_point now,
                                                    std::chrono::steady_clock::time_point at) const;

    LiveOptions options_;
    std::filesystem::path folder_;
    std::filesystem::path page_;
    std::string host_;
    ResultsFollower results_;
    FollowCounts lastRead_;
    std::optional<BoardFreeze> freeze_;
    mutable bool frozenSaved_ = false;
};

// Whether `out` may be the page: not a name the board reads (a results file, a journal) nor the
// master-key file, which the page would overwrite, however Windows would read the name (in any
// letter case, with dots or spaces after it). The problem in one line, or nothing.
std::optional<std::string> RefusedPageName(const std::filesystem::path& out);

// What the board says when no browser could be started for its page.
inline constexpr std::string_view kNoBrowserText =
    "браузер не запустить: откройте страницу табло в браузере сами";

// The time of day of `now` as the page and the board's window show it ("14:05:09").
std::string LocalTimeText(std::chrono::system_clock::time_point now);

// The line the board prints under the page's path: how often it updates and how it is stopped,
// in at most kTerminalWidth characters.
std::string StopLine();

// Runs the board until it is stopped; where the page is and how to stop it go to `out` (two
// lines), each new problem writing the page to `err`.
int RunLiveBoard(const LiveOptions& options, std::ostream& out, std::ostream& err);

// --reveal: once every run has ended, the awards' page from the frozen board kept beside the page
// and the folder's real results, written once in the place of the board's page and opened in
// the browser. While a run is still in play (a live journal) it writes nothing and says how many
// are; a run whose journal has gone quiet («нет связи») is revealed as it stands.
int RunReveal(const LiveOptions& options, std::ostream& out, std::ostream& err);

}  // namespace erudion::standings
