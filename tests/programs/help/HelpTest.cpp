// The help pages of the three programs: what the terminal gets fits a console window, and the
// manual page says what the help says.
#include <gtest/gtest.h>

#include <sstream>

#include "programs/erudion/HelpPage.h"
#include "programs/riddles/HelpPage.h"
#include "programs/standings/HelpPage.h"

namespace erudion::help {
namespace {

// Puts the help, usage, version and manual texts of three programs through one set of checks, then
// checks escaping and layout on two small pages made up here. A page is plain data: HelpText,
// UsageText, VersionText and ManPage each turn it into a string, and the tests compare those
// strings with the page's own fields or with one another. The shared checks take their pages from
// a table. The last test stands apart: it looks at how AskOf sorts command-line arguments.
struct NamedPage {
    const char* name;
    // A function and not the page itself, so the page is asked for only when a test runs, not
    // while the table is being initialised.
    const Page& (*page)();
};

// A program added here goes through the whole EveryPage suite. The name ends up in the test's
// name, so it must be unique and hold only letters, digits and underscores.
const NamedPage kPages[] = {
    {"erudion", &QuizHelpPage},
    {"standings", &standings::StandingsHelpPage},
    {"riddles", &riddles::RiddlesHelpPage},
};

class EveryPage : public testing::TestWithParam<NamedPage> {};

// Counts code points, not bytes: a UTF-8 continuation byte is 10xxxxxx, which the mask 0xC0 turns
// into 0x80, so it adds nothing. "ё" is the two bytes D1 91 and counts once.
size_t Characters(const std::string& line) {
    size_t characters = 0;
    for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
    return characters;
}

// getline drops the newline and gives no empty line after the last one: "a\n\nb\n" comes out as
// "a", "" and "b". So back() of the result is the last line with text in it when the text ends
// with a newline.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_P(EveryPage, FitsAConsoleWindow) {
    const Page& page = GetParam().page();
    for (const std::string& text : {HelpText(page), UsageText(page), VersionText(page)})
        for (const std::string& line : LinesOf(text)) {
            EXPECT_LE(Characters(line), kTerminalWidth) << line;
            // A tab counts as one character in the width above but can move the cursor up to eight
            // columns, so a line with one could pass the limit and still wrap.
            EXPECT_EQ(line.find('\t'), std::string::npos) << line;
            // back() of an empty string is undefined, so the test for an empty line has to come
            // first.
            EXPECT_TRUE(line.empty() || line.back() != ' ') << "«" << line << "»";
        }
}

// The usage after a problem's line: the same word in every program, the help's first lines.
TEST_P(EveryPage, UsageIsTheHelpsBeginning) {
    const Page& page = GetParam().page();
    const std::string usage = UsageText(page);
    const std::string help = HelpText(page);
    EXPECT_EQ(usage.rfind("Использование: " + std::string(page.program) + " ", 0), 0u) << usage;
    // Cuts off the closing line that points to --help, which belongs to the usage only; what is
    // left must open the help word for word.
    const std::string usageLines = usage.substr(0, usage.rfind("Справка: "));
    EXPECT_EQ(help.rfind(usageLines, 0), 0u) << help;
    EXPECT_EQ(LinesOf(usage).back(), "Справка: " + std::string(page.program) + " --help");
    for (std::string_view line : page.usage)
        EXPECT_EQ(line.rfind(std::string(page.program) + " ", 0), 0u) << line;
}

TEST_P(EveryPage, VersionIsTheBuilds) {
    const Page& page = GetParam().page();
    EXPECT_EQ(VersionText(page), std::string(page.program) + " " + ERUDION_TEST_VERSION + "\n");
}

// Every option, command and status of the help is on the manual page, as man(7) writes it.
TEST_P(EveryPage, ManualPageHasEveryItem) {
    const Page& page = GetParam().page();
    const std::string man = ManPage(page, "2026-12-19");
    std::string upper(page.program);
    // toupper is undefined for a negative value other than EOF, and a char may be negative, hence
    // the cast.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::string heading = ".TH " + upper;
    // Steps by two, over the backslash and the hyphen just written; a step of one would find the
    // same hyphen again and never end.
    for (size_t at = 0; (at = heading.find('-', at)) != std::string::npos; at += 2)
        heading.replace(at, 1, "\\-");
    EXPECT_EQ(man.rfind(heading + " 1 \"2026-12-19\" \"erudion " ERUDION_TEST_VERSION "\"", 0), 0u)
        << man.substr(0, 80);
    // A term's words, each as the page writes it: "--no-open" as "\-\-no\-open".
    auto words = [](std::string_view text) {
        std::vector<std::string> found;
        std::string word;
        // The added space ends the last word, so it is stored by the same branch as the others.
        for (char c : std::string(text) + " ") {
            if (c == ' ' || c == '[' || c == ']' || c == ',' || c == '|') {
                if (word.ends_with("...")) word.resize(word.size() - 3);  // plain after a word
                if (!word.empty()) found.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        // What is typed has every hyphen a minus sign; the words in Cyrillic stand as written.
        for (std::string& typed : found) {
            // D0 and D1 are the UTF-8 lead bytes of the Russian letters, so either of them marks a
            // Cyrillic word without decoding it.
            if (typed.find('\xD0') != std::string::npos || typed.find('\xD1') != std::string::npos)
                continue;
            for (size_t at = 0; (at = typed.find('-', at)) != std::string::npos; at += 2)
                typed.replace(at, 1, "\\-");
        }
        return found;
    };
    size_t items = 0;
    for (const Section& section : page.sections) {
        EXPECT_NE(man.find(".SH \"" + std::string(section.manTitle) + "\"\n"), std::string::npos)
            << section.manTitle;
        for (const Item& item : section.items) {
            ++items;
            // Starts at the first item after the section's heading, so a word that stands only in
            // the synopsis or in an earlier section does not count. With no such heading the inner
            // find gives npos, the outer one does too, and the assert ends the test.
            const size_t term =
                man.find(".TP\n", man.find(".SH \"" + std::string(section.manTitle)));
            ASSERT_NE(term, std::string::npos);
            for (const std::string& word : words(item.term))
                EXPECT_NE(man.find(word, term), std::string::npos) << item.term << ": " << word;
            // The text's first words, where man fills it again.
            const std::string_view text = item.text.substr(0, item.text.find('\n'));
            // Only the part before the first hyphen is compared, since the manual page may write a
            // hyphen with a backslash. Without a hyphen find gives npos and the whole line is
            // taken.
            EXPECT_NE(man.find(std::string(text.substr(0, text.find('-')))), std::string::npos)
                << text;
        }
    }
    // A page without items would pass the loops above without one comparison.
    EXPECT_GT(items, 0u);
    for (std::string_view line : page.usage)
        for (const std::string& word : words(line))
            EXPECT_NE(man.find(word, man.find(".SH ОБЗОР")), std::string::npos) << word;
}

INSTANTIATE_TEST_SUITE_P(Help, EveryPage, testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

// What man(7) would read as a request or an escape is written as text.
TEST(ManPage, TextIsNeverReadAsARequest) {
    // The fields carry what roff would act on: a backslash, a line that starts with a dot or a
    // quote, and hyphens both at a word's start and inside a name.
    const Page page{"my-prog",
                    "a \\ backslash",
                    {"prog --opt ЗНАЧЕНИЕ [ФАЙЛ...]"},
                    ".starts with a dot\n'and a quote\nnot -a -b - c",
                    {{"Параметры", "ПАРАМЕТРЫ", "", {{"--opt ЗНАЧЕНИЕ", ".dot"}}}},
                    {"erudion(1)"}};
    // The newline in front lets a pattern that begins with a line break match the page's first
    // line, the heading, as well.
    const std::string man = "\n" + ManPage(page, "2026-12-19");
    const struct {
        const char* name;
        const char* wanted;
    } cases[] = {
        {"heading", "\n.TH MY\\-PROG 1 \"2026-12-19\" \"erudion "},
        {"backslash", "\nmy\\-prog \\- a \\e backslash\n"},
        {"dot at a line's start", "\n\\&.starts with a dot\n"},
        {"quote at a line's start", "\n\\&'and a quote\n"},
        {"minus at a word's start only", "\nnot \\-a \\-b \\- c\n"},
        {"usage: typed words bold, given ones italic",
         "\n\\fBprog\\fR \\fB\\-\\-opt\\fR \\fIЗНАЧЕНИЕ\\fR [\\fIФАЙЛ\\fR...]\n"},
        {"item", "\n.TP\n\\fB\\-\\-opt\\fR \\fIЗНАЧЕНИЕ\\fR\n\\&.dot\n"},
        {"see also", "\n.SH \"СМ. ТАКЖЕ\"\n.BR erudion (1)\n"},
    };
    for (const auto& c : cases)
        EXPECT_NE(man.find(c.wanted), std::string::npos) << c.name << "\n" << man;
}

// The terminal's layout: short terms with their texts beside them, aligned; long ones above.
TEST(HelpText, TermsAndTexts) {
    // The longest short term, "--long ИМЯ", is 10 characters, so with two spaces on either side
    // the texts start at column 14, counted in characters and not bytes. The term of make is too
    // long for that, and its text goes below it, six columns in.
    const Page page{"prog",
                    "",
                    {"prog A", "prog B"},
                    "What it does.",
                    {{"Параметры", "", "Вступление.", {{"-a", "один\nдва"}, {"--long ИМЯ", "три"}}},
                     {"Команды",
                      "",
                      "",
                      {{"make ИСХОДНАЯ_ПАПКА [ПАПКА_НАБОРА] [--name ИМЯ]", "Делает.\nВсё."}}}},
                    {}};
    EXPECT_EQ(HelpText(page),
              "Использование: prog A\n"
              "               prog B\n"
              "\n"
              "What it does.\n"
              "\n"
              "Параметры:\n"
              "Вступление.\n"
              "  -a          один\n"
              "              два\n"
              "  --long ИМЯ  три\n"
              "\n"
              "Команды:\n"
              "  make ИСХОДНАЯ_ПАПКА [ПАПКА_НАБОРА] [--name ИМЯ]\n"
              "      Делает.\n"
              "      Всё.\n");
    EXPECT_EQ(UsageText(page),
              "Использование: prog A\n"
              "               prog B\n"
              "Справка: prog --help\n");
}

// Arguments match whole or not at all: "--helps" and a bare "help" are left to the program, and so
// is "-v", though "-h" is taken.
TEST(Arguments, WhatTheHelpAnswers) {
    const struct {
        const char* argument;
        Ask ask;
    } cases[] = {{"--help", Ask::kHelp},       {"-h", Ask::kHelp},    {"/?", Ask::kHelp},
                 {"--version", Ask::kVersion}, {"-v", Ask::kNothing}, {"--helps", Ask::kNothing},
                 {"help", Ask::kNothing},      {"-?", Ask::kNothing}};
    for (const auto& c : cases) EXPECT_EQ(AskOf(c.argument), c.ask) << c.argument;
}

}  // namespace
}  // namespace erudion::help
