#pragma once
// Finds the results files among the paths an organiser names and reads their lines: each file
// is Windows-1251 text with CR LF line ends (a bare LF or a last line without its end is
// accepted too), and every line either becomes an entry or is reported with its line number.
// A file is read a piece at a time; what is kept is the entries and a bounded list of problems.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formats/ResultLine.h"
#include "programs/standings/WorkerPool.h"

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
    // A time at or past it is AfterTheHour; the standings read up to the longest limit any
    // run may have, and judge what is past the hour by the protocol (ExtraTime.h).
    int LimitSeconds = kTimeLimitSeconds;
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
// among a few threads (a pool of this call's own), and the result is as if read one after the
// other. A file that cannot be
// read (or is no regular file: a pipe, a device) adds "path: reason" to `errors`.
ParsedLines ReadResultsFiles(const std::vector<InputFile>& files, std::vector<std::string>& errors,
                             const ReadLimits& limits = {});

// What one update of a ResultsFollower read: the board's measure of its own cost.
struct FollowCounts {
    size_t FilesOpened = 0;
    std::uint64_t BytesRead = 0;
};

// The live board's reading of the same results files every few seconds. A results file is only
// ever appended to, so each is read from where the last update stopped, and a line is taken
// once it is whole (its line end written): a line still being written waits for the next
// update, and is never taken in two halves. A file put in the place of the one read (another
// identity: sys/FileIdentity.h), or shorter than what was read of it, is read anew from its
// start. Lines are parsed as ReadResultsFiles parses them, with their numbers in the file.
class ResultsFollower {
  public:
    // `workers` threads beside the caller's read the files, the same ones every update.
    explicit ResultsFollower(size_t workers, const ReadLimits& limits = {});
    ~ResultsFollower();
    ResultsFollower(const ResultsFollower&) = delete;
    ResultsFollower& operator=(const ResultsFollower&) = delete;

    // Reads what is new in `files` (a scan's, each file once). A file last written before
    // `since` (seconds since 1970, by the file's modification time) is not opened at all, and
    // what was kept of it is let go; without `since` every file is read. Files that are no
    // longer in `files` are let go too. A file that cannot be read adds "path: reason" to
    // `errors` and is read anew once it can be.
    FollowCounts Update(const std::vector<InputFile>& files, std::optional<std::int64_t> since,
                        std::vector<std::string>& errors);
    // The lines of the files read by the last update, numbered by their index in its `files`,
    // as ReadResultsFiles would give them (but for a last line still without its end).
    ParsedLines Lines() const;

  private:
    struct Kept;
    ReadLimits limits_;
    WorkerPool pool_;
    // By the path's text: paths compared part by part cost more than the reading.
    std::map<std::filesystem::path::string_type, std::unique_ptr<Kept>> kept_;
    std::vector<Kept*> order_;  // the last update's files: what is kept of each, or nothing
};

}  // namespace erudion::standings
