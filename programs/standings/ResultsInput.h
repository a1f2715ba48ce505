#pragma once
// Finds the results files among the paths an organiser names and reads their lines: each file
// is Windows-1251 text with CR LF line ends (a bare LF or a last line without its end is
// accepted too), and every line either becomes an entry or is reported with its line number.
// A file is read a piece at a time; what is kept is the entries and a bounded list of problems.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formats/ResultLine.h"

namespace erudion::standings {

// The school number that a results file's name carries ("res_27.txt" gives "27"), or nothing
// when the name is not of that form. The name is taken as UTF-8, or as Windows-1251 when it is
// not valid UTF-8. The prefix and extension are matched without regard to ASCII case.
std::optional<std::string> SchoolFromFileName(std::string_view fileName);

struct InputFile {
    std::filesystem::path Path;
    std::string School;
};

struct InputScan {
    std::vector<InputFile> Files;     // sorted by path, each file once
    std::vector<std::string> Errors;  // one line each, naming the path: missing, unreadable...
    // The run journals (IsJournalFileName) met in the folders searched, for the live board;
    // in the order met.
    std::vector<std::filesystem::path> Journals;
};

// A file is taken as named (its name must be a results file name); a folder means every
// results file in it and below it (links to folders are not followed). A folder that cannot be
// read is named in an error; the others are still searched.
InputScan FindResultsFiles(const std::vector<std::string>& paths);

struct LineProblem {
    size_t Source = 0;
    size_t Line = 0;
    LineError Error = LineError::EmptyLine;
};

// Bounds that keep a hostile file from costing more than its readable lines: memory grows with
// the lines that are read, never with the bytes of the rest.
struct ReadLimits {
    size_t MaxLineBytes = 64 * 1024;  // a longer line is reported (TooLong) and skipped unread
    size_t ListedProblems = 100;      // problems listed per file; the rest are only counted
    size_t PieceBytes = 1 << 20;      // how much of a file is read and decoded at a time
};

struct ParsedLines {
    std::vector<ResultEntry> Entries;
    std::vector<LineProblem> Problems;  // the first ListedProblems of each file, in line order
    // For each file with more problems than are listed: its number and how many went unlisted.
    std::vector<std::pair<size_t, size_t>> Unlisted;

    size_t ProblemCount() const;
};

// Splits a whole file's Windows-1251 bytes into lines and parses each one, appending to `into`;
// the bytes are taken PieceBytes at a time, as a file is read.
void ParseResultsText(std::string_view bytes, std::string_view school, size_t source,
                      ParsedLines& into, const ReadLimits& limits = {});

// Reads and parses every file, numbering them by their index in `files`; files are shared out
// among a few threads, and the result is as if read one after the other. A file that cannot be
// read (or is no regular file: a pipe, a device) adds "path: reason" to `errors`.
ParsedLines ReadResultsFiles(const std::vector<InputFile>& files, std::vector<std::string>& errors,
                             const ReadLimits& limits = {});

}  // namespace erudion::standings
