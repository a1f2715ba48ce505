#pragma once
// The board frozen for the awards (--freeze HH:MM): from that moment, by the clock of the
// machine that holds the folder, the board shows every run as it stood then while it goes on
// reading the real state; the frozen board is kept beside the page (board-frozen.txt), so that
// after the last run has ended --reveal can show it again and open the real results one team
// at a time. This unit owns that file's text: written and read back here only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/standings/Board.h"

namespace erudion::standings {

inline constexpr std::string_view kFrozenFileName = "board-frozen.txt";

// The minutes of the day of "HH:MM" (00:00 to 23:59), or nothing.
std::optional<int> FreezeMinutesOf(std::string_view text);

// The moment (seconds since 1970) at `minutes` of a day by this computer's time zone: the one
// nearest `start`, within 12 hours before or after it. A board started after the freeze time of
// the competition's day (started again, say) is frozen at once; one started in the evening before
// a morning freeze time is not.
std::int64_t FreezeMoment(int minutes, std::int64_t start);

// Takes each board read and says what to show: the board read, until the freeze moment; from
// then on the last board read before it (the first read, when none was), its clocks stopped at
// the moment, and only its list of what could not be read kept up to date.
class BoardFreeze {
  public:
    explicit BoardFreeze(std::int64_t moment) : moment_(moment) {}

    // `real` as read at `folderNow` (seconds since 1970, the folder's clock). Whether it is
    // frozen from now on; then Frozen() is the board to show.
    bool Take(const Board& real, std::int64_t folderNow);
    bool IsFrozen() const { return frozen_; }
    const Board& Frozen() const { return shown_; }

  private:
    std::int64_t moment_;
    bool frozen_ = false;
    bool read_ = false;  // a board was read before the moment
    std::int64_t readAt_ = 0;
    Board shown_;  // the last board before the moment; the frozen board from it
};

// The frozen board's file: the time it was frozen at ("10:45") and its rows.
struct FrozenBoard {
    std::string At;
    std::vector<BoardRow> Rows;
};
std::string FrozenBoardText(const FrozenBoard& frozen);
// Nothing when `text` is not such a file, or not a whole one.
std::optional<FrozenBoard> ParseFrozenBoard(std::string_view text);

// The rows of the awards' page: each frozen row with the real row of its team (the same names,
// class and school; a team with several runs, its runs in order), then the real rows that were
// not on the frozen board (runs begun after the freeze). A frozen row whose run is on the real
// board no more keeps its frozen result.
struct RevealRow {
    std::optional<BoardRow> Frozen;
    BoardRow Real;
    std::size_t RealOrder = 0;  // its place in the real board's order, which breaks a tie
};
std::vector<RevealRow> MatchReveal(const std::vector<BoardRow>& frozen, const Board& real);

}  // namespace erudion::standings
