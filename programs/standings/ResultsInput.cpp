#include "programs/standings/ResultsInput.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <system_error>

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
bool ReadInPieces(const fs::path& path, std::span<char> piece, std::string& error, F take) {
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
    FileParser(std::string school, size_t source, const ReadLimits& limits, ParsedLines& into)
        : school_(std::move(school)), source_(source), limits_(limits), into_(into) {}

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
        ParsedLine parsed = ParseResultLine(line, school_, limits_.LimitSeconds);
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

    std::string school_;
    size_t source_;
    ReadLimits limits_;
    ParsedLines& into_;
    std::string carry_;     // the start of a line whose end has not been read yet
    bool tooLong_ = false;  // the unfinished line is too long: its bytes are dropped
    size_t number_ = 0;     // of the last line parsed
    size_t listed_ = 0;
};

// The buffer a thread reads files into: one per thread for as long as it lives, so that a board
// reading every 2 seconds asks for no new memory to do it.
std::span<char> PieceBuffer(const ReadLimits& limits) {
    thread_local std::string piece;
    piece.resize(std::max<size_t>(limits.PieceBytes, 1));
    return piece;
}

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
                // The entry's type as the listing gave it, where it did: only a link is looked
                // up (a link to a folder is not followed, one to a file is).
                std::error_code typeError;
                if (!it->is_symlink(typeError) && it->is_directory(typeError)) {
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
    FileParser parser(std::string(school), source, limits, into);
    const size_t piece = std::max<size_t>(limits.PieceBytes, 1);
    for (size_t at = 0; at < bytes.size(); at += piece) parser.Feed(bytes.substr(at, piece));
    parser.Finish();
}

ParsedLines ReadResultsFiles(const std::vector<InputFile>& files, std::vector<std::string>& errors,
                             const ReadLimits& limits) {
    std::vector<ParsedLines> perFile(files.size());
    std::vector<std::string> readErrors(files.size());
    {
        WorkerPool pool(WorkerPool::WorkersFor(files.size()));
        pool.ForEach(files.size(), [&](size_t i) {
            FileParser parser(files[i].School, i, limits, perFile[i]);
            if (ReadInPieces(files[i].Path, PieceBuffer(limits), readErrors[i],
                             [&](std::string_view bytes) { parser.Feed(bytes); }))
                parser.Finish();
        });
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

// What is kept of one results file between two readings: how far it was read, which file that
// was, and its lines so far; the parser holds the start of a line whose end is still to come.
struct ResultsFollower::Kept {
    std::optional<FileIdentity> Identity;
    std::uint64_t Offset = 0;
    ParsedLines Lines;
    std::optional<FileParser> Parser;
    bool Shown = false;  // read in the last update, whole or in part

    // Nothing read of it, nothing kept.
    void Forget() {
        Identity.reset();
        Offset = 0;
        Parser.reset();  // it refers to Lines
        Lines = ParsedLines();
    }
    // To be read from its start.
    void Restart(const std::string& school, const ReadLimits& limits) {
        Forget();
        Parser.emplace(school, 0, limits, Lines);
    }
};

ResultsFollower::ResultsFollower(size_t workers, const ReadLimits& limits)
    : limits_(limits), pool_(workers) {}

ResultsFollower::~ResultsFollower() = default;

FollowCounts ResultsFollower::Update(const std::vector<InputFile>& files,
                                     std::optional<std::int64_t> since,
                                     std::vector<std::string>& errors) {
    std::map<fs::path::string_type, std::unique_ptr<Kept>> kept;
    order_.assign(files.size(), nullptr);
    for (size_t i = 0; i < files.size(); ++i) {
        auto at = kept_.find(files[i].Path.native());
        std::unique_ptr<Kept>& slot = kept[files[i].Path.native()];
        if (slot) continue;  // the scan names each file once; a second name is left out
        slot = at != kept_.end() ? std::move(at->second) : std::make_unique<Kept>();
        order_[i] = slot.get();
    }
    kept_ = std::move(kept);  // what was kept of files no longer there goes

    std::vector<std::string> readErrors(files.size());
    std::vector<FollowCounts> counts(files.size());
    pool_.ForEach(files.size(), [&](size_t i) {
        Kept* file = order_[i];
        if (!file) return;
        file->Shown = false;
        const std::string path = Utf8Of(files[i].Path);
        std::int64_t written = 0;
        // Not written since `since`: not opened, and what was read of it is let go. A file whose
        // time cannot be told (gone since the listing) is tried, and its reading says why not.
        if (since && FileModifiedTime(path, &written) == 0 && written < *since) {
            file->Forget();
            return;
        }
        if (!file->Parser) file->Restart(files[i].School, limits_);
        ++counts[i].FilesOpened;
        std::string& error = readErrors[i];
        std::error_code ec;
        int failure = 0;
        if (!fs::is_regular_file(files[i].Path, ec)) {
            error = ec ? ec.message() : "это не обычный файл";
        } else {
            failure = ReadFileInPiecesFrom(
                path,
                [&](const OpenedFile& opened) {
                    if (file->Identity != opened.Identity || opened.Size < file->Offset)
                        file->Restart(files[i].School, limits_);
                    file->Identity = opened.Identity;
                    return file->Offset;
                },
                PieceBuffer(limits_),
                [&](std::string_view bytes) {
                    file->Offset += bytes.size();
                    counts[i].BytesRead += bytes.size();
                    file->Parser->Feed(bytes);
                });
            if (failure) error = IoErrorText(failure);
        }
        if (error.empty()) {
            file->Shown = true;
        } else {
            file->Forget();  // read anew once it can be
        }
    });
    FollowCounts total;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!readErrors[i].empty()) errors.push_back(Utf8Of(files[i].Path) + ": " + readErrors[i]);
        total.FilesOpened += counts[i].FilesOpened;
        total.BytesRead += counts[i].BytesRead;
    }
    return total;
}

ParsedLines ResultsFollower::Lines() const {
    ParsedLines all;
    size_t entries = 0;
    for (const Kept* file : order_)
        if (file && file->Shown) entries += file->Lines.Entries.size();
    all.Entries.reserve(entries);
    for (size_t i = 0; i < order_.size(); ++i) {
        const Kept* file = order_[i];
        if (!file || !file->Shown) continue;
        for (const ResultEntry& entry : file->Lines.Entries) {
            all.Entries.push_back(entry);
            all.Entries.back().Source = i;
        }
        for (LineProblem problem : file->Lines.Problems) {
            problem.Source = i;
            all.Problems.push_back(problem);
        }
        for (auto [source, count] : file->Lines.Unlisted) all.Unlisted.emplace_back(i, count);
    }
    return all;
}

}  // namespace erudion::standings
