/*
 * Turns one Page into two kinds of text: plain lines for a terminal and man(7) markup. The
 * terminal side keeps the hand-made line breaks and lines up its columns by characters, using
 * Lines, Width and AppendSection. The manual side rests on RoffText for escaping; RoffTyped,
 * RoffParagraph and RoffTerm build on it for literal words, prose and terms. The functions share
 * no state: each builds and returns a string, or appends to the one it is given.
 */
#include "programs/help/Help.h"

#include <algorithm>

#include "programs/help/Version.h"

namespace erudion::help {

namespace {

// The space at the end counts too: later usage lines are indented by 15 columns (13 letters,
// colon, space), though the text is 28 bytes long.
constexpr std::string_view kUsageWord = "Использование: ";
// A term longer than this has its text below it, not beside it.
constexpr size_t kWidestTermBeside = 24;
constexpr size_t kTextBelowIndent = 6;

// Characters, not bytes, of UTF-8 text: what a terminal's columns count.
size_t Width(std::string_view text) {
    // Counts the bytes that do not have the form 10xxxxxx, so each character counts once, by its
    // first byte: "НОМЕР" is 10 bytes but 5 columns.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The views point into `text`, which must outlive them. An empty text gives no lines, and a final
// '\n' adds no empty one, while an empty line in the middle is kept: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void AppendUsageLines(std::string& text, const Page& page) {
    for (size_t i = 0; i < page.usage.size(); ++i) {
        text.append(i == 0 ? std::string(kUsageWord) : std::string(Width(kUsageWord), ' '));
        text.append(page.usage[i]).append("\n");
    }
}

void AppendSection(std::string& text, const Section& section) {
    text.append(section.title).append(":\n");
    for (std::string_view line : Lines(section.intro)) text.append(line).append("\n");
    size_t widest = 0;
    for (const Item& item : section.items) widest = std::max(widest, Width(item.term));
    // One long term moves the whole section's texts below their terms, so that a section never
    // mixes the two layouts.
    const bool beside = widest <= kWidestTermBeside;
    // Two spaces before the term and at least two after it. With "-h, --help, /?" (14) as the
    // widest, texts start at column 18, and "--version" (9) is padded with 18 - 2 - 9 = 7 spaces.
    // The subtraction cannot go below zero, because no term is wider than `widest`.
    const size_t indent = beside ? 2 + widest + 2 : kTextBelowIndent;
    for (const Item& item : section.items) {
        text.append("  ").append(item.term);
        bool first = true;
        for (std::string_view line : Lines(item.text)) {
            if (first && beside)
                text.append(indent - 2 - Width(item.term), ' ');
            else
                text.append("\n").append(indent, ' ');
            text.append(line);
            first = false;
        }
        text.append("\n");
    }
}

// man(7) text: backslashes kept, a minus at a word's start (an option) a minus sign, a line
// never read as a request. `lineStart`: the text begins a line.
std::string RoffText(std::string_view text, bool lineStart = true) {
    std::string roff;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A dot or an apostrophe at the start of a line would make roff read the line as a
        // request; the zero-width \& in front prevents that and prints nothing.
        if (lineStart && (c == '.' || c == '\'')) roff += "\\&";
        lineStart = c == '\n';
        if (c == '\\')
            roff += "\\e";
        else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' ||
                              text[i - 1] == '\n' || text[i - 1] == '[' || text[i - 1] == '('))
            roff += "\\-";
        else
            roff += c;
    }
    return roff;
}

// What is typed as it stands ("erudion-standings", "--no-open"): every hyphen a minus sign.
std::string RoffTyped(std::string_view text, bool lineStart) {
    std::string roff;
    // Cuts at each hyphen, so RoffText never sees one: "--no-open" gives "", "", "no" and "open",
    // joined as \-\-no\-open. After the last piece `at` becomes size + 1, which ends the loop.
    for (size_t at = 0; at <= text.size();) {
        const size_t hyphen = std::min(text.find('-', at), text.size());
        roff += RoffText(text.substr(at, hyphen - at), lineStart && at == 0);
        if (hyphen < text.size()) roff += "\\-";
        at = hyphen + 1;
    }
    return roff;
}

// A paragraph's lines as man fills them: each line's own spaces at its ends dropped.
std::string RoffParagraph(std::string_view text) {
    // Leading spaces must go, because roff breaks the line before one that begins with a space,
    // and hand-indented text would then not be filled. Empty lines at the start vanish as well,
    // since '\n' is added only once `joined` holds something.
    std::string joined;
    for (std::string_view line : Lines(text)) {
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!joined.empty()) joined += '\n';
        joined.append(line);
    }
    return RoffText(joined);
}

