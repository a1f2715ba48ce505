/*
 * Turns the command line into one run of the standings. ParseOptions fills Options and refuses bad
 * values and combinations, so the code after it dereferences and converts them without checking
 * again. RunStandings then takes one path: help or version, the board or its reveal, the report,
 * or the ranking. The ranking finds the files, reads and judges their lines, narrows them to the
 * selection, ranks them, prints the table and writes the CSV, HTML and diploma files asked for.
 * Problems go to `err` in one-line messages, and the exit status tells a failure from a run that
 * only met unreadable lines.
 */
#include "programs/standings/Cli.h"

#include <ctime>
#include <optional>

#include "core/text/Number.h"
#include "programs/standings/CsvFile.h"
#include "programs/standings/DiplomaPage.h"
#include "programs/standings/ExtraTime.h"
#include "programs/standings/FileOutput.h"
#include "programs/standings/HelpPage.h"
#include "programs/standings/HtmlPage.h"
#include "programs/standings/LiveBoard.h"
#include "programs/standings/Ranking.h"
#include "programs/standings/Report.h"
#include "programs/standings/ResultsInput.h"
#include "programs/standings/Standings.h"
#include "programs/standings/TerminalTable.h"
#include "sys/IoError.h"
#include "sys/Paths.h"

namespace erudion::standings {

namespace {

constexpr std::string_view kProgram = "erudion-standings";
// The command line as given. An optional tells "not given" from any value, even an empty one,
// which the checks for repeats and combinations rely on. Numbers and times stay text here:
// ParseOptions checks them, and RunStandings converts them where they are used.
struct Options {
    Selection Select;
    std::optional<std::string> CsvFile;
    std::optional<std::string> HtmlFile;
    std::vector<std::string> Inputs;
    bool Help = false;
    bool Version = false;
    // The live board.
    bool Live = false;
    bool NoOpen = false;
    bool NoNames = false;
    bool All = false;
    bool Window = false;
    std::optional<std::string> Out;
    std::optional<std::string> Hours;
    // The diplomas (with --out their file).
    bool Diplomas = false;
    std::optional<std::string> Title;
    std::optional<std::string> Date;
    std::optional<std::string> Top;
    // The board for the awards.
    std::optional<std::string> Freeze;
    bool Reveal = false;
    // The jury's report.
    bool Report = false;
};

// The most --hours takes: a year.
constexpr int kMostHours = 24 * 366;

// The most places --top takes.
constexpr int kMostTop = 9999;

// A whole number from 1 to `most`, or nothing.
std::optional<int> NumberOf(std::string_view text, int most) {
    return WholeNumberIn(text, 1, most);
}

// The hours of --hours: a whole number from 1 to kMostHours, or nothing.
std::optional<int> HoursOf(std::string_view text) { return NumberOf(text, kMostHours); }

// Fills `options`, or returns the problem in one line.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& options) {
    // Each row ties a name to the field it fills, so a new option with a value needs a field and a
    // row here, plus its place in the combination checks below.
    struct ValueOption {
        std::string_view Name;
        std::optional<std::string>* Target;
    };
    const ValueOption valueOptions[] = {{"--school", &options.Select.School},
                                        {"--class", &options.Select.Class},
                                        {"--csv", &options.CsvFile},
                                        {"--html", &options.HtmlFile},
                                        {"--out", &options.Out},
                                        {"--hours", &options.Hours},
                                        {"--title", &options.Title},
                                        {"--date", &options.Date},
                                        {"--top", &options.Top},
                                        {"--freeze", &options.Freeze}};
    struct FlagOption {
        std::string_view Name;
        bool* Target;
    };
    const FlagOption flagOptions[] = {
        {"--live", &options.Live},        {"--no-open", &options.NoOpen},
        {"--no-names", &options.NoNames}, {"--all", &options.All},
        {"--window", &options.Window},    {"--diplomas", &options.Diplomas},
        {"--reveal", &options.Reveal},    {"--report", &options.Report}};
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // "/?" is how Windows asks a program for its help; no results folder is named so.
        if (!optionsEnded && arg == "/?") {
            options.Help = true;
            continue;
        }
        // A lone "-" and an empty argument are too short to be options and count as inputs. After
        // "--" everything does, so a folder whose name begins with a dash can still be given.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.Inputs.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The loop goes on after a request for help, so a mistake in a later argument is still
        // reported: "--help --bogus" ends as an unknown option.
        if (const help::Ask ask = help::AskOf(arg); ask != help::Ask::kNothing) {
            (ask == help::Ask::kHelp ? options.Help : options.Version) = true;
            continue;
        }
        bool flag = false;
        for (const FlagOption& option : flagOptions) {
            if (arg != option.Name) continue;
            if (*option.Target) return "параметр " + std::string(arg) + " задан дважды";
            *option.Target = flag = true;
        }
        if (flag) continue;
        const ValueOption* match = nullptr;
        std::optional<std::string> value;
        for (const ValueOption& option : valueOptions) {
            // Both spellings are taken, "--csv a.csv" and "--csv=a.csv". In the first the next
            // argument is the value whatever it looks like: "--csv --html" names a file "--html".
            // In the second the character after the name must be "=", so "--csvx" matches nothing.
            if (arg == option.Name) {
                match = &option;
                if (i + 1 >= args.size()) return "после " + std::string(arg) + " нужно значение";
                value = args[++i];
            } else if (arg.starts_with(option.Name) && arg.size() > option.Name.size() &&
                       arg[option.Name.size()] == '=') {
                match = &option;
                value = std::string(arg.substr(option.Name.size() + 1));
            }
            if (match) break;
        }
        if (!match) return help::UnknownOptionText(arg);
        if (match->Target->has_value())
            return "параметр " + std::string(match->Name) + " задан дважды";
        *match->Target = std::move(value);
    }
    // Help and version need no inputs, so the checks of combinations below are skipped for them.
    if (options.Help || options.Version) return std::nullopt;
    // Only the first offender is named: with --date and --top but no --diplomas, the message
    // speaks of --date.
    if (const char* diplomasOnly = options.Title  ? "--title"
                                   : options.Date ? "--date"
                                   : options.Top  ? "--top"
                                                  : nullptr;
        diplomasOnly && !options.Diplomas)
        return std::string(diplomasOnly) + " - параметр дипломов, только вместе с --diplomas";
    if (options.Diplomas && options.Top && !NumberOf(*options.Top, kMostTop))
        return "--top: нужно целое число мест от 1 до " + std::to_string(kMostTop);
    // Handled before the board's options because --out is valid here without --live, while the
    // check near the end would refuse it. With no input the current folder is read.
    if (options.Report) {
        if (options.Live || options.CsvFile || options.HtmlFile)
            return "--report пишет только отчёт (--out), без --live, --csv и --html";
        if (options.Diplomas || options.Reveal || options.Freeze)
            return "--report пишет только отчёт (--out), без --diplomas, --reveal и --freeze";
        if (options.Inputs.size() > 1) return "--report читает одну папку";
        if (options.Inputs.empty()) options.Inputs.push_back(".");
        return std::nullopt;
    }
    // Must come before the board's branch, which returns without looking at --diplomas.
    if ((options.Live || options.Reveal) && options.Diplomas)
        return "--diplomas пишет дипломы по таблице мест, без табло";
    if (options.Live || options.Reveal) {
        if (options.Freeze && options.Reveal) return "--freeze и --reveal вместе не задать";
        if (options.Reveal && options.Window)
            return "--reveal пишет страницу итогов один раз, без --window";
        // RunStandings hands the same text to FreezeMinutesOf again, so a time that does not parse
        // has to be stopped here.
        if (options.Freeze && !FreezeMinutesOf(*options.Freeze))
            return "--freeze: нужно время ЧЧ:ММ, от 00:00 до 23:59";
        if (options.CsvFile || options.HtmlFile)
            return "--live пишет только страницу табло (--out), без --csv и --html";
        if (options.Inputs.size() > 1) return "--live показывает одну папку";
        if (options.Inputs.empty()) options.Inputs.push_back(".");
        if (options.Hours && options.All) return "--hours и --all вместе не задать";
        if (options.Hours && !HoursOf(*options.Hours))
            return "--hours: нужно целое число часов от 1 до " + std::to_string(kMostHours);
        return std::nullopt;
    }
    // Reached only without --live, --reveal and --report, so each option listed has nothing to act
    // on. --out is let through when --diplomas gives it a meaning.
    const char* liveOnly = options.Freeze                     ? "--freeze"
                           : options.Out && !options.Diplomas ? "--out"
                           : options.NoOpen                   ? "--no-open"
                           : options.NoNames                  ? "--no-names"
                           : options.Hours                    ? "--hours"
                           : options.All                      ? "--all"
                           : options.Window                   ? "--window"
                                                              : nullptr;
    if (liveOnly) return std::string(liveOnly) + " - параметр табло, только вместе с --live";
    if (options.Inputs.empty()) return "не указаны файлы или папки с результатами";
    // The default place is worked out from a single input (DiplomasFile), so several inputs need
    // the file named.
    if (options.Diplomas && !options.Out && options.Inputs.size() > 1)
        return "--diplomas: с несколькими файлами или папками укажите файл дипломов (--out)";
    return std::nullopt;
}

