// Each riddle built on data is solved here from the same data the picture is drawn from, by a
// solver written independently of the drawing, and the answer must be the stage's keyword.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/quiz/StageTable.h"
#include "riddles/Binary.h"
#include "riddles/Cipher.h"
#include "riddles/FileMasks.h"
#include "riddles/Orders.h"
#include "riddles/Program.h"
#include "riddles/Queries.h"
#include "riddles/Robots.h"
#include "riddles/Sheet.h"
#include "riddles/Styles.h"
#include "riddles/Texts.h"
#include "riddles/WordGrid.h"

namespace {

using namespace erudion::riddles;

// Copies the keyword of the stage's row into a std::string, so an answer built piece by piece can
// be compared with it directly.
std::string Keyword(int stage) { return std::string(erudion::StageRowOf(stage).keyword); }

// Passes the length explicitly, so the view needs no terminating zero. The result holds one QChar
// for each Cyrillic letter, so size() and indexing count letters: "мышь" is 4 QChars but 8 bytes
// of UTF-8.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// ---- Stage 2: the leaves spell the age in base two, lowest leaf first. -------------------

int FromBinary(std::string_view digits) {
    int value = 0;
    // Doubles what has been read so far and adds the next digit: "101" goes 0, 1, 2, 5. An empty
    // string gives 0, and the digits are taken to be '0' or '1' without a check.
    for (char d : digits) value = value * 2 + (d - '0');
    return value;
}

// A flower with days above zero is an example whose leaves must read as that number; one without
// is the question, and its reading must be the keyword.
TEST(FlowerRiddle, ExamplesTeachTheRuleAndTheThirdFlowerGivesTheKeyword) {
    std::optional<int> asked;
    for (const Flower& f : kFlowers) {
        if (f.days > 0) {
            EXPECT_EQ(FromBinary(f.leaves), f.days) << f.leaves;
        } else {
            // Fatal, so a second flower without days stops the test before it could replace the
            // first reading.
            ASSERT_FALSE(asked.has_value()) << "one flower is asked for";
            asked = FromBinary(f.leaves);
        }
    }
    // The reverse reading must contradict an example, or the rule would be ambiguous.
    bool reverse_fits = true;
    for (const Flower& f : kFlowers) {
        if (f.days > 0) {
            std::string reversed(f.leaves.rbegin(), f.leaves.rend());
            // One example that reads differently backwards clears the flag for good. "110" does
            // so, being 6 forwards and 3 backwards; a palindrome such as "101" fits both ways and
            // rules nothing out.
            reverse_fits = reverse_fits && FromBinary(reversed) == f.days;
        }
    }
    EXPECT_FALSE(reverse_fits);
    // Must be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(std::to_string(*asked), Keyword(2));
}

// ---- Stage 5: match each formatted fragment to the one style with its look. ---------------

TEST(StylesRiddle, EachFragmentMatchesExactlyOneStyle) {
    std::string answer;
    for (const Fragment& f : kFragments) {
        std::vector<int> matches;
        for (std::size_t s = 0; s < kParagraphStyles.size(); ++s) {
            // Styles are numbered from 1, so index 0 is recorded as style 1. All styles are tried
            // even after a match, which is what lets the check below see a second one.
            if (kParagraphStyles[s] == f.after) matches.push_back(static_cast<int>(s) + 1);
        }
        // With no match there would be no matches[0] to read, and with two the pupil could defend
        // either digit.
        ASSERT_EQ(matches.size(), 1u) << f.text;
        answer += std::to_string(matches[0]);
    }
    EXPECT_EQ(answer, Keyword(5));
}

TEST(StylesRiddle, StylesLookDifferentFromEachOtherAndFromThePlainText) {
    for (std::size_t a = 0; a < kParagraphStyles.size(); ++a) {
        EXPECT_FALSE(kParagraphStyles[a] == kPlainLook) << "style " << a + 1;
        // Starting at a + 1 compares each pair once and never a style with itself.
        for (std::size_t b = a + 1; b < kParagraphStyles.size(); ++b) {
            EXPECT_FALSE(kParagraphStyles[a] == kParagraphStyles[b]) << a + 1 << " and " << b + 1;
        }
    }
}

// ---- Stage 6: find the input devices in the grid, sort, take the fifth. -------------------

TEST(WordGridRiddle, FifthInputDeviceInAlphabeticalOrderIsTheKeyword) {
    // Names of input devices a pupil might look for, more than are hidden.
    const std::vector<QString> lexicon = {
        Q("клавиатура"), Q("мышь"),    Q("мышка"),      Q("сканер"), Q("джойстик"),
        Q("микрофон"),   Q("планшет"), Q("трекбол"),    Q("тачпад"), Q("трекпад"),
        Q("геймпад"),    Q("камера"),  Q("вебкамера"),  Q("руль"),   Q("сенсор"),
        Q("дигитайзер"), Q("перо"),    Q("штрихсканер")};
    std::vector<QString> grid;
    for (std::string_view row : kLetterGrid) grid.push_back(Q(row));
    const int n = static_cast<int>(grid.size());
    // The grid has to be square, since the search below checks both row and column against the
    // same n.
    for (const QString& row : grid) ASSERT_EQ(row.size(), n);

    std::vector<QString> found_readable;
    int found_elsewhere = 0;
    for (const QString& word : lexicon) {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                // The two steps from -1 to 1 give the eight directions. The pair (0, 0) is skipped
                // because it would stay on one cell.
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        if (dr == 0 && dc == 0) continue;
                        bool match = true;
                        for (int i = 0; i < word.size() && match; ++i) {
                            const int rr = r + i * dr, cc = c + i * dc;
                            // The bounds come first, so short-circuiting keeps grid[rr][cc] from
                            // being read outside the square when a word runs over the edge.
                            match =
                                rr >= 0 && rr < n && cc >= 0 && cc < n && grid[rr][cc] == word[i];
                        }
                        if (!match) continue;
                        // Only left to right (0, 1) and top to bottom (1, 0) count as readable; a
                        // hit in one of the other six directions goes to found_elsewhere.
                        const bool readable = (dr == 0 && dc == 1) || (dr == 1 && dc == 0);
                        if (readable) {
                            // Every occurrence is recorded, so a word standing twice counts twice.
                            // A word inside a longer one counts too: a hidden "вебкамера" would
                            // also report "камера".
                            found_readable.push_back(word);
                        } else {
                            ++found_elsewhere;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(found_elsewhere, 0) << "no device may hide in a direction the picture excludes";
    // An exact count, so a lexicon word that appears by accident fails here instead of quietly
    // shifting which device is fifth.
    ASSERT_EQ(static_cast<int>(found_readable.size()), kHiddenDeviceCount);
    std::sort(found_readable.begin(), found_readable.end());  // Cyrillic without "ё": code order
    EXPECT_EQ(found_readable[4].toStdString(), Keyword(6));
}

// ---- Stage 8: apply the masks. -------------------------------------------------------------

bool MaskMatches(std::string_view mask, std::string_view name) {
    // The mask has to cover the whole name, so when it runs out the name must have run out as
    // well. This also ends the recursion.
    if (mask.empty()) return name.empty();
    if (mask[0] == '*') {
        // Lets the star swallow 0, 1, 2 and more characters until the rest of the mask fits. The
        // bound includes name.size(), so a star can take everything that is left, or nothing at
        // all, as "a*" does on "a".
        for (std::size_t skip = 0; skip <= name.size(); ++skip) {
            if (MaskMatches(mask.substr(1), name.substr(skip))) return true;
        }
        return false;
    }
    // Both '?' and a literal need one character to consume. The check also guards name[0] below.
    if (name.empty()) return false;
    // A dot gets no special treatment here, so "*.*" demands a real dot in the name.
    return (mask[0] == '?' || mask[0] == name[0]) && MaskMatches(mask.substr(1), name.substr(1));
}

// Tests the matcher on its own cases first, so that a wrong answer in the riddle test below can be
// traced to the masks and file names.
TEST(FileMaskRiddle, MaskMatcherFollowsTheWildcardRules) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    };
    // In "*e?.*" on "paper.txt" the star takes "pap", 'e' matches, '?' takes 'r' and the dot fits.
    // On "tale.txt" the '?' has to take the dot, and the mask's own dot then meets 't'.
    const Case cases[] = {
        {"*", "", true},
        {"?", "", false},
        {"a*", "a", true},
        {"*e?.*", "paper.txt", true},
        {"*e?.*", "tale.txt", false},
        {"?a*.t*", "data.txt", true},
        {"?a*.t*", "game.doc", false},
        {"*.*", "noext", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(FileMaskRiddle, FilesThatReachTheLastFolderAreTheKeyword) {
    std::map<std::string, std::set<int>> folders;
    for (std::size_t i = 0; i < kFileNames.size(); ++i) {
        // All files start in the source folder of the first step. They are kept by number, counted
        // from 1, because the answer is made of these numbers.
        folders[std::string(kCopySteps.front().from)].insert(static_cast<int>(i) + 1);
    }
    // The steps have to run in the listed order, since a later one reads what an earlier one put
    // into its source folder. Files are copied, not moved, so the source set stays as it was.
    for (const CopyStep& step : kCopySteps) {
        // The loop holds a reference to the source set while the body may add a new folder to the
        // map. That works because std::map does not move its elements on insertion.
        for (int file : folders[std::string(step.from)]) {
            if (MaskMatches(step.mask, kFileNames[file - 1]))
                folders[std::string(step.to)].insert(file);
        }
    }
    std::string answer;
    // std::set iterates in ascending order and holds a file once even if two steps bring it, so
    // the digits come out sorted and without repeats.
    for (int file : folders[std::string(kCopySteps.back().to)]) answer += std::to_string(file);
    EXPECT_EQ(answer, Keyword(8));
    // Each step must leave something behind, or a step would be pointless.
    EXPECT_LT(folders[std::string(kCopySteps[0].to)].size(), kFileNames.size());
    // Strictly smaller again: the second step has to drop at least one more file than the first
    // did.
    EXPECT_LT(folders[std::string(kCopySteps[1].to)].size(),
              folders[std::string(kCopySteps[0].to)].size());
}

// ---- Stage 10: run the program. ----------------------------------------------------------

std::vector<int> RunProgram(const Program& prog) {
    // Holds the variables by their one-letter names. The initial values go in before the loop
    // starts, and assignments carry over from one pass to the next.
    std::map<char, int> vars;
    for (const auto& [var, value] : prog.init) vars[var] = value;
    // An operand with a nonzero var names a variable, otherwise it is a literal. Using at() makes
    // a variable that was never set throw instead of reading as 0.
    const auto value_of = [&](const Operand& o) { return o.var ? vars.at(o.var) : o.value; };
    std::vector<int> printed;
    // The upper bound is included: from 1 to 3 makes three passes. If from is greater than to, the
    // body never runs and nothing is printed.
    for (int i = prog.from; i <= prog.to; ++i) {
        // The counter i is separate from the stored variable, so a body that assigns to the loop
        // variable changes later statements of that pass but not the number of passes.
        vars[prog.loop_var] = i;
        for (const Statement& s : prog.body) {
            if (s.kind == Statement::Kind::Write) {
                // A write statement uses only lhs and assigns nothing, so the rest of the body is
                // skipped for it.
                printed.push_back(value_of(s.lhs));
                continue;
            }
            const int l = value_of(s.lhs);
            // With none of the three operators the statement is a plain assignment of lhs. The
            // right operand is looked up only when an operator needs it.
            int result = l;
            if (s.op == '+') result = l + value_of(s.rhs);
            if (s.op == '-') result = l - value_of(s.rhs);
            if (s.op == '*') result = l * value_of(s.rhs);
            // Stored after both operands are read, so a statement that assigns to one of its own
            // operands works with the old value.
            vars[s.target] = result;
        }
    }
    return printed;
}

TEST(ProgramRiddle, ShownOutputAgreesWithTheRunAndTheAskedMemberIsTheKeyword) {
    const std::vector<int> printed = RunProgram(kProgram);
    // Equal lengths let one index serve both lists below.
    ASSERT_EQ(printed.size(), kShownOutput.size());
    std::optional<int> asked;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        // A shown entry is "?" for the asked member, empty for one the picture leaves out, which
        // is not checked, or a number that must equal the printed one.
        if (kShownOutput[i] == "?") {
            ASSERT_FALSE(asked.has_value());
            asked = printed[i];
        } else if (!kShownOutput[i].empty()) {
            EXPECT_EQ(std::string(kShownOutput[i]), std::to_string(printed[i]))
                << "member " << i + 1;
        }
    }
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(std::to_string(*asked), Keyword(10));
}

// ---- Stage 11: recover the hidden row from the printed shares. ------------------------------

TEST(OrdersRiddle, HiddenRowFollowsFromTheVisibleRowsAndThePrintedShares) {
    int hidden = -1;
    for (std::size_t r = 0; r < kOrders.size(); ++r) {
        if (kOrders[r].hidden) {
            // Stops at a second hidden row, since one set of shares per column can recover only
            // one unknown.
            ASSERT_EQ(hidden, -1);
            hidden = static_cast<int>(r);
        }
    }
    ASSERT_GE(hidden, 0);
    std::string answer;
    // Each column is solved separately. The hidden row counts in the sum of shares, which must
    // cover the whole, but stays out of the visible total, as the pupil cannot see its numbers.
    for (int col = 0; col < 3; ++col) {
        int visible_total = 0;
        int printed_sum = 0;
        for (std::size_t r = 0; r < kOrders.size(); ++r) {
            printed_sum += SharePercent(static_cast<int>(r), col);
            if (static_cast<int>(r) != hidden) visible_total += kOrders[r].counts[col];
        }
        EXPECT_EQ(printed_sum, 100) << "shares are whole percent, column " << col;
        const int p = SharePercent(hidden, col);
        // If x is p percent of x + V, then x = p * V / (100 - p). With p = 20 and V = 40 that is
        // 800 / 80 = 10, and 10 is 20 percent of 50. Checking the remainder first makes the
        // integer division below exact.
        ASSERT_EQ(p * visible_total % (100 - p), 0) << "whole number in column " << col;
        const int x = p * visible_total / (100 - p);
        if (col > 0) answer += ",";
        answer += std::to_string(x);
    }
    EXPECT_EQ(answer, Keyword(11));
}

// ---- Stage 12: count from the printed counts, and check against the table. ----------------

TEST(QueriesRiddle, AskedCountFollowsFromThePrintedCountsAndFromTheTable) {
    const std::vector<Query>& queries = Queries();
    const int total = static_cast<int>(PupilTable().size());
    // The code below relies on positions: the first three queries have printed counts and the
    // fourth is the asked one.
    ASSERT_EQ(queries.size(), 4u);
    ASSERT_TRUE(queries[3].asked);
    // What the pupil reasons: tall = total - (height <= 170); both = tall + heavy - (either).
    const int tall = total - CountMatching(queries[0]);
    const int heavy = CountMatching(queries[1]);
    const int either = CountMatching(queries[2]);
    // Adding tall and heavy counts the pupils who are both twice, and either counts them once, so
    // the difference is their number: 5 + 4 - 7 = 2.
    EXPECT_EQ(std::to_string(tall + heavy - either), Keyword(12));
    // The same count taken straight from the rows.
    int both = 0;
    // Both comparisons are strict, so a pupil of exactly 170 cm belongs to the first query and not
    // here.
    for (const Pupil& p : PupilTable()) both += (p.height_cm > 170 && p.weight_kg > 65) ? 1 : 0;
    EXPECT_EQ(std::to_string(both), Keyword(12));
    // Ties the limits written into the loop above to the asked query. If the riddle's data
    // changes, this fails instead of leaving the count to test an old condition.
    EXPECT_EQ(QueryText(queries[3]), "Рост > 170 И Вес > 65");
}

// ---- Stage 13: learn the glyphs from the examples, decode the puzzle. ---------------------

TEST(CipherRiddle, ExamplesDecodeThePuzzleUniquely) {
    std::map<QString, std::uint8_t> letters;
    for (const CipherLetter& l : kCipherAlphabet) letters[Q(l.letter)] = l.strokes;
    // Filled from the example words alone, so the puzzle is decoded with just what the pupil can
    // learn from the picture.
    std::map<std::uint8_t, QString> learned;
    for (std::string_view word : kCipherExamples) {
        const QString w = Q(word);
        for (const QChar ch : w) {
            // at() throws if an example uses a letter that the alphabet lacks.
            const std::uint8_t glyph = letters.at(QString(ch));
            if (learned.count(glyph)) {
                // A glyph may come up again, but only for the same letter. The comparison has to
                // precede the assignment below, which would overwrite the earlier letter.
                ASSERT_EQ(learned[glyph], QString(ch)) << "one glyph, two letters";
            }
            learned[glyph] = QString(ch);
        }
    }
    // Covers the entire alphabet, including letters the examples do not use: two equal glyphs
    // would collapse into one set entry and make the sizes differ.
    std::set<std::uint8_t> distinct;
    for (const CipherLetter& l : kCipherAlphabet) distinct.insert(l.strokes);
    EXPECT_EQ(distinct.size(), kCipherAlphabet.size()) << "every letter has its own glyph";
    QString decoded;
    for (std::uint8_t glyph : kCipherPuzzle) {
        // Without this stop, learned[glyph] would create an empty string for an unknown glyph and
        // the decoded word would simply come out shorter.
        ASSERT_TRUE(learned.count(glyph)) << "glyph " << int(glyph) << " is not in the examples";
        decoded += learned[glyph];
    }
    EXPECT_EQ(decoded.toLower().toStdString(), Keyword(13));
}

// ---- Stage 17: evaluate the spreadsheet after the copy. -----------------------------------

struct CellRef {
    int col;  // 0 = A
    int row;  // 1-based
};

// Cells are stored as text and computed on each read, so a change shows in all cells that depend
// on it. Value hands a formula to Sum, which calls Product, then Atom, and Atom goes back to Value
// for a reference. This ends only if no formula leads back to its own cell.
class Sheet {
  public:
    void Set(const std::string& ref, const std::string& content) { cells_[ref] = content; }
    // A cell that was never set reads as an empty string and is not added to the map.
    std::string Get(const std::string& ref) const {
        auto it = cells_.find(ref);
        return it == cells_.end() ? std::string() : it->second;
    }
    // An empty cell counts as 0. Text starting with '=' is parsed from the character after the
    // sign, and anything else has to be a number, or std::stod throws.
    double Value(const std::string& ref) const {
        const std::string c = Get(ref);
        if (c.empty()) return 0;
        if (c[0] != '=') return std::stod(c);
        std::size_t at = 1;
        return Sum(c, at);
    }

  private:
    // The position is shared by reference through all levels, and each level stops at the first
    // character it cannot use. Terms are folded from the left, so 8-3-2 is 3 and not 7.
    double Sum(const std::string& s, std::size_t& at) const {
        double v = Product(s, at);
        while (at < s.size() && (s[at] == '+' || s[at] == '-')) {
            const char op = s[at++];
            const double r = Product(s, at);
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
    // Sum gets each of its terms from here, which makes * and / bind tighter: in 2+3*4 the second
    // term is already 12. Division works on doubles, so 7/2 is 3.5.
    double Product(const std::string& s, std::size_t& at) const {
        double v = Atom(s, at);
        while (at < s.size() && (s[at] == '*' || s[at] == '/')) {
            const char op = s[at++];
            const double r = Atom(s, at);
            v = op == '*' ? v * r : v / r;
        }
        return v;
    }
    // Reads a group in parentheses, a number or a reference. There is no sign in front of an
    // operand, so a minus is understood only between two of them.
    double Atom(const std::string& s, std::size_t& at) const {
        if (s[at] == '(') {
            ++at;
            const double v = Sum(s, at);
            // Steps over the closing parenthesis, where the inner Sum stopped because it is no
            // operator.
            ++at;
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(s[at]))) {
            std::size_t used = 0;
            const double v = std::stod(s.substr(at), &used);
            at += used;
            return v;
        }
        std::string ref;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '$')) {
            // The dollar sign matters only when a formula is copied, so "$A$1" and "A1" look up
            // the same cell.
            if (s[at] != '$') ref += s[at];
            ++at;
        }
        return Value(ref);
    }
    std::map<std::string, std::string> cells_;
};

// Shifts every relative part of every reference in the formula.
std::string ShiftFormula(const std::string& formula, int dcol, int drow) {
    // Walks the formula once, rewriting each reference and copying every other character as it
    // stands.
    std::string out;
    std::size_t i = 0;
    while (i < formula.size()) {
        const bool col_fixed = formula[i] == '$' && i + 1 < formula.size() &&
                               std::isupper(static_cast<unsigned char>(formula[i + 1]));
        const std::size_t letter = col_fixed ? i + 1 : i;
        // A reference is one capital letter, an optional dollar sign and digits. Capitals may
        // appear in a formula only in this form: without digits after the letter, std::stoi below
        // throws.
        if (letter < formula.size() && std::isupper(static_cast<unsigned char>(formula[letter]))) {
            std::size_t j = letter + 1;
            const bool row_fixed = j < formula.size() && formula[j] == '$';
            if (row_fixed) ++j;
            std::size_t k = j;
            while (k < formula.size() && std::isdigit(static_cast<unsigned char>(formula[k]))) ++k;
            // The fixed parts keep their value. With a shift of one column and one row, "$A2"
            // becomes "$A3" and "B$1" becomes "C$1".
            const char col = static_cast<char>(formula[letter] + (col_fixed ? 0 : dcol));
            const int row = std::stoi(formula.substr(j, k - j)) + (row_fixed ? 0 : drow);
            out += (col_fixed ? "$" : "") + std::string(1, col) + (row_fixed ? "$" : "") +
                   std::to_string(row);
            // Jumps past the whole reference, so its digits are not copied a second time.
            i = k;
        } else {
            out += formula[i++];
        }
    }
    return out;
}

TEST(SheetRiddle, ShiftingReferencesKeepsTheFixedParts) {
    EXPECT_EQ(ShiftFormula("=$A2*B$1-A1", 1, 1), "=$A3*C$1-B2");
    EXPECT_EQ(ShiftFormula("=$A$1+B2", 2, 3), "=$A$1+D5");
}

// Plays the copy first and reads the values afterwards, so cells that depend on the target see the
// copied formula.
TEST(SheetRiddle, CopiedCellHoldsTheKeywordAndTheShownValuesAgree) {
    Sheet sheet;
    for (const SheetCell& c : kSheetFormulas) sheet.Set(std::string(c.ref), std::string(c.content));
    const std::string from(kCopyFrom), to(kCopyTo);
    // The shift is target minus source, by letter for the column and by number for the row: from
    // B2 to D5 it is 2 and 3. This needs columns of a single letter.
    sheet.Set(to, ShiftFormula(sheet.Get(from), to[0] - from[0],
                               std::stoi(to.substr(1)) - std::stoi(from.substr(1))));
    int asked = 0;
    for (const SheetCell& c : kSheetValuesAfterCopy) {
        const double v = sheet.Value(std::string(c.ref));
        if (c.content == "?") {
            ++asked;
            EXPECT_EQ(std::string(c.ref), to);
            EXPECT_EQ(std::to_string(static_cast<long>(v)), Keyword(17));
            // The line above compares a value cut to a whole number; this makes sure that nothing
            // was cut off.
            EXPECT_EQ(v, static_cast<long>(v));
        } else {
            EXPECT_EQ(std::string(c.content), std::to_string(static_cast<long>(v))) << c.ref;
        }
    }
    EXPECT_EQ(asked, 1);
}

// ---- Stage 19: simulate the robots. ------------------------------------------------------

TEST(RobotsRiddle, FirstRobotsMovesBeforeTheCollisionAreTheKeyword) {
    int a = kFirstRobot.start, b = kSecondRobot.start;
    int moves_a = 0;
    bool collided = false;
    // The limit ends the loop if the robots never meet, and the assertion after it then reports
    // that.
    for (int turn = 0; turn < 10 * kVertices && !collided; ++turn) {
        if (turn % 2 == 0) {
            // Vertices count from 1, so the move is made on 0-based numbers. The remainder of a
            // negative number is negative in C++, hence adding kVertices and taking it again: with
            // 8 vertices, 3 steps back from 2 give -2, then 6, which is vertex 7.
            a = ((a - 1 + kFirstRobot.direction * kFirstRobot.step) % kVertices + kVertices) %
                    kVertices +
                1;
            ++moves_a;
        } else {
            b = ((b - 1 + kSecondRobot.direction * kSecondRobot.step) % kVertices + kVertices) %
                    kVertices +
                1;
        }
        // Compared after each single move, so if the first robot runs into the second, the second
        // does not move again.
        collided = a == b;
    }
    ASSERT_TRUE(collided);
    EXPECT_EQ(std::to_string(moves_a), Keyword(19));
    EXPECT_EQ(kFirstRobot.direction, -kSecondRobot.direction);
}

// ---- Stage 20: the formula, read with the precedence the picture prints. --------------------

// Reads a formula such as "notAorBandD->notC": not binds tightest, then and, then or, -> last.
class Formula {
  public:
    Formula(std::string text, std::map<char, bool> values)
        : text_(std::move(text)), values_(std::move(values)) {}
    // The position is not reset, so an object can evaluate once. Comparing it with the text's
    // length turns an unread rest into a failure.
    bool Evaluate() {
        const bool v = Implies();
        EXPECT_EQ(at_, text_.size()) << "whole formula read: " << text_;
        return v;
    }

  private:
    // The right side calls Implies again, so A->B->C is read as A->(B->C). It is read before the
    // result is formed, so its characters are consumed even when the left side is false.
    bool Implies() {
        const bool v = Or();
        if (!Accept("->")) return v;
        const bool then = Implies();
        return !v || then;
    }
    bool Or() {
        // And() has to stand before v in the loop. With the operands swapped, a true v would
        // short-circuit, the right side would stay unread and the parser would lose its place.
        bool v = And();
        while (Accept("or")) v = And() || v;
        return v;
    }
    bool And() {
        // The same order matters here: a false v must not keep Not() from reading its operand.
        bool v = Not();
        while (Accept("and")) v = Not() && v;
        return v;
    }
    bool Not() {
        // Calls itself, so a repeated "not" cancels out, and it covers only the next variable.
        if (Accept("not")) return !Not();
        // Names are one character long. At the end of the text the name becomes '\0', which is
        // reported as a missing variable.
        const char name = at_ < text_.size() ? text_[at_++] : '\0';
        const auto value = values_.find(name);
        if (value == values_.end()) {
            ADD_FAILURE() << "no variable " << name << " in " << text_;
            return false;
        }
        return value->second;
    }
    // Moves forward only on a match, so callers can try one token after another. Operators are in
    // small letters and variables in capitals, so neither can be taken for the other.
    bool Accept(std::string_view token) {
        if (text_.compare(at_, token.size(), token) != 0) return false;
        at_ += token.size();
        return true;
    }
    std::string text_;
    std::map<char, bool> values_;
    std::size_t at_ = 0;
};

TEST(FormulaRiddle, KeywordIsTheSentenceWrittenInTheLatinLettersOfTheStatements) {
    // The statements are named by the Latin capitals A to D, the letters the keyword is compared
    // with byte for byte; a Cyrillic look-alike would make the answer impossible to type.
    std::map<char, bool> values;
    for (std::size_t i = 0; i < kStatements.size(); ++i) {
        const char letter = static_cast<char>('A' + i);
        EXPECT_EQ(kStatements[i].front(), letter) << kStatements[i];
        values[letter] = false;
    }
    const std::string keyword = Keyword(20);
    // Bytes are read as unsigned char because a plain char may be signed, and the bytes of a
    // Cyrillic letter would then be negative and pass.
    for (unsigned char c : keyword) EXPECT_LT(c, 0x80) << "typed in the English layout";
    // «Если дождь не идёт или у Пети есть зонт и Петя надел сапоги, то Петя не сидит дома».
    for (int bits = 0; bits < 16; ++bits) {
        // Each of the four low bits sets one statement, so the 16 rounds cover the full truth
        // table and the keyword is compared by meaning, not by spelling.
        const bool a = bits & 1, b = bits & 2, c = bits & 4, d = bits & 8;
        values = {{'A', a}, {'B', b}, {'C', c}, {'D', d}};
        EXPECT_EQ(Formula(keyword, values).Evaluate(), !(!a || (b && d)) || !c)
            << "A=" << a << " B=" << b << " C=" << c << " D=" << d;
    }
}

TEST(FormulaRiddle, FormulaReaderHonoursThePrintedPrecedence) {
    const std::map<char, bool> values = {{'A', true}, {'B', false}, {'C', false}};
    // Reading "or" first would give (A or B) and C, which is false for these values.
    EXPECT_TRUE(Formula("AorBandC", values).Evaluate());  // and before or
    EXPECT_FALSE(Formula("notAorB", values).Evaluate());  // not before or
    // If "->" bound tighter, this would be B and (C->A), which is false.
    EXPECT_TRUE(Formula("BandC->A", values).Evaluate());  // -> last
    EXPECT_FALSE(Formula("A->B->C", {{'A', true}, {'B', true}, {'C', false}}).Evaluate());
}

}  // namespace
