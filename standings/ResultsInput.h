#pragma once
// Finds the results files among the paths an organiser names and reads their lines: each file
// is Windows-1251 text with CR LF line ends (a bare LF or a last line without its end is
// accepted too), and every line either becomes an entry or is reported with its line number.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standings/LineParser.h"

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
    std::vector<std::string> Errors;  // one line each: a missing path, an unreadable folder...
};

// A file is taken as named (its name must be a results file name); a folder means every
// results file in it and below it.
InputScan FindResultsFiles(const std::vector<std::string>& paths);

struct LineProblem {
    size_t Source = 0;
    size_t Line = 0;
    LineError Error = LineError::EmptyLine;
};

struct ParsedLines {
    std::vector<ResultEntry> Entries;
    std::vector<LineProblem> Problems;
};

// Splits a whole file's Windows-1251 bytes into lines and parses each one, appending to `into`.
void ParseResultsText(std::string_view bytes, std::string_view school, size_t source,
                      ParsedLines& into);

// Reads and parses every file, numbering them by their index in `files`; files are shared out
// among a few threads, and the result is as if read one after the other. A file that cannot be
// read adds "path: reason" to `errors`.
ParsedLines ReadResultsFiles(const std::vector<InputFile>& files, std::vector<std::string>& errors);

// The whole content of a file, or nothing with `error` set to the system's reason.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string& error);

}  // namespace erudion::standings
