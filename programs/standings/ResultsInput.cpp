#include "programs/standings/ResultsInput.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <system_error>
#include <thread>

#include "core/formats/Journal.h"
#include "core/text/Ascii.h"
#include "sys/Cp1251.h"
#include "sys/FileIdentity.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Paths.h"
#include "sys/Text.h"

namespace erudion::standings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = kResultsFilePrefix;
constexpr std::string_view kExtension = kResultsFileExtension;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // what byte 0x98 decodes to

// A line that is UTF-8 (with letters beyond ASCII), holds NUL bytes (UTF-16) or byte 0x98 (no
// character in Windows-1251) was not written by the quiz in its code page.
bool IsForeignEncoding(std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) return true;
    if (raw.find('\x98') != std::string_view::npos) return true;
    const bool hasMultibyte = std::any_of(
        raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return hasMultibyte && IsWellFormedUtf8(raw);
}

// Reads `path` through `piece`, handing each part read to `take`; false, with `error` set, when
// it cannot be read or is no regular file (a pipe would wait for a writer, a device never end).
template <class F>
bool ReadInPieces(const fs::path& path, std::string& piece, std::string& error, F take) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = ec ? ec.message() : "это не обычный файл";
        return false;
    }
    // Opened as sys/Files.h opens a run file: without waiting, and kept only when it is still a
    // regular file (a pupil may put a FIFO in its place after the look above).
    if (const int failure = ReadFileInPieces(Utf8Of(path), piece, take)) {
        error = IoErrorText(failure);
        return false;
    }
    return true;
}

// Reads one file's bytes as they come, piece by piece, and parses each line once it is whole.
// Holds no more than one piece and the start of an unfinished line, which a line too long to
// be a results line stops growing.
class FileParser {
  public:
    FileParser(std::string_view school, size_t source, const ReadLimits& limits, ParsedLines& into)
        : school_(school), source_(source), limits_(limits), into_(into) {}

    void Feed(std::string_view bytes) {
        size_t firstEnd = bytes.find('\n');
        if (firstEnd == std::string_view::npos) {
            Carry(bytes);
            return;
        }
        // The line begun in an earlier piece ends here.
        if (tooLong_ || !carry_.empty()) {
            Carry(bytes.substr(0, firstEnd + 1));
            FinishCarried();
            bytes.remove_prefix(firstEnd + 1);
        }
        size_t lastEnd = bytes.rfind('\n');
        if (lastEnd != std::string_view::npos) Lines(bytes.substr(0, lastEnd + 1));
        Carry(bytes.substr(lastEnd == std::string_view::npos ? 0 : lastEnd + 1));
    }

    // The end of the file: a last line without its line end still counts.
    void Finish() {
        if (tooLong_ || !carry_.empty()) FinishCarried();
    }

  private:
    void Carry(std::string_view bytes) {
        if (bytes.empty() || tooLong_) return;
        if (carry_.size() + bytes.size() > limits_.MaxLineBytes + 2) {  // + CR LF
            tooLong_ = true;
            std::string().swap(carry_);
            return;
        }
        carry_.append(bytes);
    }

    void FinishCarried() {
        if (tooLong_) {
            Report(++number_, LineError::TooLong);
        } else {
            if (!carry_.ends_with('\n')) carry_.push_back('\n');
            Lines(carry_);
        }
        tooLong_ = false;
        carry_.clear();
    }

    // `block` is whole lines, each ending with LF. LF and CR are the same bytes in both code
    // pages, so the decoded text has the same lines, in step with the bytes.
    void Lines(std::string_view block) {
        const std::string text = Cp1251ToUtf8(block);
        size_t raw = 0, decoded = 0;
        while (raw < block.size()) {
            size_t rawEnd = block.find('\n', raw);
            size_t decodedEnd = text.find('\n', decoded);
            Line(Strip(block.substr(raw, rawEnd - raw)),
                 Strip(std::string_view(text).substr(decoded, decodedEnd - decoded)));
            raw = rawEnd + 1;
            decoded = decodedEnd + 1;
        }
    }

    static std::string_view Strip(std::string_view line) {
        return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
    }

    void Line(std::string_view raw, std::string_view line) {
        ++number_;
        if (raw.size() > limits_.MaxLineBytes) return Report(number_, LineError::TooLong);
        ParsedLine parsed = ParseResultLine(line, school_);
        if (auto* entry = std::get_if<ResultEntry>(&parsed)) {
            if (line.find(kReplacement) != std::string_view::npos)
                return Report(number_, LineError::WrongEncoding);
            entry->Source = source_;
            entry->Line = number_;
            into_.Entries.push_back(std::move(*entry));
            return;
        }
        LineError error = std::get<LineError>(parsed);
        if (error != LineError::EmptyLine && IsForeignEncoding(raw))
            error = LineError::WrongEncoding;
        Report(number_, error);
    }

    void Report(size_t line, LineError error) {
        if (listed_ < limits_.ListedProblems) {
            into_.Problems.push_back({source_, line, error});
            ++listed_;
        } else if (!into_.Unlisted.empty() && into_.Unlisted.back().first == source_) {
            ++into_.Unlisted.back().second;
        } else {
            into_.Unlisted.emplace_back(source_, 1);
        }
    }

    std::string_view school_;
    size_t source_;
    const ReadLimits& limits_;
    ParsedLines& into_;
    std::string carry_;     // the start of a line whose end has not been read yet
    bool tooLong_ = false;  // the unfinished line is too long: its bytes are dropped
    size_t number_ = 0;     // of the last line parsed
    size_t listed_ = 0;
};

}  // namespace