// A term or usage line: what is typed as it stands in bold, the words standing for what the
// user gives (in capitals, Cyrillic) in italics, brackets and "..." plain.
std::string RoffTerm(std::string_view term) {
    // Works word by word, splitting each into opening brackets, core and trailing punctuation.
    // "[--school НОМЕР]" becomes [\fB\-\-school\fR \fIНОМЕР\fR], the brackets staying outside the
    // font changes. The result has to remain a single line, since ManPage puts it where .TP
    // expects its tag.
    std::string roff;
    for (size_t at = 0; at <= term.size();) {
        const size_t end = std::min(term.find(' ', at), term.size());
        std::string_view word = term.substr(at, end - at);
        const auto plain = [](char c) {
            return c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == '.';
        };
        size_t head = 0;
        while (head < word.size() && (word[head] == '[' || word[head] == '(')) ++head;
        size_t tail = word.size();
        while (tail > head && plain(word[tail - 1])) --tail;
        if (!roff.empty()) roff += ' ';
        roff += RoffText(word.substr(0, head), roff.empty());
        const std::string_view core = word.substr(head, tail - head);
        // The core is empty for a word made of punctuation alone, such as "..."; like the "|"
        // between alternatives, it gets no font.
        if (core.empty() || core == "|") {
            roff += RoffText(core, false);
        } else {
            // 0xD0 and 0xD1 are the UTF-8 lead bytes of the Russian letters. One such letter puts
            // the whole core in italics, including any Latin part joined to it without a space.
            const bool given = std::any_of(core.begin(), core.end(), [](char c) {
                return static_cast<unsigned char>(c) == 0xD0 ||
                       static_cast<unsigned char>(c) == 0xD1;
            });
            roff.append(given ? "\\fI" : "\\fB")
                .append(given ? RoffText(core, false) : RoffTyped(core, false))
                .append("\\fR");
        }
        roff += RoffText(word.substr(tail), false);
        at = end + 1;
    }
    return roff;
}

std::string RoffQuoted(std::string_view text) { return "\"" + RoffText(text) + "\""; }

std::string UpperAscii(std::string_view text) {
    // Only the bytes of a to z change, so multi-byte UTF-8 characters pass through whole.
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::string_view Version() { return ERUDION_VERSION; }

Section ExitStatusSection(std::vector<Item> statuses) {
    // The intro is empty, so neither the terminal text nor the manual page gets a paragraph before
    // the statuses.
    return {"Код выхода", "КОД ВЫХОДА", "", std::move(statuses)};
}

std::string UsageText(const Page& page) {
    std::string text;
    AppendUsageLines(text, page);
    text.append("Справка: ").append(page.program).append(" --help\n");
    return text;
}

std::string HelpText(const Page& page) {
    std::string text;
    AppendUsageLines(text, page);
    text.append("\n");
    for (std::string_view line : Lines(page.description)) text.append(line).append("\n");
    for (const Section& section : page.sections) {
        text.append("\n");
        AppendSection(text, section);
    }
    return text;
}

std::string VersionText(const Page& page) {
    return std::string(page.program) + " " + std::string(Version()) + "\n";
}

std::string ManPage(const Page& page, std::string_view date) {
    std::string man;
    man.append(".TH ")
        .append(RoffTyped(UpperAscii(page.program), false))
        .append(" 1 ")
        .append(RoffQuoted(date))
        .append(" ")
        .append(RoffQuoted("erudion " + std::string(Version())))
        .append(" \"Эрудион\"\n");
    // The " \- " between name and summary is the form by which whatis and apropos recognise a
    // manual page's name line.
    man.append(".SH ИМЯ\n").append(RoffTyped(page.program, true)).append(" \\- ");
    man.append(RoffText(page.summary)).append("\n");
    man.append(".SH ОБЗОР\n");
    for (size_t i = 0; i < page.usage.size(); ++i) {
        // Without the break man would fill the usage lines into one paragraph.
        if (i > 0) man.append(".br\n");
        man.append(RoffTerm(page.usage[i])).append("\n");
    }
    man.append(".SH ОПИСАНИЕ\n");
    size_t at = 0;
    std::string_view description = page.description;
    // Paragraphs are cut at empty lines, with .PP between them but not before the first, which
    // follows .SH directly. For the last one `end` is the size, so `at` passes it and the loop
    // stops.
    for (bool first = true; at <= description.size(); first = false) {
        size_t end = description.find("\n\n", at);
        if (end == std::string_view::npos) end = description.size();
        if (!first) man.append(".PP\n");
        man.append(RoffParagraph(description.substr(at, end - at))).append("\n");
        at = end + 2;
    }
    for (const Section& section : page.sections) {
        man.append(".SH ").append(RoffQuoted(section.manTitle)).append("\n");
        if (!section.intro.empty()) man.append(RoffParagraph(section.intro)).append("\n");
        for (const Item& item : section.items) {
            // .TP takes the next line as the tag and what follows as its indented text, so the
            // term must come directly after it.
            man.append(".TP\n").append(RoffTerm(item.term)).append("\n");
            man.append(RoffParagraph(item.text)).append("\n");
        }
    }
    if (!page.seeAlso.empty()) {
        man.append(".SH \"СМ. ТАКЖЕ\"\n");
        for (size_t i = 0; i < page.seeAlso.size(); ++i) {
            const std::string_view name = page.seeAlso[i];
            const size_t paren = name.find('(');
            // .BR sets its arguments in bold and roman by turns with no space between:
            // "erudion-riddles(1)" becomes "erudion\-riddles (1)," and prints as one word. Each
            // name needs its "(", as substr throws std::out_of_range when `paren` is npos.
            man.append(".BR ")
                .append(RoffTyped(name.substr(0, paren), false))
                .append(" ")
                .append(name.substr(paren))
                .append(i + 1 < page.seeAlso.size() ? ",\n" : "\n");
        }
    }
    return man;
}

Ask AskOf(std::string_view argument) {
    // Only exact matches count, so something like "--help=make" is left to the caller as an
    // ordinary argument.
    if (argument == "--help" || argument == "-h" || argument == "/?") return Ask::kHelp;
    if (argument == "--version") return Ask::kVersion;
    return Ask::kNothing;
}

std::string UnknownOptionText(std::string_view argument) {
    return "неизвестный параметр " + std::string(argument);
}

}  // namespace erudion::help
