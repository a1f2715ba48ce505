/*
 * Writes the board as one self-contained HTML page, in two kinds that share their frame and their
 * rows. WriteBoardPage gives the live page, whose script ticks the clocks, scrolls and reloads;
 * WriteRevealPage gives the awards' page, whose script swaps frozen results for real ones on a key
 * press. Both go through WritePage, which builds the head, table and list of problems and calls
 * back for the rows, each made by AppendRow. The scripts find their data by attribute and class
 * names, so a name changed in the markup must be changed in the script and the style as well.
 */
#include "programs/standings/BoardPage.h"

#include <string_view>

#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "programs/standings/HtmlPage.h"
#include "programs/standings/Ranking.h"

namespace erudion::standings {

namespace {

// The two times of a row, each named in its heading, with what it is in the heading's title.
constexpr std::string_view kTimeHeadings =
    "<th title=\"время последнего пройденного этапа: по нему считается место\">Время этапа</th>"
    "<th title=\"часы забега, который ещё идёт\">Часы</th>";

// Sized by the screen's height (rem = 2.3 % of it): 30 rows, the heading and the title fill a
// 1920×1080 screen without scrolling, at about 25 pixels a letter. Light text on black, the
// states in colours that stay apart on a washed-out projector.
constexpr std::string_view kStyle = R"(
html { font-size: 2.3vh; background: #000; }
* { box-sizing: border-box; }
body { margin: 0; padding: 0.3rem 0.8rem; background: #000; color: #fff;
       font-family: "Segoe UI", Arial, "DejaVu Sans", sans-serif; font-size: 1rem; }
header { display: flex; align-items: baseline; gap: 1.5rem; height: 2.2rem; overflow: hidden;
         white-space: nowrap; }
h1 { font-size: 1.6rem; margin: 0; }
.updated { font-size: 1.1rem; color: #ddd; font-variant-numeric: tabular-nums; }
.selection { font-size: 1.1rem; color: #ddd; }
.notice { font-size: 1rem; color: #000; background: #fc3; padding: 0 0.4rem; }
.stopped { font-size: 1rem; color: #fff; background: #c00; padding: 0 0.4rem; font-weight: bold; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
th { font-size: 0.85rem; font-weight: normal; text-align: left; color: #ccc; height: 1.2rem;
     padding: 0 0.4rem; border-bottom: 2px solid #888; white-space: nowrap; overflow: hidden; }
td { height: 1.3rem; padding: 0 0.4rem; line-height: 1.2rem; border-bottom: 1px solid #444;
     white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
col.place { width: 3.6rem; } col.class { width: 5rem; } col.stage { width: 16.4rem; }
col.time, col.clock { width: 6.4rem; } col.state { width: 15.4rem; }
col.school { width: 14%; }
table.no-names col.school { width: auto; }
td.place { text-align: right; font-weight: bold; }
tr.place-1 td.place { color: #ffd700; } tr.place-2 td.place { color: #dfe6ee; }
tr.place-3 td.place { color: #f0a060; }
td.time, td.clock { font-variant-numeric: tabular-nums; }
td.clock { color: #9cf; }
span.limit { font-size: 0.75rem; color: #ccc; font-variant-numeric: tabular-nums; }
.bar { display: inline-block; vertical-align: middle; white-space: nowrap; }
.bar i { display: inline-block; width: 0.52rem; height: 0.8rem; margin-right: 0.1rem;
         border: 1px solid #777; vertical-align: middle; }
.bar i.p { background: #3c3; border-color: #3c3; }
.bar i.c { background: #fc0; border-color: #fc0; }
.n { display: inline-block; width: 2rem; text-align: right; vertical-align: middle;
     font-variant-numeric: tabular-nums; }
tr[data-state="playing"] td.state { color: #5f5; }
tr[data-state="finished"] td.state { color: #ffd700; font-weight: bold; }
tr[data-state="timeout"] td.state { color: #f93; }
tr[data-state="early"] td.state { color: #ccc; }
tr[data-state="interrupted"] td.state { color: #f6c; }
tr[data-state="lost"] td.state { color: #fff; background: #c00; font-weight: bold; }
.frozen { font-size: 1rem; color: #fff; background: #26c; padding: 0 0.4rem; font-weight: bold; }
tr[data-frozen="1"] td { color: #bcd; }
tr[data-hidden] { display: none; }
tr.landed td { background: #124; }
.away { color: #000; background: #ff0; font-weight: bold; padding: 0 0.3rem; margin-left: 0.4rem; }
td.state span.exam-ended { color: #000; background: #ff0; font-weight: bold; padding: 0 0.2em; }
section.problems { margin-top: 0.8rem; font-size: 0.8rem; color: #fc3; }
section.problems h2 { font-size: 0.9rem; margin: 0; }
section.problems ul { margin: 0.2rem 0; padding-left: 1.2rem; }
)";

// Ticks the clocks, reloads the page every 2 seconds keeping its scroll position, and scrolls
// rows that do not fit by itself: down slowly, a pause, back to the top, a pause. A scroll by
// hand (or by another script) stops that for 30 seconds. What it needs across a reload is kept
// in the tab's sessionStorage.
constexpr std::string_view kScript = R"(//<![CDATA[
(function () {
  var body = document.body;
  var updated = Number(body.getAttribute('data-updated'));
  var clocks = document.querySelectorAll('td[data-clock]');
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function clockText(ms) {
    var s = Math.floor(ms / 1000);
    return two(Math.floor(s / 3600)) + ':' + two(Math.floor(s / 60) % 60) + ':' + two(s % 60);
  }
  function tick() {
    var since = Math.max(0, Date.now() - updated);
    for (var i = 0; i < clocks.length; i++) {
      var limit = Number(clocks[i].getAttribute('data-limit') || 3600000);
      var ms = Math.min(limit, Number(clocks[i].getAttribute('data-clock')) + since);
      clocks[i].textContent = clockText(ms);
    }
  }
  if (clocks.length) { tick(); setInterval(tick, 200); }

  var key = 'erudion-board', state = {};
  try { state = JSON.parse(sessionStorage.getItem(key)) || {}; } catch (e) { state = {}; }
  function save() { try { sessionStorage.setItem(key, JSON.stringify(state)); } catch (e) {} }
  if ('scrollRestoration' in history) history.scrollRestoration = 'manual';
  var root = document.scrollingElement || document.documentElement;
  function go(y) { window.scrollTo(0, y); expected = window.scrollY; state.y = expected; }
  var expected = 0;
  if (state.y) go(state.y);
  var pause = 4000, at = window.scrollY;
  // Whether the page was scrolled other than by this script since it last looked; if so, the
  // scrolling by itself waits. Asked first by everything that scrolls or saves the place.
  function byHand() {
    if (Math.abs(window.scrollY - expected) <= 1) return false;
    state.handUntil = Date.now() + 30000;
    expected = at = state.y = window.scrollY;
    save();
    return true;
  }
  window.addEventListener('scroll', function () {
    if (byHand()) return;
    state.y = window.scrollY;
    save();
  });
  setInterval(function () {
    if (byHand()) return;
    var max = root.scrollHeight - window.innerHeight, now = Date.now();
    if (max <= 1 || now < (state.handUntil || 0) || now < (state.waitUntil || 0)) {
      at = window.scrollY;
      return;
    }
    if (window.scrollY >= max - 1) {
      if (state.waitUntil) { state.waitUntil = now + pause; go(0); at = 0; }
      else state.waitUntil = now + pause;
      save();
      return;
    }
    state.waitUntil = 0;
    at = Math.min(max, at + 2);
    go(Math.round(at));
  }, 50);
  setTimeout(function () {
    byHand();
    state.y = window.scrollY;
    save();
    location.reload();
  }, 2000);
})();
//]]>)";

// The awards' page: Space or → reveals the real result of the lowest row still frozen (a run
// begun after the freeze first); the rows are ranked again, each place counted anew (shared
// places as the standings share them), and the row lands at its place. When no row is frozen
// the banner goes. Nothing reloads the page.
constexpr std::string_view kRevealScript = R"(//<![CDATA[
(function () {
  var body = document.body, tbody = document.querySelector('tbody');
  var banner = document.querySelector('header .frozen');
  function rows() { return Array.prototype.slice.call(tbody.querySelectorAll('tr')); }
  function stageCell(td, stage) {
    var bar = td.querySelector('.bar'), cells = bar.querySelectorAll('i');
    for (var i = 0; i < cells.length; i++)
      cells[i].className = i + 1 < stage ? 'p' : i + 1 === stage ? 'c' : '';
    td.querySelector('.n').textContent = stage === 0 ? '—' : stage > 20 ? '✓' : stage;
  }
  function rank() {
    var list = rows().filter(function (tr) { return !tr.hasAttribute('data-hidden'); });
    list.sort(function (a, b) {
      return Number(a.getAttribute('data-key')) - Number(b.getAttribute('data-key')) ||
             Number(a.getAttribute('data-order')) - Number(b.getAttribute('data-order'));
    });
    var place = 0;
    list.forEach(function (tr, i) {
      if (i === 0 || list[i - 1].getAttribute('data-key') !== tr.getAttribute('data-key'))
        place = i + 1;
      tr.querySelector('td.place').textContent = place;
      tr.classList.remove('place-1', 'place-2', 'place-3');
      if (place <= 3) tr.classList.add('place-' + place);
      tbody.appendChild(tr);
    });
    rows().forEach(function (tr) { if (tr.hasAttribute('data-hidden')) tbody.appendChild(tr); });
  }
  function reveal() {
    var list = rows(), tr = null;
    for (var i = list.length - 1; i >= 0 && !tr; i--)
      if (list[i].hasAttribute('data-frozen')) tr = list[i];
    if (!tr) return;
    list.forEach(function (r) { r.classList.remove('landed'); });
    var real = function (name) { return tr.getAttribute('data-real-' + name); };
    tr.removeAttribute('data-frozen');
    tr.removeAttribute('data-hidden');
    tr.setAttribute('data-key', real('key'));
    tr.setAttribute('data-stage', real('stage'));
    tr.setAttribute('data-state', real('state'));
    stageCell(tr.querySelector('td.stage'), Number(real('stage')));
    tr.querySelector('td.time').textContent = real('time');
    tr.querySelector('td.clock').textContent = real('clock');
    tr.querySelector('td.state').textContent = real('state-text');
    tr.classList.add('landed');
    rank();
    if (tr.scrollIntoView) tr.scrollIntoView({block: 'nearest'});
    if (!tbody.querySelector('tr[data-frozen]')) {
      if (banner) banner.parentNode.removeChild(banner);
      body.setAttribute('data-revealed', '1');
    }
  }
  document.addEventListener('keydown', function (e) {
    if (e.key === ' ' || e.key === 'Spacebar' || e.key === 'ArrowRight' || e.key === 'Right') {
      e.preventDefault();
      reveal();
    }
  });
  rank();
})();
//]]>)";

// Draws one cell for each stage and then the number. Stage 3 gives two passed cells, one current
// and the rest empty; 0 leaves them all empty with a dash; 21 is past the last cell, so all are
// passed and a tick stands for the number. stageCell in the reveal script repeats these rules in
// the browser, so the two must change together.
void AppendStage(std::string& text, int stage) {
    text.append("<span class=\"bar\">");
    for (int cell = 1; cell <= kStageCount; ++cell) {
        if (cell < stage)
            text.append("<i class=\"p\"></i>");
        else if (cell == stage)
            text.append("<i class=\"c\"></i>");
        else
            text.append("<i></i>");
    }
    text.append("</span><span class=\"n\">");
    if (stage == 0)
        text.append("—");
    else if (stage > kStageCount)
        text.append("✓");
    else
        text.append(std::to_string(stage));
    text.append("</span>");
}

// The times a run was away from the quiz, beside its state: «⚠ 3 × 1:25», the count and the
// total in minutes and seconds.
void AppendAway(std::string& text, int count, int seconds) {
    // Only the seconds are padded: 85 gives 1:25 and 65 gives 1:05. Minutes are not carried into
    // hours, so 3700 seconds read 61:40.
    const std::string secondsText = std::to_string(seconds % 60);
    text.append("<span class=\"away\">⚠ ")
        .append(std::to_string(count))
        .append(" × ")
        .append(std::to_string(seconds / 60))
        .append(":")
        .append(secondsText.size() < 2 ? "0" : "")
        .append(secondsText)
        .append("</span>");
}

// The attributes of a row of the awards' page: its real result, to land on it when revealed.
struct RealResult {
    // Points into the caller's rows and is not owned; it has to stay valid only while AppendRow
    // runs.
    const BoardRow* Row = nullptr;
    // The key the row is sorted by until it is revealed; the script then puts the key of the real
    // result in its place.
    std::uint64_t FrozenKey = 0;
    // Parts rows whose keys are equal. It is the real board's order from the start, and revealing
    // a row does not change it.
    std::size_t Order = 0;
    bool Hidden = false;  // not on the frozen board: shown when revealed
};

// Frozen and real results get their keys from this one function, so the script can rank revealed
// and unrevealed rows together by comparing numbers. The lower key takes the higher place, and
// equal keys share one.
std::uint64_t KeyOfRow(const BoardRow& row) { return RankKey({row.Stage, row.Recorded}); }

// Zero is a time and is shown; only a negative value, the mark for none, leaves the cell empty.
std::string TimeText(int seconds) { return seconds >= 0 ? ClockText(seconds) : std::string(); }

// The clock apart from the time ranked by: of a run in play (ticking, or where a lost run's
// clock stopped).
std::string ClockCellText(const BoardRow& row) {
    // A run that ended has an empty clock cell, because its time already stands in the time
    // column. A lost run keeps the last clock it is known by.
    const bool shown = row.State == BoardState::Playing || row.State == BoardState::Lost;
    return shown ? TimeText(row.Seconds) : std::string();
}

// Writes one table row. `real` is null on the live board; on the awards' page it adds the
// attributes from which the script later replaces what the row shows. The cells must come in the
// order of the columns and headings that WritePage writes.
void AppendRow(std::string& text, const BoardRow& row, const PageOptions& options,
               const RealResult* real) {
    const std::string place = std::to_string(row.Place);
    text.append("<tr data-stage=\"")
        .append(std::to_string(row.Stage))
        .append("\" data-state=\"")
        .append(StateName(row.State))
        .append("\" data-away=\"")
        .append(std::to_string(row.AwayCount))
        .append("\" data-away-seconds=\"")
        .append(std::to_string(row.AwaySeconds))
        .append("\"");
    // Left out altogether when empty, so the presence of the attribute alone tells that exam mode
    // was ended.
    if (!row.ExamEnded.empty()) {
        text.append(" data-exam-ended=\"");
        AppendXml(text, row.ExamEnded);
        text.append("\"");
    }
    // The reveal script looks for this attribute to find what is still to be revealed, and hidden
    // rows carry it too. With FrozenAt empty no row would have it, and a key press would reveal
    // nothing.
    if (!options.FrozenAt.empty()) text.append(" data-frozen=\"1\"");
    if (real) {
        const BoardRow& to = *real->Row;
        // The script reads data-key and data-order to sort and the data-real- values to fill in
        // the row on its reveal. Times and state texts are written here ready for display, so the
        // script does not format them again.
        text.append(" data-key=\"").append(std::to_string(real->FrozenKey));
        text.append("\" data-order=\"").append(std::to_string(real->Order));
        text.append("\" data-real-key=\"").append(std::to_string(KeyOfRow(to)));
        text.append("\" data-real-stage=\"").append(std::to_string(to.Stage));
        text.append("\" data-real-state=\"").append(StateName(to.State));
        text.append("\" data-real-state-text=\"").append(StateText(to.State));
        text.append("\" data-real-time=\"").append(TimeText(to.Recorded));
        text.append("\" data-real-clock=\"").append(ClockCellText(to)).append("\"");
        // The style hides such a row, and rank() leaves it out of the count and puts it after the
        // visible rows.
        if (real->Hidden) text.append(" data-hidden=\"1\"");
    }
    // Teams sharing a place share its colour too, so more than three rows can have one of these
    // classes. On the awards' page rank() sets both the class and the number anew as soon as the
    // page loads.
    if (row.Place <= 3) text.append(" class=\"place-").append(place).append("\"");
    text.append("><td class=\"place\">").append(place).append("</td>");
    // WritePage leaves out the column and the heading under the same option. If the three did not
    // agree, every later cell would stand under the wrong heading.
    if (options.Names) {
        // The whole text in the title too: a long one is cut to the column on the screen.
        text.append("<td class=\"names\" title=\"");
        AppendXml(text, row.Who.Names);
        text.append("\">");
        AppendXml(text, row.Who.Names);
        text.append("</td>");
    }
    text.append("<td class=\"class\">");
    AppendXml(text, row.Who.Class);
    text.append("</td><td class=\"school\">");
    AppendXml(text, row.Who.School);
    text.append("</td><td class=\"stage\">");
    AppendStage(text, row.Stage);
    // The time the row is ranked by, and apart from it the clock of a run in play: rows of one
    // stage read in order by the first.
    text.append("</td><td class=\"time\">").append(TimeText(row.Recorded));
    text.append("</td><td class=\"clock\"");
    // The script ticks just the cells that have data-clock. A stopped page leaves it out, and a
    // frozen row has no ClockMs, so in both the written text stays as it is.
    if (row.ClockMs && !options.Stopped) {
        text.append(" data-clock=\"").append(std::to_string(*row.ClockMs)).append("\"");
        // The script takes 3600000 ms as the limit when none is given, so only a run with extra
        // time needs its own. With 30 extra minutes the limit is 5400 seconds, written as 5400000.
        if (row.ExtraMinutes != 0)
            text.append(" data-limit=\"")
                .append(std::to_string(TimeLimitSeconds(row.ExtraMinutes) * 1000LL))
                .append("\"");
    }
    // The clock is written as text as well, so the cell is filled before the script's first tick
    // and where scripts do not run.
    text.append(">").append(ClockCellText(row));
    text.append("</td><td class=\"state\">").append(StateText(row.State));
    // On the awards' page the script replaces the whole text of this cell when the row is
    // revealed, so the marks added from here on disappear with the frozen state.
    if (row.AwayCount > 0) AppendAway(text, row.AwayCount, row.AwaySeconds);
    if (!row.ExamEnded.empty())
        text.append(" <span class=\"exam-ended\">").append(kExamEndedText).append("</span>");
    // The limit of a team given extra time, while its run is in play: its clock stops there.
    if (row.ExtraMinutes != 0 && row.State == BoardState::Playing)
        text.append(" <span class=\"limit\">до ")
            .append(ClockText(TimeLimitSeconds(row.ExtraMinutes)))
            .append("</span>");
    text.append("</td></tr>\n");
}

// The page around its rows: `rows(text)` appends them; `script` is the page's own.
template <class Rows>
void WritePage(std::ostream& out, const Board& board, const PageOptions& options, Rows rows,
               std::string_view script) {
    // The page is put together in memory and handed to the stream in one write at the end.
    std::string text;
    // A guess at the size that saves repeated growth; a longer page still fits, as the string
    // grows when it must.
    text.reserve(4096 + board.Rows.size() * 1200);
    text.append(
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n"
        "<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Эрудион — табло</title>\n");
    // Reloads the page where scripts are turned off. The awards' page must not have it, since a
    // reload would freeze again every row already revealed.
    if (!options.Reveal)
        text.append("<noscript><meta http-equiv=\"refresh\" content=\"2\"/></noscript>\n");
    text.append("<style>");
    // Unlike the scripts, the style is not wrapped in CDATA. A < or & added to it would break the
    // page for a reader that takes it as XML.
    text.append(kStyle);
    // The script subtracts data-updated from the browser's Date.now() and adds the difference to
    // each clock, so UpdatedMs has to be milliseconds since 1970. A clock of 600000 ms in a page
    // 1500 ms old shows 00:10:01.
    text.append("</style>\n</head>\n<body data-updated=\"")
        .append(std::to_string(options.UpdatedMs))
        .append("\" data-stopped=\"")
        .append(options.Stopped ? "1" : "0")
        .append("\"");
    if (options.Reveal) text.append(" data-reveal=\"1\"");
    text.append(">\n<header><h1>Эрудион — табло</h1><span class=\"updated\">Обновлено в ");
    AppendXml(text, options.Updated);
    text.append("</span>");
    if (!options.Subtitle.empty()) {
        text.append("<span class=\"selection\">");
        AppendXml(text, options.Subtitle);
        text.append("</span>");
    }
    // The reveal script finds this banner by its class inside the header and removes it after the
    // last row is revealed.
    if (!options.FrozenAt.empty()) {
        text.append("<span class=\"frozen\">Табло заморожено в ");
        AppendXml(text, options.FrozenAt);
        text.append("</span>");
    }
    if (options.Stopped)
        text.append(
            "<span class=\"stopped\">Табло остановлено: страница больше не обновляется</span>");
    // Counts every problem, including those that the list under the table leaves out.
    if (!board.Problems.empty())
        text.append("<span class=\"notice\">Не прочитано: ")
            .append(std::to_string(board.Problems.size()))
            .append(" (список под таблицей)</span>");
    text.append("</header>\n");

    // Without names the school column takes the free width instead, which the style does through
    // this class.
    text.append(options.Names ? "<table>\n" : "<table class=\"no-names\">\n");
    // The table's layout is fixed, so these columns set the widths, whatever the cells hold. Their
    // number and order must follow the cells of AppendRow.
    text.append("<colgroup><col class=\"place\"/>");
    if (options.Names) text.append("<col class=\"names\"/>");
    text.append(
        "<col class=\"class\"/><col class=\"school\"/><col class=\"stage\"/><col class=\"time\"/>"
        "<col class=\"clock\"/><col class=\"state\"/></colgroup>\n<thead><tr><th>Место</th>");
    if (options.Names) text.append("<th>Участники</th>");
    text.append("<th>Класс</th><th>Школа</th><th>Этап</th>");
    text.append(kTimeHeadings).append("<th>Состояние</th></tr></thead>\n<tbody>\n");
    rows(text);
    text.append("</tbody>\n</table>\n");

    if (!board.Problems.empty()) {
        text.append("<section class=\"problems\"><h2>Не прочитано</h2>\n<ul>\n");
        // Keeps a long list of problems from swelling the page. Were the cap 10, 13 problems would
        // give ten items and a line saying that 3 more remain.
        const size_t listed = std::min(board.Problems.size(), kListedProblems);
        for (size_t p = 0; p < listed; ++p) {
            text.append("<li>");
            AppendXml(text, board.Problems[p]);
            text.append("</li>\n");
        }
        text.append("</ul>\n");
        if (board.Problems.size() > listed)
            text.append("<p>и ещё ")
                .append(std::to_string(board.Problems.size() - listed))
                .append("</p>\n");
        text.append("</section>\n");
    }
    text.append("<script>");
    // The script stands after the table because it looks up the rows and clock cells as soon as it
    // runs; in the head it would find none.
    text.append(script);
    text.append("</script>\n</body>\n</html>\n");
    // A failed write is not reported from here; it shows only in the state of `out`, which the
    // caller has to check.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

// Writes the rows in the order of board.Rows with the places they already have; nothing is ranked
// here. Works on a copy of the options with Reveal off, so the page always has its reload for
// browsers without scripts, whatever the caller set.
void WriteBoardPage(std::ostream& out, const Board& board, const PageOptions& options) {
    PageOptions page = options;
    page.Reveal = false;
    WritePage(
        out, board, page,
        [&](std::string& text) {
            for (const BoardRow& row : board.Rows) AppendRow(text, row, page, nullptr);
        },
        kScript);
}

// Takes the rows that MatchReveal made. `real` gives only the list of problems and the size
// estimate, as its rows are already inside `rows`. FrozenAt should be set in the options, since it
// marks the rows that are still to be revealed.
void WriteRevealPage(std::ostream& out, const std::vector<RevealRow>& rows, const Board& real,
                     const PageOptions& options) {
    PageOptions page = options;
    page.Reveal = true;
    // Keeps the notice of a stopped board off this page, even when the caller's options have it
    // set.
    page.Stopped = false;
    WritePage(
        out, real, page,
        [&](std::string& text) {
            // The order here needs no sorting by key: the script ranks the visible rows on loading
            // and moves the hidden ones to the end. It reveals from the bottom up, so it reaches
            // those first.
            for (const RevealRow& row : rows) {
                RealResult result;
                result.Row = &row.Real;
                result.Order = row.RealOrder;
                result.Hidden = !row.Frozen;
                // A run begun after the freeze waits below every row, and is revealed first.
                result.FrozenKey = row.Frozen ? KeyOfRow(*row.Frozen) : UINT64_MAX >> 8;
                // A row with a frozen side shows that and carries the real result in its
                // attributes. One without it is written with its real result at once, and stays
                // out of sight through Hidden.
                AppendRow(text, row.Frozen ? *row.Frozen : row.Real, page, &result);
            }
        },
        kRevealScript);
}

}  // namespace erudion::standings