// Writes a file through `write(stream)` as a whole new file, or reports in one line why it
// could not be written.
template <class F>
bool WriteFile(const std::string& name, F write, std::ostream& err) {
    const int failure = WriteFileFromStream(name, write);
    if (failure == 0) return true;
    err << kProgram << ": " << name << ": не записать: "
        << (failure == kDiskFull ? std::string("No space left on device") : IoErrorText(failure))
        << '\n';
    return false;
}

// One line per listed problem; where a file had more, one line saying how many were not listed.
void ReportProblems(const ParsedLines& parsed, const InputScan& scan, std::ostream& err) {
    auto path = [&](size_t source) { return Utf8Of(scan.Files[source].Path); };
    size_t unlisted = 0;
    // Prints the counts for sources up to `upToSource`, continuing where the last call ended. Both
    // lists are walked once, so they must be ordered by source. With problems in files 0 and 2 and
    // counts for 0 and 1, the output is: the problems of 0, the counts of 0 and 1, the problems of
    // 2.
    auto reportUnlisted = [&](size_t upToSource) {
        for (; unlisted < parsed.Unlisted.size() && parsed.Unlisted[unlisted].first <= upToSource;
             ++unlisted)
            err << kProgram << ": " << path(parsed.Unlisted[unlisted].first)
                << ": не показаны ещё непрочитанные строки этого файла: "
                << parsed.Unlisted[unlisted].second << '\n';
    };
    for (const LineProblem& problem : parsed.Problems) {
        // For source 0 there is no earlier file, and 0 - 1 would wrap to the largest size_t and
        // print all the counts at once.
        if (problem.Source > 0) reportUnlisted(problem.Source - 1);
        err << kProgram << ": " << path(problem.Source) << ':' << problem.Line << ": "
            << Describe(problem.Error) << '\n';
    }
    reportUnlisted(SIZE_MAX);
}

