#pragma once
// What the standings' tests on every system and the POSIX-only ones share: results lines as the
// quiz writes them, paths as the program shows them, and the command run on a test folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "programs/standings/Cli.h"
#include "programs/standings/ResultsInput.h"
#include "sys/Cp1251.h"
#include "sys/Paths.h"
#include "tests/programs/standings/TempFolder.h"

namespace erudion::standings {

// Windows-1251 bytes of a line the quiz would write for the names given (without its line end).
inline std::string Line(std::string_view names, std::string_view school = "27") {
    return Utf8ToCp1251(std::string(names) + "  8  " + std::string(school) +
                        "  Этап №5  Время:00:20:00   досрочно");
}

inline const std::string kGood =
    Utf8ToCp1251("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно\r\n");
inline const std::string kCut = Utf8ToCp1251("Петров Илья  8  27  Этап №12  Вре\r\n");

// A path in UTF-8 with '/' between its parts, as the expectations are written (on Windows the
// program shows '\', and a plain string would go through the ANSI code page).
inline std::string Shown(const std::filesystem::path& path) {
    std::string text = Utf8Of(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The files found, relative to `base`, each with the school its name gives.
inline std::vector<std::string> Relative(const InputScan& scan, const std::filesystem::path& base) {
    std::vector<std::string> out;
    for (const InputFile& file : scan.Files)
        out.push_back(Shown(file.Path.lexically_relative(base)) + " -> " + file.School);
    return out;
}

struct Outcome {
    int Status;
    std::vector<std::string> ErrLines;  // with '/' between the parts of paths
    std::string Out;
};

// Runs the command; an argument "@x" is x inside the test's folder.
inline Outcome RunCommand(const TempFolder& temp, std::vector<std::string> args) {
    for (std::string& arg : args)
        if (arg.starts_with("@")) arg = Utf8Of(temp.Path() / PathFromUtf8(arg.substr(1)));
    std::ostringstream out, err;
    Outcome outcome{RunStandings(args, out, err), {}, out.str()};
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
        std::replace(line.begin(), line.end(), '\\', '/');
        outcome.ErrLines.push_back(line);
    }
    return outcome;
}

struct StatusCase {
    const char* Name;
    std::vector<std::string> Args;  // "@x" is x inside the test's folder
    int Status;
    std::vector<std::string> ErrStarts;  // each error line begins with these, in order
    bool TablePrinted;                   // the inputs could be read
};

inline void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.Name; }

// The folders the exit status rows name: good/ (a results file and another file), bad/ (a
// results file with a cut line) and empty/.
inline void MakeStatusFolders(const TempFolder& temp) {
    temp.Write("good/res_27.txt", kGood);
    temp.Write("good/notes.txt", "x");
    temp.Write("bad/res_27.txt", kGood + kCut);
    std::filesystem::create_directories(temp.Path() / "empty");
}

inline void ExpectStatus(const TempFolder& temp, const StatusCase& row) {
    Outcome outcome = RunCommand(temp, row.Args);
    EXPECT_EQ(outcome.Status, row.Status);
    ASSERT_EQ(outcome.ErrLines.size(), row.ErrStarts.size())
        << testing::PrintToString(outcome.ErrLines);
    for (size_t i = 0; i < outcome.ErrLines.size(); ++i) {
        std::string start = row.ErrStarts[i];
        if (size_t at = start.find('@'); at != std::string::npos)
            start.replace(at, 1, Shown(temp.Path()) + "/");
        EXPECT_EQ(outcome.ErrLines[i].rfind(start, 0), 0u) << outcome.ErrLines[i];
    }
    // The table is printed whenever the inputs could be read.
    EXPECT_EQ(!outcome.Out.empty(), row.TablePrinted);
}

}  // namespace erudion::standings
