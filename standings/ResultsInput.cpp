/*
 * Turns the given files and folders into a list of results files, reads them on several threads
 * and sorts their lines into entries and problems. A file's index in the list becomes the source
 * number of its entries and problems, so the list must keep its order for as long as those are
 * looked up. Each file is parsed into a slot of its own and the slots are joined in list order,
 * which makes the result independent of thread timing. Unusable paths and failed reads become
 * messages, and the remaining files are still processed.
 */
#include "standings/ResultsInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include "results/Cp1251.h"

namespace erudion::standings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = kResultsFilePrefix;
constexpr std::string_view kExtension = kResultsFileExtension;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // what byte 0x98 decodes to

// Texts of different length compare unequal, because both ranges have an end. Only A-Z is folded,
// so RES_12.TXT is accepted like res_12.txt.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text, bool& hasMultibyte) {
    // Meaningful only when the result is true: the flag may already be set when a later byte
    // proves invalid.
    hasMultibyte = false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = text[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        // These limits apply to the second byte alone. They refuse E0 80 80 (overlong), ED A0 80
        // (a surrogate) and F4 90 80 80 (above U+10FFFF); the later bytes may be anything from 80
        // to BF.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // A character cut off by the end of the text is invalid, and the loop below must not read
        // past the end.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            unsigned char t = text[i + k];
            if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF)) return false;
        }
        hasMultibyte = true;
        i += length;
    }
    return true;
}

// A line that is UTF-8 (with letters beyond ASCII), holds NUL bytes (UTF-16) or byte 0x98 (no
// character in Windows-1251) was not written by the quiz in its code page.
bool IsForeignEncoding(std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) return true;
    if (raw.find('\x98') != std::string_view::npos) return true;
    bool hasMultibyte = false;
    // Pure ASCII is the same in both encodings, so it does not count as foreign. Russian text in
    // Windows-1251 seldom passes as UTF-8: "Да" is C4 E0, and E0 cannot follow C4.
    return IsValidUtf8(raw, hasMultibyte) && hasMultibyte;
}

// Calls `line(text, number)` for every line of `text`, without its LF or CR LF; a last line
// without a line end counts, an empty tail after the last line end does not.
template <class F>
void ForEachLine(std::string_view text, F line) {
    size_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
        line(text.substr(start, stop - start), ++number);
        start = next;
    }
}

}  // namespace

std::optional<std::string> SchoolFromFileName(std::string_view fileName) {
    // The size test keeps prefix and extension from overlapping and the length below from
    // wrapping. A name made of just these two gives an empty school, not nullopt.
    if (fileName.size() < kPrefix.size() + kExtension.size() ||
        !EqualsIgnoringAsciiCase(fileName.substr(0, kPrefix.size()), kPrefix) ||
        !EqualsIgnoringAsciiCase(fileName.substr(fileName.size() - kExtension.size()), kExtension))
        return std::nullopt;
    std::string_view school =
        fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kExtension.size());
    bool hasMultibyte = false;
    // UTF-8 is tried first, as Windows-1251 accepts almost any bytes. The school must end up in
    // UTF-8 because it is compared with the decoded line.
    if (IsValidUtf8(school, hasMultibyte)) return std::string(school);
    return Cp1251ToUtf8(school);
}

InputScan FindResultsFiles(const std::vector<std::string>& paths) {
    InputScan scan;
    std::set<fs::path> seen;
    auto add = [&](const fs::path& path, std::string school) {
        std::error_code ec;
        // The resolved path serves only to recognise duplicates, such as a file named directly and
        // also found in its folder. The list keeps the path as it was first met.
        fs::path key = fs::weakly_canonical(path, ec);
        if (ec) key = fs::absolute(path);
        if (seen.insert(key).second) scan.Files.push_back({path, std::move(school)});
    };
    for (const std::string& name : paths) {
        fs::path path(name);
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        // Tested before ec, since a missing path may set the error code as well.
        if (status.type() == fs::file_type::not_found) {
            scan.Errors.push_back(name + ": нет такого файла или папки");
        } else if (ec) {
            scan.Errors.push_back(name + ": " + ec.message());
        } else if (fs::is_directory(status)) {
            fs::recursive_directory_iterator it(path, ec), end;
            // If opening the folder fails, ec is already set and the loop does not start. If a
            // later step fails, the walk ends, but the files found so far stay in the list.
            for (; !ec && it != end; it.increment(ec)) {
                // A separate code, so that one entry whose type cannot be read is skipped without
                // ending the walk.
                std::error_code typeError;
                if (!it->is_regular_file(typeError)) continue;
                // Other files in a folder are passed over silently; one that was named explicitly
                // gets an error below.
                if (auto school = SchoolFromFileName(it->path().filename().string()))
                    add(it->path(), std::move(*school));
            }
            if (ec) scan.Errors.push_back(name + ": папку не прочитать: " + ec.message());
        } else if (auto school = SchoolFromFileName(path.filename().string())) {
            add(path, std::move(*school));
        } else {
            scan.Errors.push_back(name + ": это не файл результатов (ожидается res_<школа>.txt)");
        }
    }
    // Folder iteration has no specified order; sorting makes the source numbers repeatable.
    std::sort(scan.Files.begin(), scan.Files.end(),
              [](const InputFile& a, const InputFile& b) { return a.Path < b.Path; });
    return scan;
}

