#include "programs/standings/LiveBoard.h"

#include <ctime>
#include <system_error>

#include "core/formats/Journal.h"
#include "core/text/Ascii.h"
#include "programs/standings/Cli.h"
#include "programs/standings/FileOutput.h"
#include "programs/standings/ResultsInput.h"
#include "store/MasterKeyFile.h"
#include "store/Resume.h"
#include "sys/Browser.h"
#include "sys/Files.h"
#include "sys/IoError.h"
#include "sys/Paths.h"
#include "sys/StopRequest.h"

namespace erudion::standings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProgram = "erudion-standings";

// The threads beside the board's own that read the results files: after the first update
// there is seldom more than a line or two to read.
constexpr size_t kBoardWorkers = 3;

// The most a frozen board's file is read of: some 300 bytes a row, for any folder's rows.
constexpr std::uint64_t kMaxFrozenBytes = 16 << 20;

// A file's time, as sys/Files.h tells it, on the system clock.
std::chrono::system_clock::time_point TimeOf(std::int64_t seconds, std::int32_t nanoseconds) {
    using namespace std::chrono;
    return system_clock::time_point(duration_cast<system_clock::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

std::int64_t Seconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::int64_t Milliseconds(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The page's path as the board names it: absolute where it can be told.
fs::path ShownPath(const fs::path& page) {
    std::error_code ec;
    fs::path shown = fs::absolute(page, ec).lexically_normal();
    return ec ? page : shown;
}

}  // namespace

std::string LocalTimeText(std::chrono::system_clock::time_point now) {
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    char text[16] = "";
    if (const std::tm* local = std::localtime(&time))
        std::strftime(text, sizeof text, "%H:%M:%S", local);
    return text;
}

std::string StopLine() { return "Обновляется каждые 2 с; остановить: " + StopRequest::How() + "."; }

std::optional<std::string> RefusedPageName(const fs::path& out) {
    std::string name = Utf8Of(out.filename());
    if (name.empty()) return Utf8Of(out) + ": нужно имя файла страницы";
    // Windows reads a name without its trailing dots and spaces, and in any letter case.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (SchoolFromFileName(name))
        return Utf8Of(out) + ": это имя файла результатов; табло его не перезапишет";
    const std::string lower = AsciiLower(name);
    if (lower.starts_with(kJournalPrefix))
        return Utf8Of(out) + ": это имя файлов журнала; табло его не перезапишет";
    if (lower == AsciiLower(kFrozenFileName))
        return Utf8Of(out) + ": это имя файла замороженного табло; табло его не перезапишет";
    if (lower == AsciiLower(kMasterKeyFileName))
        return Utf8Of(out) + ": это имя файла ключа мастера; табло его не перезапишет";
    return std::nullopt;
}

namespace {

// What every page of the board says of itself, made at `now`.
PageOptions PageOptionsOf(const LiveOptions& options, std::chrono::system_clock::time_point now) {
    PageOptions page;
    page.Names = options.Names;
    page.Updated = LocalTimeText(now);
    page.UpdatedMs = Milliseconds(now);
    page.Subtitle = options.Subtitle;
    return page;
}

}  // namespace

LiveBoard::LiveBoard(LiveOptions options)
    : options_(std::move(options)),
      folder_(PathFromUtf8(options_.Folder)),
      host_(HostName()),
      results_(kBoardWorkers) {
    page_ = options_.Out ? PathFromUtf8(*options_.Out) : folder_ / PathFromUtf8(kBoardFileName);
    if (options_.FreezeMinutes)
        freeze_.emplace(FreezeMoment(*options_.FreezeMinutes,
                                     Seconds(FolderNow(std::chrono::system_clock::now(),
                                                       std::chrono::steady_clock::now()))));
}

fs::path LiveBoard::FrozenFile() const {
    return page_.parent_path() / PathFromUtf8(kFrozenFileName);
}

std::chrono::system_clock::time_point LiveBoard::FolderNow(
    std::chrono::system_clock::time_point now, std::chrono::steady_clock::time_point at) const {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    // The probe is stamped as it is created, just after this.
    const auto probed = std::chrono::steady_clock::now();
    if (ProbeFolder(options_.Folder, host_, &seconds, &nanoseconds) != 0) return now;
    return TimeOf(seconds, nanoseconds) -
           std::chrono::duration_cast<std::chrono::system_clock::duration>(probed - at);
}

Board LiveBoard::Read(std::chrono::system_clock::time_point now) {
    const auto entered = std::chrono::steady_clock::now();
    Board board;
    auto shown = [&](const fs::path& path) {
        fs::path relative = path.lexically_relative(folder_);
        return Utf8Of(relative.empty() ? path : relative);
    };

    const InputScan scan = FindResultsFiles({options_.Folder});
    board.Problems = scan.Errors;
    std::vector<std::string> readErrors;
    std::optional<std::int64_t> since;
    // The folder's clock at `now`, which stamped every file time read here: the board's own may
    // be minutes off it. The ages of journals are told at `now`, the moment the page says it was
    // made, from which it moves the clocks of runs in play on.
    std::optional<std::chrono::system_clock::time_point> folderTime;
    if (!options_.All || freeze_ || !scan.Journals.empty()) folderTime = FolderNow(now, entered);
    const std::int64_t folderNow = folderTime ? Seconds(*folderTime) : 0;
    if (!options_.All) since = folderNow - std::int64_t(options_.Hours) * 3600;
    lastRead_ = results_.Update(scan.Files, since, readErrors);
    const ParsedLines parsed = results_.Lines();
    board.Problems.insert(board.Problems.end(), readErrors.begin(), readErrors.end());
    for (const LineProblem& problem : parsed.Problems)
        board.Problems.push_back(shown(scan.Files[problem.Source].Path) + ":" +
                                 std::to_string(problem.Line) + ": " +
                                 std::string(Describe(problem.Error)));
    for (const auto& [source, count] : parsed.Unlisted)
        board.Problems.push_back(
            shown(scan.Files[source].Path) +
            ": не показаны ещё непрочитанные строки этого файла: " + std::to_string(count));

    std::vector<SeenJournal> journals;
    journals.reserve(scan.Journals.size());
    for (const fs::path& path : scan.Journals) {
        const std::string name = shown(path);
        // Its bytes and its time come from the one file opened: a journal replaced meanwhile is
        // read whole, old or new, with the time of what was read.
        std::string text;
        std::int64_t seconds = 0;
        std::int32_t nanoseconds = 0;
        const int failure =
            ReadSmallFile(Utf8Of(path), kMaxJournalBytes, &text, &seconds, &nanoseconds);
        // Gone since the folder was listed: the run has written its line.
        if (failure == kFileNotFound) continue;
        if (failure != 0) {
            board.Problems.push_back(name + ": журнал не прочитать: " + IoErrorText(failure));
            continue;
        }
        std::optional<JournalRecord> record = ParseJournal(text);
        if (!record) {
            board.Problems.push_back(name +
                                     ": журнал не прочитать: это не журнал Эрудиона "
                                     "или он записан не целиком");
            continue;
        }
        journals.push_back({name, std::move(*record), TimeOf(seconds, nanoseconds)});
    }
    MakeBoard(parsed.Entries, journals, folderTime.value_or(now), options_.Select, board);
    if (freeze_ && freeze_->Take(board, folderNow)) return freeze_->Frozen();
    return board;
}

std::string LiveBoard::Write(const Board& board, std::chrono::system_clock::time_point now,
                             bool stopped) const {
    PageOptions page = PageOptionsOf(options_, now);
    page.Stopped = stopped;
    // The frozen board's file is written once, tried again at every page until it is.
    std::string problem;
    if (freeze_ && freeze_->IsFrozen()) {
        page.FrozenAt = options_.FreezeAt;
        if (!frozenSaved_) {
            const std::string file = Utf8Of(FrozenFile());
            if (const int failure = WriteWholeFile(
                    file, FrozenBoardText({options_.FreezeAt, freeze_->Frozen().Rows})))
                problem = file + ": не записать: " + IoErrorText(failure);
            else
                frozenSaved_ = true;
        }
    }
    if (const int failure = WriteFileFromStream(
            Utf8Of(page_), [&](std::ostream& file) { WriteBoardPage(file, board, page); }))
        return Utf8Of(page_) + ": не записать: " + IoErrorText(failure);
    return problem;
}

int RunLiveBoard(const LiveOptions& options, std::ostream& out, std::ostream& err) {
    StopRequest stop;  // before the board starts its threads
    LiveBoard board(options);
    if (std::optional<std::string> refused = RefusedPageName(board.Page())) {
        err << kProgram << ": " << *refused << '\n';
        return kExitFailure;
    }
    const fs::path shownPage = ShownPath(board.Page());
    // The page's path on a line of its own, however long it is; the line of how to stop the board
    // fits a console window.
    out << "Табло: " << Utf8Of(shownPage) << '\n' << StopLine() << '\n' << std::flush;

    std::string lastProblem;
    auto report = [&](const std::string& problem) {
        if (!problem.empty() && problem != lastProblem) err << kProgram << ": " << problem << '\n';
        err.flush();
        lastProblem = problem;
    };
    bool opened = !options.Open;
    for (;;) {
        const auto started = std::chrono::steady_clock::now();
        const auto now = std::chrono::system_clock::now();
        const std::string problem = board.Write(board.Read(now), now, false);
        report(problem);
        if (!opened && problem.empty()) {
            if (!OpenInBrowser(shownPage)) err << kProgram << ": " << kNoBrowserText << '\n';
            opened = true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            started + kBoardInterval - std::chrono::steady_clock::now());
        if (stop.Wait(std::max(left, std::chrono::milliseconds(0)))) break;
    }
    const auto now = std::chrono::system_clock::now();
    report(board.Write(board.Read(now), now, true));
    stop.Done();
    out << "Табло остановлено.\n" << std::flush;
    return kExitOk;
}

int RunReveal(const LiveOptions& options, std::ostream& out, std::ostream& err) {
    LiveBoard board(options);
    if (std::optional<std::string> refused = RefusedPageName(board.Page())) {
        err << kProgram << ": " << *refused << '\n';
        return kExitFailure;
    }
    const std::string frozenFile = Utf8Of(board.FrozenFile());
    std::string text;
    const int failure = ReadSmallFile(frozenFile, kMaxFrozenBytes, &text);
    if (failure == kFileNotFound) {
        err << kProgram << ": " << frozenFile
            << ": нет замороженного табло: его записывает табло с --freeze ЧЧ:ММ\n";
        return kExitFailure;
    }
    if (failure != 0) {
        err << kProgram << ": " << frozenFile << ": не прочитать: " << IoErrorText(failure) << '\n';
        return kExitFailure;
    }
    const std::optional<FrozenBoard> frozen = ParseFrozenBoard(text);
    if (!frozen) {
        err << kProgram << ": " << frozenFile
            << ": это не замороженное табло Эрудиона или оно записано не целиком\n";
        return kExitFailure;
    }
    const auto now = std::chrono::system_clock::now();
    const Board real = board.Read(now);
    const size_t playing =
        std::count_if(real.Rows.begin(), real.Rows.end(),
                      [](const BoardRow& row) { return row.State == BoardState::Playing; });
    if (playing > 0) {
        err << kProgram << ": --reveal: ещё идут забеги: " << playing
            << "; итоги открываются, когда закончатся все\n";
        return kExitFailure;
    }
    PageOptions page = PageOptionsOf(options, now);
    page.FrozenAt = frozen->At;
    const std::vector<RevealRow> rows = MatchReveal(frozen->Rows, real);
    if (const int written = WriteFileFromStream(Utf8Of(board.Page()), [&](std::ostream& file) {
            WriteRevealPage(file, rows, real, page);
        })) {
        err << kProgram << ": " << Utf8Of(board.Page()) << ": не записать: " << IoErrorText(written)
            << '\n';
        return kExitFailure;
    }
    const fs::path shownPage = ShownPath(board.Page());
    out << "Итоги: " << Utf8Of(shownPage) << '\n'
        << "Пробел или → на странице открывает следующую команду, с последнего места.\n"
        << std::flush;
    if (options.Open && !OpenInBrowser(shownPage))
        err << kProgram << ": " << kNoBrowserText << '\n';
    return kExitOk;
}

}  // namespace erudion::standings
