/*
 * Writes single fields of a ';'-separated row and takes whole texts apart again. On the way in,
 * CsvRows cuts a text into rows, and each row then goes to SplitUnquotedCsvRow, which copies
 * nothing, or to SplitCsvRow when it holds a quote. The functions share no state beyond the list
 * of formula characters, which the writer guards with an apostrophe and SplitCsvRow uses to take
 * it off. Rows and unquoted fields are views into the caller's text, which must outlive them.
 */
#include "core/formats/Csv.h"

#include <algorithm>

namespace erudion {

namespace {

// What spreadsheet programs start a formula with, and what they step over before one.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
    // A formula is quoted even when it holds no separator, because SplitCsvRow looks for the
    // apostrophe in quoted fields alone: =1+2 becomes "'=1+2".
    bool formula = !field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos;
    bool quote = formula || field.find_first_of(";\"\r\n") != std::string_view::npos ||
                 (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out.append(field);
        return;
    }
    out.push_back('"');
    if (formula) out.push_back('\'');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

std::optional<std::vector<std::string>> SplitCsvRow(std::string_view row) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        std::string field;
        if (at < row.size() && row[at] == '"') {
            ++at;
            for (;;) {
                if (at >= row.size()) return std::nullopt;
                if (row[at] == '"') {
                    if (at + 1 < row.size() && row[at + 1] == '"') {
                        field.push_back('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field.push_back(row[at++]);
            }
            // Only an apostrophe directly before a formula character goes: "'=1" gives =1, while
            // "'abc" and a lone apostrophe stay whole.
            if (field.size() > 1 && field.front() == '\'' &&
                kFormulaStarts.find(field[1]) != std::string_view::npos)
                field.erase(0, 1);
            if (at < row.size() && row[at] != ';') return std::nullopt;
        } else {
            // With no further ';' find gives npos, which min brings down to the row's end. After a
            // closing ';' this yields one more, empty field, so "a;" has two fields and an empty
            // row has one.
            const size_t end = std::min(row.find(';', at), row.size());
            field.assign(row.substr(at, end - at));
            at = end;
        }
        fields.push_back(std::move(field));
        if (at >= row.size()) return fields;
        ++at;  // the ';'
    }
}

std::optional<size_t> SplitUnquotedCsvRow(std::string_view row,
                                          std::span<std::string_view> fields) {
    if (row.find('"') != std::string_view::npos) return std::nullopt;
    for (size_t count = 0;; ++count) {
        const size_t end = row.find(';');
        // Slots past the row's last field keep what they held, so go by the returned count:
        // "a;b;c" with two slots fills a and b and returns 3.
        if (count < fields.size()) fields[count] = row.substr(0, end);
        if (end == std::string_view::npos) return count + 1;
        row.remove_prefix(end + 1);
    }
}

std::optional<std::vector<std::string_view>> CsvRows(std::string_view text) {
    std::vector<std::string_view> rows;
    auto take = [&](size_t start, size_t lineEnd) {
        // The test against start keeps an empty line from looking at a character before its own
        // row.
        const size_t end = lineEnd > start && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        rows.push_back(text.substr(start, end - start));
    };
    // A row without a quote ends at its line end; one with quotes is gone through a character
    // at a time, for a line break inside them.
    size_t start = 0, quote = text.find('"');
    while (start < text.size()) {
        const size_t lineEnd = text.find('\n', start);
        // `quote` is the first quote at or after `start`. Skipping a row that ends before it keeps
        // that true, so the quote is searched for again only after a row that held one.
        if (quote == std::string_view::npos ||
            (lineEnd != std::string_view::npos && quote > lineEnd)) {
            if (lineEnd == std::string_view::npos) break;
            take(start, lineEnd);
            start = lineEnd + 1;
            continue;
        }
        bool quoted = false;
        size_t at = start;
        for (; at < text.size(); ++at) {
            if (text[at] == '"')
                quoted = !quoted;
            else if (text[at] == '\n' && !quoted)
                break;
        }
        if (quoted) return std::nullopt;
        if (at == text.size()) break;
        take(start, at);
        start = at + 1;
        quote = text.find('"', start);
    }
    if (start < text.size()) rows.push_back(text.substr(start));
    return rows;
}

}  // namespace erudion