void ParseResultsText(std::string_view bytes, std::string_view school, size_t source,
                      ParsedLines& into) {
    // LF and CR are the same bytes in both code pages, so the decoded text has the same lines.
    const std::string text = Cp1251ToUtf8(bytes);
    // One more than the number of LFs covers a last line without a line end, so this is an upper
    // bound.
    const size_t lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
    into.Entries.reserve(into.Entries.size() + lines);
    std::vector<std::string_view> rawLines;
    rawLines.reserve(lines);
    ForEachLine(bytes, [&](std::string_view raw, size_t) { rawLines.push_back(raw); });
    ForEachLine(text, [&](std::string_view line, size_t number) {
        // Raw and decoded lines are paired by number, so both must be split by the same function.
        std::string_view raw = rawLines[number - 1];
        ParsedLine parsed = ParseResultLine(line, school);
        if (auto* entry = std::get_if<ResultEntry>(&parsed)) {
            // A line can parse well and still hold an undecodable byte in its names or class; it
            // is reported rather than ranked.
            if (line.find(kReplacement) != std::string_view::npos) {
                into.Problems.push_back({source, number, LineError::WrongEncoding});
                return;
            }
            entry->Source = source;
            entry->Line = number;
            into.Entries.push_back(std::move(*entry));
        } else {
            // The encoding is examined only after the parse has failed, and then replaces whatever
            // error the garbled text happened to cause. An empty line keeps its own error.
            LineError error = std::get<LineError>(parsed);
            if (error != LineError::EmptyLine && IsForeignEncoding(raw))
                error = LineError::WrongEncoding;
            into.Problems.push_back({source, number, error});
        }
    });
}

ParsedLines ReadResultsFiles(const std::vector<InputFile>& files,
                             std::vector<std::string>& errors) {
    // hardware_concurrency may return 0, hence the lower limit of 1. The upper limit is kept at 1
    // or more because clamp requires ordered bounds, even for an empty list.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                              std::max<size_t>(files.size(), 1));
    // Sized before the threads start and not resized while they run: each thread writes only to
    // its own indexes, so no lock is needed.
    std::vector<ParsedLines> perFile(files.size());
    std::vector<std::string> readErrors(files.size());
    // Thread t reads the files t, t + threads, ...: sizes differ from school to school.
    auto work = [&](size_t t) {
        // With 5 files and 2 threads, thread 0 takes files 0, 2 and 4, and thread 1 takes 1 and 3.
        for (size_t i = t; i < files.size(); i += threads) {
            std::optional<std::string> bytes = ReadWholeFile(files[i].Path, readErrors[i]);
            if (bytes) ParseResultsText(*bytes, files[i].School, i, perFile[i]);
        }
    };
    {
        // The jthreads join when this block ends, so the slots are complete before they are
        // merged. The calling thread does share 0 itself.
        std::vector<std::jthread> pool;
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
        work(0);
    }
    ParsedLines all;
    size_t entries = 0;
    for (const ParsedLines& file : perFile) entries += file.Entries.size();
    all.Entries.reserve(entries);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!readErrors[i].empty()) errors.push_back(files[i].Path.string() + ": " + readErrors[i]);
        std::move(perFile[i].Entries.begin(), perFile[i].Entries.end(),
                  std::back_inserter(all.Entries));
        all.Problems.insert(all.Problems.end(), perFile[i].Problems.begin(),
                            perFile[i].Problems.end());
    }
    return all;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& error) {
    // Binary mode hands over the line ends unchanged. The pointer closes the file on each return
    // path and does nothing if the open failed.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    std::string content;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
    // After an error the part already read is dropped, so a truncated file is not ranked as a
    // whole one.
    if (std::ferror(file.get())) {
        error = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    return content;
}

}  // namespace erudion::standings
