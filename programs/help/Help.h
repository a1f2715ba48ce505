#pragma once
// A program's help page: one table per program (its usage lines, what it does, its options,
// commands and exit statuses, in Russian), from which both the terminal's `--help` and usage
// and the program's manual page are written, so that the two always say the same.
//
// The texts are UTF-8 and broken into lines by hand where they should break on the terminal;
// the manual page joins them again and lets man fill its own lines.
#include <string>
#include <string_view>
#include <vector>

namespace erudion::help {

// The widest line written for the terminal: a console window is 80 columns wide, and the classic
// Windows console adds an empty line after a line that fills it exactly.
inline constexpr size_t kTerminalWidth = 79;

// The program's version, from the build (the project's VERSION).
std::string_view Version();

// One option, command, variable or file: `term` as typed ("--school НОМЕР": words in capitals
// stand for what the user gives), `text` what it does.
struct Item {
    std::string_view term;
    std::string_view text;
};

// The options every program takes (AskOf).
inline constexpr Item kHelpOption{"-h, --help, /?", "эта справка"};
inline constexpr Item kVersionOption{"--version", "название и версия программы"};

// A part of the help after the description: a title ("Параметры"), its title on the manual page
// ("ПАРАМЕТРЫ"), a paragraph before its items and the items. On the terminal the items' texts
// stand beside their terms; where a term is long, below it.
struct Section {
    std::string_view title;
    std::string_view manTitle;
    std::string_view intro;
    std::vector<Item> items;
};

// The section of the exit statuses, the same title in every program: items "0", "1", ...
Section ExitStatusSection(std::vector<Item> statuses);

struct Page {
    std::string_view program;             // "erudion-standings"
    std::string_view summary;             // the manual page's one line after the name
    std::vector<std::string_view> usage;  // the command lines, each beginning with the program
    std::string_view description;         // paragraphs, an empty line between them
    std::vector<Section> sections;
    std::vector<std::string_view> seeAlso;  // other manual pages: "erudion-riddles(1)"
};

// "Использование: " and the usage lines under one another, then where to find the help; LF.
std::string UsageText(const Page& page);
// The usage, the description and every section, as `--help` prints them; LF.
std::string HelpText(const Page& page);
// "erudion-standings 1.0.0" and LF, as `--version` prints it.
std::string VersionText(const Page& page);
// The manual page in man(7) markup, section 1; `date` as it should stand in its heading.
std::string ManPage(const Page& page, std::string_view date);

// What a program's arguments ask of the help: nothing, the help, or the version. `-h`, `--help`
// and "/?" (how Windows asks a program for its help) are the help.
enum class Ask { kNothing, kHelp, kVersion };
Ask AskOf(std::string_view argument);

// The one line that refuses an option, without the program's name: "неизвестный параметр X".
std::string UnknownOptionText(std::string_view argument);

// The manual-page generator's main: writes ManPage(page) to the file its first argument names,
// with the date in the second. Exit status 0, or 1 with a line on stderr.
int ManPageMain(int argc, char** argv, const Page& page);

}  // namespace erudion::help
