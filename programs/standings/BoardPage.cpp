#include "programs/standings/BoardPage.h"

#include <string_view>

#include "core/quiz/Clock.h"
#include "core/quiz/Stages.h"
#include "programs/standings/HtmlPage.h"

namespace erudion::standings {

namespace {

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
col.time { width: 5.6rem; } col.state { width: 9.4rem; }
col.school { width: 14%; }
table.no-names col.school { width: auto; }
td.place { text-align: right; font-weight: bold; }
tr.place-1 td.place { color: #ffd700; } tr.place-2 td.place { color: #dfe6ee; }
tr.place-3 td.place { color: #f0a060; }
td.time { font-variant-numeric: tabular-nums; }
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

}  // namespace

void WriteBoardPage(std::ostream& out, const Board& board, const PageOptions& options) {
    std::string text;
    text.reserve(4096 + board.Rows.size() * 1200);
    text.append(
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"ru\" xml:lang=\"ru\">\n"
        "<head>\n<meta charset=\"utf-8\"/>\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
        "<title>Эрудион — табло</title>\n"
        "<noscript><meta http-equiv=\"refresh\" content=\"2\"/></noscript>\n<style>");
    text.append(kStyle);
    text.append("</style>\n</head>\n<body data-updated=\"")
        .append(std::to_string(options.UpdatedMs))
        .append("\" data-stopped=\"")
        .append(options.Stopped ? "1" : "0")
        .append("\">\n<header><h1>Эрудион — табло</h1><span class=\"updated\">Обновлено в ");
    AppendXml(text, options.Updated);
    text.append("</span>");
    if (!options.Subtitle.empty()) {
        text.append("<span class=\"selection\">");
        AppendXml(text, options.Subtitle);
        text.append("</span>");
    }
    if (options.Stopped)
        text.append(
            "<span class=\"stopped\">Табло остановлено: страница больше не обновляется</span>");
    if (!board.Problems.empty())
        text.append("<span class=\"notice\">Не прочитано: ")
            .append(std::to_string(board.Problems.size()))
            .append(" (список под таблицей)</span>");
    text.append("</header>\n");

    text.append(options.Names ? "<table>\n" : "<table class=\"no-names\">\n");
    text.append("<colgroup><col class=\"place\"/>");
    if (options.Names) text.append("<col class=\"names\"/>");
    text.append(
        "<col class=\"class\"/><col class=\"school\"/><col class=\"stage\"/><col class=\"time\"/>"
        "<col class=\"state\"/></colgroup>\n<thead><tr><th>Место</th>");
    if (options.Names) text.append("<th>Участники</th>");
    text.append(
        "<th>Класс</th><th>Школа</th><th>Этап</th><th>Время</th><th>Состояние</th></tr>"
        "</thead>\n<tbody>\n");
    for (const BoardRow& row : board.Rows) {
        const std::string place = std::to_string(row.Place);
        text.append("<tr data-stage=\"")
            .append(std::to_string(row.Stage))
            .append("\" data-state=\"")
            .append(StateName(row.State))
            .append("\"");
        if (row.Place <= 3) text.append(" class=\"place-").append(place).append("\"");
        text.append("><td class=\"place\">").append(place).append("</td>");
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
        text.append("</td><td class=\"time\"");
        const int limit = TimeLimitSeconds(row.ExtraMinutes);
        if (row.ClockMs && !options.Stopped) {
            text.append(" data-clock=\"").append(std::to_string(*row.ClockMs)).append("\"");
            if (row.ExtraMinutes != 0)
                text.append(" data-limit=\"").append(std::to_string(limit * 1000LL)).append("\"");
        }
        text.append(">");
        if (row.Seconds >= 0) text.append(ClockText(row.Seconds));
        text.append("</td><td class=\"state\">").append(StateText(row.State));
        // The limit of a team given extra time, while its run is in play: its clock stops there.
        if (row.ExtraMinutes != 0 && row.State == BoardState::Playing)
            text.append(" <span class=\"limit\">до ").append(ClockText(limit)).append("</span>");
        text.append("</td></tr>\n");
    }
    text.append("</tbody>\n</table>\n");

    if (!board.Problems.empty()) {
        text.append("<section class=\"problems\"><h2>Не прочитано</h2>\n<ul>\n");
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
    text.append(kScript);
    text.append("</script>\n</body>\n</html>\n");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace erudion::standings