std::optional<std::string> SchoolFromFileName(std::string_view fileName) {
    if (fileName.size() < kPrefix.size() + kExtension.size() ||
        !EqualIgnoringAsciiCase(fileName.substr(0, kPrefix.size()), kPrefix) ||
        !EqualIgnoringAsciiCase(fileName.substr(fileName.size() - kExtension.size()), kExtension))
        return std::nullopt;
    std::string_view school =
        fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kExtension.size());
    if (IsWellFormedUtf8(school)) return std::string(school);
    return Cp1251ToUtf8(school);
}

InputScan FindResultsFiles(const std::vector<std::string>& paths) {
    InputScan scan;
    // Each file once, however many of the paths lead to it: by the file system's identity of
    // the file (on Windows, names differing only in letter case are one file), or, where that
    // cannot be had, by its path made absolute and plain.
    std::set<FileIdentity> seenFiles;
    std::set<fs::path> seenPaths;
    auto add = [&](const fs::path& path, std::string school) {
        bool first;
        if (std::optional<FileIdentity> identity = IdentityOf(path)) {
            first = seenFiles.insert(*identity).second;
        } else {
            std::error_code ec;
            fs::path key = fs::weakly_canonical(path, ec);
            if (ec) key = fs::absolute(path);
            first = seenPaths.insert(key).second;
        }
        if (first) scan.Files.push_back({path, std::move(school)});
    };
    // Every folder below a named one, each listed on its own, so that a folder that cannot be
    // read is the one named.
    auto search = [&](const fs::path& top) {
        std::vector<fs::path> folders = {top};
        while (!folders.empty()) {
            fs::path folder = std::move(folders.back());
            folders.pop_back();
            std::error_code ec;
            fs::directory_iterator it(folder, ec);
            for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
                std::error_code typeError;
                if (fs::is_directory(it->symlink_status(typeError))) {
                    folders.push_back(it->path());
                } else if (it->is_regular_file(typeError)) {
                    const std::string name = Utf8Of(it->path().filename());
                    if (auto school = SchoolFromFileName(name))
                        add(it->path(), std::move(*school));
                    else if (IsJournalFileName(name))
                        scan.Journals.push_back(it->path());
                }
            }
            if (ec) scan.Errors.push_back(Utf8Of(folder) + ": папку не прочитать: " + ec.message());
        }
    };
    for (const std::string& name : paths) {
        fs::path path = PathFromUtf8(name);
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (status.type() == fs::file_type::not_found) {
            scan.Errors.push_back(name + ": нет такого файла или папки");
        } else if (ec) {
            scan.Errors.push_back(name + ": " + ec.message());
        } else if (fs::is_directory(status)) {
            search(path);
        } else if (auto school = SchoolFromFileName(Utf8Of(path.filename()))) {
            add(path, std::move(*school));
        } else {
            scan.Errors.push_back(name + ": это не файл результатов (ожидается res_<школа>.txt)");
        }
    }
    std::sort(scan.Files.begin(), scan.Files.end(),
              [](const InputFile& a, const InputFile& b) { return a.Path < b.Path; });
    return scan;
}

size_t ParsedLines::ProblemCount() const {
    size_t count = Problems.size();
    for (const auto& [source, unlisted] : Unlisted) count += unlisted;
    return count;
}

void ParseResultsText(std::string_view bytes, std::string_view school, size_t source,
                      ParsedLines& into, const ReadLimits& limits) {
    FileParser parser(school, source, limits, into);
    const size_t piece = std::max<size_t>(limits.PieceBytes, 1);
    for (size_t at = 0; at < bytes.size(); at += piece) parser.Feed(bytes.substr(at, piece));
    parser.Finish();
}

ParsedLines ReadResultsFiles(const std::vector<InputFile>& files, std::vector<std::string>& errors,
                             const ReadLimits& limits) {
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1,
                                              std::max<size_t>(files.size(), 1));
    std::vector<ParsedLines> perFile(files.size());
    std::vector<std::string> readErrors(files.size());
    // Thread t reads the files t, t + threads, ...: sizes differ from school to school.
    auto work = [&](size_t t) {
        std::string piece(std::max<size_t>(limits.PieceBytes, 1), '\0');
        for (size_t i = t; i < files.size(); i += threads) {
            FileParser parser(files[i].School, i, limits, perFile[i]);
            if (ReadInPieces(files[i].Path, piece, readErrors[i],
                             [&](std::string_view bytes) { parser.Feed(bytes); }))
                parser.Finish();
        }
    };
    {
        std::vector<std::jthread> pool;
        for (size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
        work(0);
    }
    ParsedLines all;
    size_t entries = 0;
    for (const ParsedLines& file : perFile) entries += file.Entries.size();
    all.Entries.reserve(entries);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!readErrors[i].empty()) errors.push_back(Utf8Of(files[i].Path) + ": " + readErrors[i]);
        ParsedLines& file = perFile[i];
        std::move(file.Entries.begin(), file.Entries.end(), std::back_inserter(all.Entries));
        all.Problems.insert(all.Problems.end(), file.Problems.begin(), file.Problems.end());
        all.Unlisted.insert(all.Unlisted.end(), file.Unlisted.begin(), file.Unlisted.end());
        file = ParsedLines();  // its memory is not needed twice
    }
    return all;
}

}  // namespace erudion::standings
