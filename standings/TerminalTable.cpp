/*
 * Lays the standings out in two passes over the rows: the first finds the width of each column,
 * the second appends the padded text to a ChunkedWriter, which carries it to the stream. Both
 * passes must see the same cells, because the padding is a subtraction from the widths found
 * first.
 */
#include "standings/TerminalTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "standings/ChunkedWriter.h"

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
        // The shift brings each byte's bit 6 under its bit 7, so a high bit survives only in bytes
        // of the form 10xxxxxx; what crosses from a neighbouring byte lands in bit 0 and is masked
        // off. "Итог" is 8 bytes and leaves 4 bits, so its width is 4.
        continuation += std::popcount(word & ~(word << 1) & kHigh);
    }
    for (; i < utf8.size(); ++i)
        continuation += (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
    return utf8.size() - continuation;
}

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
// count as control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

void AppendShown(std::string& out, std::string_view text) {
    if (std::none_of(text.begin(), text.end(), IsControl)) {
        out.append(text);
        return;
    }
    // One byte replaces one byte, so the width measured on the original text still holds.
    for (char c : text) out.push_back(IsControl(c) ? '?' : c);
}

}  // namespace

void WriteTable(std::ostream& out, const Standings& standings) {
    std::array<size_t, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) widths[c] = Width(kHeadings[c]);
    for (size_t r = 0; r < standings.size(); ++r) {
        auto cells = standings.Row(r).Cells();
        for (size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(cells[c]));
    }
    ChunkedWriter writer(out);
    std::string& text = writer.Text();
    auto appendRow = [&](const std::array<std::string_view, kColumns>& cells) {
        for (size_t c = 0; c < kColumns; ++c) {
            // Cannot wrap below zero: widths[c] is the maximum over the heading and these same
            // cells.
            size_t pad = widths[c] - Width(cells[c]);
            if (c == 0) {  // the place, right-aligned
                text.append(pad, ' ');
                AppendShown(text, cells[c]);
            } else {
                text.append("  ");
                AppendShown(text, cells[c]);
                // The last column gets no padding, which would only be trailing spaces.
                if (c + 1 < kColumns) text.append(pad, ' ');
            }
        }
        text.push_back('\n');
        writer.RowEnd();
    };
    std::array<std::string_view, kColumns> headings;
    std::copy(std::begin(kHeadings), std::end(kHeadings), headings.begin());
    appendRow(headings);
    for (size_t c = 0; c < kColumns; ++c) {
        if (c > 0) text.append("  ");
        // The rule's character takes three bytes, so it is appended as a string, once per column
        // of width.
        for (size_t i = 0; i < widths[c]; ++i) text.append("─");
    }
    text.push_back('\n');
    for (size_t r = 0; r < standings.size(); ++r) appendRow(standings.Row(r).Cells());
    writer.Flush();
}

}  // namespace erudion::standings