// Today's date by this computer's clock, as a diploma gives it ("20.12.2026").
std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    // Starts empty, so the date is an empty text if localtime gives nothing. "20.12.2026" takes 11
    // of the 16 bytes with its terminator.
    char text[16] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%d.%m.%Y", local);
    return text;
}

// Where the diplomas go: --out, else diplomas.html in the folder ranked (the folder of a file
// ranked).
std::string DiplomasFile(const Options& options) {
    if (options.Out) return *options.Out;
    std::filesystem::path input = PathFromUtf8(options.Inputs.front());
    std::error_code ec;
    // A bare file name has an empty parent, and joining that with the default name leaves a
    // relative path: the diplomas go to the current directory.
    if (!std::filesystem::is_directory(input, ec)) input = input.parent_path();
    return Utf8Of(input / PathFromUtf8(kDiplomasFileName));
}

// For example "школа 5, класс 10" with both set, "класс 10" with the class alone, and an empty
// text when nothing is selected.
std::string SelectionText(const Selection& select) {
    std::string text;
    if (select.School) text.append("школа ").append(*select.School);
    if (select.Class) text.append(text.empty() ? "" : ", ").append("класс ").append(*select.Class);
    return text;
}

}  // namespace

int RunStandings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const LiveWindow& window) {
    Options options;
    if (auto problem = ParseOptions(args, options)) {
        err << kProgram << ": " << *problem << '\n' << help::UsageText(StandingsHelpPage());
        return kExitFailure;
    }
    if (options.Help) {
        out << help::HelpText(StandingsHelpPage());
        return kExitOk;
    }
    if (options.Version) {
        out << help::VersionText(StandingsHelpPage());
        return kExitOk;
    }

    // The folder is checked before a board is started, so a mistyped name ends the command with
    // one line.
    if (options.Live || options.Reveal) {
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromUtf8(options.Inputs.front()), ec)) {
            err << kProgram << ": " << options.Inputs.front() << ": нет такой папки\n";
            return kExitFailure;
        }
        LiveOptions live;
        live.Folder = options.Inputs.front();
        live.Out = options.Out;
        live.Open = !options.NoOpen;
        live.Names = !options.NoNames;
        live.Select = options.Select;
        live.Subtitle = SelectionText(options.Select);
        if (options.Hours) live.Hours = *HoursOf(*options.Hours);
        live.All = options.All;
        if (options.Freeze) {
            live.FreezeAt = *options.Freeze;
            live.FreezeMinutes = FreezeMinutesOf(*options.Freeze);
        }
        // Tested before --window and the plain board, so --live together with --reveal runs the
        // reveal.
        if (options.Reveal) return RunReveal(live, out, err);
        if (options.Window) {
            // `window` is empty when the caller has no window to offer; calling an empty
            // std::function would throw.
            if (!window) {
                err << kProgram << ": --window: окно табло есть только в Linux\n";
                return kExitFailure;
            }
            return window(live, err);
        }
        return RunLiveBoard(live, out, err);
    }

    if (options.Report) {
        const std::string& folder = options.Inputs.front();
        std::error_code ec;
        if (!std::filesystem::is_directory(PathFromUtf8(folder), ec)) {
            err << kProgram << ": " << folder << ": нет такой папки\n";
            return kExitFailure;
        }
        return RunReport(folder, options.Out.value_or(folder + "/report.html"), err);
    }

    InputScan scan = FindResultsFiles(options.Inputs);
    for (const std::string& error : scan.Errors) err << kProgram << ": " << error << '\n';
    bool failed = !scan.Errors.empty();
    // Said only when the scan itself had no errors, since those already explain why nothing was
    // found.
    if (!failed && scan.Files.empty()) {
        err << kProgram << ": не найдено ни одного файла res_*.txt\n";
        failed = true;
    }
    ParsedLines parsed;
    ExtraMarks marks;
    if (!failed) {
        std::vector<std::string> readErrors;
        ReadLimits limits;
        // Set before the read, since the lines are judged only afterwards: JudgeTimesPastTheHour
        // works on what was parsed, and its marks go into MakeStandings.
        limits.LimitSeconds = kLongestLimitSeconds;
        parsed = ReadResultsFiles(scan.Files, readErrors, limits);
        for (const std::string& error : readErrors) err << kProgram << ": " << error << '\n';
        failed = !readErrors.empty();
        if (!failed) {
            // A protocol that does not read leaves its lines judged as without one.
            std::vector<std::string> notes;
            marks = JudgeTimesPastTheHour(parsed, scan.Files, limits.ListedProblems, notes);
            for (const std::string& note : notes) err << kProgram << ": " << note << '\n';
        }
    }
    if (failed) return kExitFailure;

    ReportProblems(parsed, scan, err);

    // Counted before the selection is applied, so the closing line speaks of all the lines read:
    // 200 good and 3 bad give "3 из 203" even if --class leaves only 10 to rank.
    const size_t readLines = parsed.Entries.size();
    const size_t problems = parsed.ProblemCount();
    std::vector<ResultEntry>& chosen = parsed.Entries;
    std::erase_if(chosen, [&](const ResultEntry& entry) { return !options.Select.Accepts(entry); });
    Standings standings;
    StandingsSummary summary;
    {
        // The table and the summary come from the same ranking, which the block frees before any
        // output is written.
        std::vector<RankedEntry> ranked = RankEntries(chosen);
        standings = MakeStandings(ranked, marks);
        summary = Summarize(ranked);
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do. It has to
    // follow the ranking, which is made from these entries.
    std::vector<ResultEntry>().swap(chosen);  // the standings hold their own texts

    WriteTable(out, standings);
    out << '\n';
    WriteListLines(out, SummaryText(summary));
    out.flush();
    // `&=` does not short-circuit, so a CSV file that cannot be written does not keep the HTML
    // file or the diplomas from being tried.
    bool written = true;
    if (options.CsvFile)
        written &= WriteFile(
            *options.CsvFile, [&](std::ostream& file) { WriteCsv(file, standings); }, err);
    if (options.HtmlFile)
        written &= WriteFile(
            *options.HtmlFile,
            [&](std::ostream& file) { WriteHtml(file, standings, SelectionText(options.Select)); },
            err);
    if (options.Diplomas) {
        DiplomaOptions diplomas;
        if (options.Title) diplomas.Title = *options.Title;
        diplomas.Date = options.Date ? *options.Date : TodayText();
        if (options.Top) diplomas.Top = static_cast<size_t>(*NumberOf(*options.Top, kMostTop));
        const std::string file = DiplomasFile(options);
        // Filled in by the callback while the file is being written, so it is read only after
        // WriteFile has succeeded.
        size_t sheets = 0;
        if (WriteFile(
                file,
                [&](std::ostream& stream) { sheets = WriteDiplomas(stream, standings, diplomas); },
                err))
            out << "Дипломы: " << file << " (страниц: " << sheets << ")\n" << std::flush;
        else
            written = false;
    }

    if (problems > 0)
        err << kProgram << ": не прочитано строк: " << problems << " из " << problems + readLines
            << '\n';
    // A file that could not be written outranks unreadable lines: with both, the status is
    // kExitFailure. Unreadable lines alone still give the table and the files, and kExitBadLines.
    if (!written) return kExitFailure;
    return problems == 0 ? kExitOk : kExitBadLines;
}

}  // namespace erudion::standings
