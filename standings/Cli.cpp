/*
 * Runs the standings command: options are parsed first, then the inputs are resolved to files,
 * read, filtered, ranked and printed as a table, with CSV and HTML copies on request. Messages
 * about problems go to the error stream, so the output stream carries only the table or the help
 * text. A file that cannot be found or read stops the run before any table appears, while lines
 * that cannot be parsed are reported and left out, and show in the exit code.
 */
#include "standings/Cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "standings/Ranking.h"
#include "standings/Report.h"
#include "standings/ResultsInput.h"

namespace erudion::standings {

namespace {

constexpr std::string_view kProgram = "erudion-standings";
constexpr std::string_view kUsage =
    "использование: erudion-standings [--school НОМЕР] [--class КЛАСС] [--csv ФАЙЛ] "
    "[--html ФАЙЛ] ФАЙЛ_ИЛИ_ПАПКА...";
constexpr std::string_view kHelp =
    "Сводит файлы результатов Эрудиона (res_<школа>.txt) в одну таблицу мест.\n"
    "Папка означает все файлы res_*.txt в ней и во вложенных папках.\n"
    "\n"
    "  --school НОМЕР  только эта школа (как в имени файла)\n"
    "  --class КЛАСС   только этот класс (как записан)\n"
    "  --csv ФАЙЛ      таблица для Excel/Calc (Windows-1251, разделитель ';')\n"
    "  --html ФАЙЛ     страница для проектора\n"
    "\n"
    "Код выхода: 0 - всё прочитано, 1 - есть непрочитанные строки, 2 - ошибка запуска\n"
    "или недоступный файл.\n";

struct Options {
    Selection Select;
    std::optional<std::string> CsvFile;
    std::optional<std::string> HtmlFile;
    std::vector<std::string> Inputs;
    bool Help = false;
};

// Fills `options`, or returns the problem in one line.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& options) {
    struct ValueOption {
        std::string_view Name;
        std::optional<std::string>* Target;
    };
    // Each option points at its field in the caller's options, so one loop serves them all and an
    // empty field means "not given".
    const ValueOption valueOptions[] = {{"--school", &options.Select.School},
                                        {"--class", &options.Select.Class},
                                        {"--csv", &options.CsvFile},
                                        {"--html", &options.HtmlFile}};
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // An empty argument or a lone "-" counts as an input, and so does everything after "--",
        // which lets a file name begin with a dash.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.Inputs.push_back(args[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            continue;
        }
        const ValueOption* match = nullptr;
        std::optional<std::string> value;
        for (const ValueOption& option : valueOptions) {
            if (arg == option.Name) {
                match = &option;
                if (i + 1 >= args.size()) return "после " + std::string(arg) + " нужно значение";
                // The next argument is taken whatever it looks like: "--csv --html" names a file
                // "--html". Advancing i keeps the loop from reading it again as an option.
                value = args[++i];
            } else if (arg.starts_with(option.Name) && arg.size() > option.Name.size() &&
                       arg[option.Name.size()] == '=') {
                // "--school=12" gives "12", and "--school=" gives an empty value that still counts
                // as given. "--schools" does not match, as no '=' follows the name.
                match = &option;
                value = std::string(arg.substr(option.Name.size() + 1));
            }
            if (match) break;
        }
        if (!match) return "неизвестный параметр " + std::string(arg);
        if (match->Target->has_value())
            return "параметр " + std::string(match->Name) + " задан дважды";
        *match->Target = std::move(value);
    }
    // Help needs no inputs, but a bad option anywhere on the line is still reported instead of the
    // help.
    if (!options.Help && options.Inputs.empty()) return "не указаны файлы или папки с результатами";
    return std::nullopt;
}

bool WriteFile(const std::string& name, const std::string& content, std::ostream& err) {
    FILE* file = std::fopen(name.c_str(), "wb");
    bool ok = file && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Kept before fclose, which may change errno.
    int error = errno;
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up first here. The
    // close stands before the test of ok so that it happens after a failed write too, whose own
    // error is then kept.
    if (file && std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) err << kProgram << ": " << name << ": не записать: " << std::strerror(error) << '\n';
    return ok;
}

std::string SelectionText(const Selection& select) {
    std::string text;
    if (select.School) text.append("школа ").append(*select.School);
    if (select.Class) text.append(text.empty() ? "" : ", ").append("класс ").append(*select.Class);
    return text;
}

}  // namespace

int RunStandings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (auto problem = ParseOptions(args, options)) {
        err << kProgram << ": " << *problem << '\n' << kUsage << '\n';
        return kExitFailure;
    }
    if (options.Help) {
        out << kUsage << "\n\n" << kHelp;
        return kExitOk;
    }

    InputScan scan = FindResultsFiles(options.Inputs);
    for (const std::string& error : scan.Errors) err << kProgram << ": " << error << '\n';
    bool failed = !scan.Errors.empty();
    if (!failed && scan.Files.empty()) {
        err << kProgram << ": не найдено ни одного файла res_*.txt\n";
        failed = true;
    }
    ParsedLines parsed;
    if (!failed) {
        std::vector<std::string> readErrors;
        parsed = ReadResultsFiles(scan.Files, readErrors);
        for (const std::string& error : readErrors) err << kProgram << ": " << error << '\n';
        failed = !readErrors.empty();
    }
    if (failed) return kExitFailure;

    // Source is an index into scan.Files, so that list must keep its order from reading until
    // here.
    for (const LineProblem& problem : parsed.Problems)
        err << kProgram << ": " << scan.Files[problem.Source].Path.string() << ':' << problem.Line
            << ": " << Describe(problem.Error) << '\n';

    // Counted before the filter, because chosen refers to the same vector and erasing shrinks it.
    // With 40 good lines and 2 bad ones the closing message says 2 of 42, even if the selection
    // leaves 5.
    const size_t readLines = parsed.Entries.size();
    std::vector<ResultEntry>& chosen = parsed.Entries;
    std::erase_if(chosen, [&](const ResultEntry& entry) { return !options.Select.Accepts(entry); });
    Standings standings = MakeStandings(RankEntries(chosen));
    const std::vector<StandingsRow>& rows = standings.Rows;

    out << FormatTable(rows);
    out.flush();
    bool written = true;
    // &= does not short-circuit, so the HTML file is still attempted after the CSV file has
    // failed.
    if (options.CsvFile) written &= WriteFile(*options.CsvFile, FormatCsv(rows), err);
    if (options.HtmlFile)
        written &=
            WriteFile(*options.HtmlFile, FormatHtml(rows, SelectionText(options.Select)), err);

    if (!parsed.Problems.empty())
        err << kProgram << ": не прочитано строк: " << parsed.Problems.size() << " из "
            << parsed.Problems.size() + readLines << '\n';
    // A failed write outranks unparsed lines in the exit code.
    if (!written) return kExitFailure;
    return parsed.Problems.empty() ? kExitOk : kExitBadLines;
}

}  // namespace erudion::standings
