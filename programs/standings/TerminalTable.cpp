#include "programs/standings/TerminalTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "programs/standings/ChunkedWriter.h"

namespace erudion::standings {

namespace {

// Characters of UTF-8 text; every character the results files can hold takes one column.
size_t Width(std::string_view utf8) {
    // Bytes less continuation bytes (10xxxxxx), eight at a time.
    constexpr uint64_t kHigh = 0x8080808080808080u;
    size_t continuation = 0, i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, utf8.data() + i, 8);
        continuation += std::popcount(word & ~(word << 1) & kHigh);
    }
    for (; i < utf8.size(); ++i)
        continuation += (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
    return utf8.size() - continuation;
}

// Byte length of the first `count` characters of `utf8` (all of it when it has fewer).
size_t PrefixBytes(std::string_view utf8, size_t count) {
    for (size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && count-- == 0) return i;
    return utf8.size();
}

void SkipSpaces(std::string_view& text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
}

// Takes from `text` its next line in a column `width` characters wide: all of it if it fits,
// else up to the last space that leaves at most `width` characters before it, else (a word
// longer than the column) its first `width` characters. The spaces at a break belong to
// neither line.
std::string_view NextLine(std::string_view& text, size_t width) {
    std::string_view line = text;
    if (Width(text) <= width) {
        text = {};
        return line;
    }
    const size_t limit = PrefixBytes(text, width);
    // A space just past the column is a break too.
    const size_t space = text.find_last_of(' ', limit);
    const size_t wordEnd =
        space == std::string_view::npos ? space : text.find_last_not_of(' ', space);
    if (wordEnd == std::string_view::npos) {  // no space after a word: cut at the column
        line = text.substr(0, limit);
        text.remove_prefix(limit);
    } else {
        line = text.substr(0, wordEnd + 1);
        text.remove_prefix(space);
    }
    SkipSpaces(text);
    return line;
}

// The columns of the texts typed at registration, which may be of any length, in the order
// they are narrowed when the table is too wide: class and school first, the names last (they
// tell the rows apart).
constexpr size_t kNarrowed[] = {2, 3, 1};

bool Narrowable(size_t column) {
    return std::ranges::find(kNarrowed, column) != std::end(kNarrowed);
}

// The columns' widths for a table whose widest texts are `widths` wide: those, or where the
// table would be wider than kTerminalWidth, narrowed columns, never below their headings.
std::array<size_t, kColumns> Fitted(std::array<size_t, kColumns> widths) {
    size_t total = 2 * (kColumns - 1);
    for (size_t width : widths) total += width;
    for (size_t c : kNarrowed) {
        if (total <= kTerminalWidth) break;
        const size_t cut = std::min(widths[c] - Width(kHeadings[c]), total - kTerminalWidth);
        widths[c] -= cut;
        total -= cut;
    }
    return widths;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

void AppendShown(std::string& out, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) {
        out.append(text);
        return;
    }
    for (char c : text) out.push_back(IsControl(c) ? '?' : c);
}

// A space after a comma, semicolon or colon: where a list may go on in the next line.
bool IsListBreak(std::string_view text, size_t i) {
    return text[i] == ' ' && i > 0 &&
           std::string_view(",;:").find(text[i - 1]) != std::string_view::npos;
}

}  // namespace

void WriteTable(std::ostream& out, const Standings& standings) {
    std::array<size_t, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) widths[c] = Width(kHeadings[c]);
    for (size_t r = 0; r < standings.size(); ++r) {
        auto cells = standings.Row(r).Cells();
        for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(cells[c]));
    }
    widths = Fitted(widths);
    ChunkedWriter writer(out);
    std::string& text = writer.Text();
    auto appendLine = [&](const std::array<std::string_view, kColumns>& cells) {
        for (size_t c = 0; c < kColumns; ++c) {
            size_t pad = widths[c] - Width(cells[c]);
            if (c == 0) {  // the place, right-aligned
                text.append(pad, ' ');
                AppendShown(text, cells[c]);
            } else {
                text.append("  ");
                AppendShown(text, cells[c]);
                if (c + 1 < kColumns) text.append(pad, ' ');
            }
        }
        // The lines that go on with a row's texts leave the columns on their right empty.
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text.push_back('\n');
    };
    // A row's first line, then as many as its narrowed columns' texts need.
    auto appendRow = [&](std::array<std::string_view, kColumns> rest) {
        for (bool first = true;; first = false) {
            std::array<std::string_view, kColumns> line{};
            bool more = false;
            for (size_t c = 0; c < kColumns; ++c) {
                if (Narrowable(c)) {
                    line[c] = NextLine(rest[c], widths[c]);
                    more |= !rest[c].empty();
                } else if (first) {
                    line[c] = rest[c];
                }
            }
            appendLine(line);
            if (!more) break;
        }
        writer.RowEnd();
    };
    std::array<std::string_view, kColumns> headings;
    std::copy(std::begin(kHeadings), std::end(kHeadings), headings.begin());
    appendRow(headings);
    for (size_t c = 0; c < kColumns; ++c) {
        if (c > 0) text.append("  ");
        for (size_t i = 0; i < widths[c]; ++i) text.append("─");
    }
    text.push_back('\n');
    for (size_t r = 0; r < standings.size(); ++r) appendRow(standings.Row(r).Cells());
    writer.Flush();
}

void WriteListLines(std::ostream& out, std::string_view text) {
    std::string lines;
    while (Width(text) > kTerminalWidth) {
        // The last break that leaves the line short enough, else the first there is.
        const size_t limit = PrefixBytes(text, kTerminalWidth);
        size_t cut = std::string_view::npos;
        for (size_t i = 1; i < text.size(); ++i) {
            if (!IsListBreak(text, i)) continue;
            if (i <= limit || cut == std::string_view::npos) cut = i;
            if (i > limit) break;
        }
        if (cut == std::string_view::npos) break;
        lines.append(text.substr(0, cut)).push_back('\n');
        text.remove_prefix(cut);
        SkipSpaces(text);
    }
    lines.append(text).push_back('\n');
    out << lines;
}

}  // namespace erudion::standings
