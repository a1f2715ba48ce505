/*
 * Pins exact texts and bytes: the result line, the results file's name, the progress text, and the
 * conversion between UTF-8 and Windows-1251 in both directions. Two tables drive parameterized
 * tests, where a row pairs an input with the whole output expected, so a changed space or byte
 * fails under that row's name. The line tests compare UTF-8 before any conversion; the code page
 * tests then take a full line, each single byte and eight threads at once through encoding and
 * decoding. The tests share only constants and need no order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/formats/ResultLine.h"
#include "core/quiz/Texts.h"
#include "sys/Cp1251.h"

namespace erudion {
namespace {

const Registration kPair{"Петров Илья, Орлова Вера", "8", "27"};

struct LineCase {
    // Becomes the end of the test's name, so googletest needs it unique within the table and made
    // of ASCII letters, digits or underscores.
    const char* name;
    Registration who;
    // Stage, time and note, all as text. The note brings its own leading spaces; the line adds
    // none before it.
    RunState run;
    const char* line;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

class Line : public testing::TestWithParam<LineCase> {};

TEST_P(Line, IsBuiltFromItsPieces) {
    EXPECT_EQ(FormatResultLine(GetParam().who, GetParam().run), GetParam().line);
}

// Only the stage "0" selects the short "не начат" line; an empty stage still gives the long form
// with its labels. Two spaces join the pieces even when they are empty, hence six spaces before
// "Этап" in the all-empty row. CR LF counts as one break, a lone CR or LF as one each: "8\r\r\nА"
// becomes "8", two spaces, "А".
INSTANTIATE_TEST_SUITE_P(
    Table, Line,
    testing::Values(
        LineCase{"LeftOnAStage",
                 kPair,
                 {"12", "00:41:07", "   досрочно"},
                 "Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно"},
        LineCase{"CompletedThenTimeUp",
                 kPair,
                 {"Эрудион завершен", "00:52:30", "   Время истекло!"},
                 "Петров Илья, Орлова Вера  8  27  Этап №Эрудион завершен  Время:00:52:30   "
                 "Время истекло!"},
        LineCase{"NotStarted",
                 kPair,
                 {"0", "", ""},
                 "Петров Илья, Орлова Вера  8  27 - Эрудион не начат"},
        LineCase{"NotStartedIgnoresTimeAndNote",
                 kPair,
                 {"0", "00:10:00", "   досрочно"},
                 "Петров Илья, Орлова Вера  8  27 - Эрудион не начат"},
        LineCase{"TimeUpBeforeTheStartAllEmpty",
                 {},
                 {"", "", "   Время истекло!"},
                 "      Этап №  Время:   Время истекло!"},
        LineCase{"NotStartedAllEmpty", {}, {"0", "", ""}, "     - Эрудион не начат"},
        LineCase{"ValuesGoInUnchanged",
                 {"  А  Б ", "8 «Б»", " 027 "},
                 {"3", "00:00:05", "   досрочно"},
                 "  А  Б   8 «Б»   027   Этап №3  Время:00:00:05   досрочно"},
        // Whoever passes them, line breaks never reach the file: each is one space.
        LineCase{"LineBreaksBecomeSpaces",
                 {"Иван\r\nПетров\n\nАнна\r", "8\r\r\nА", "27"},
                 {"3\n", "00:00:05", "   досрочно\r\n"},
                 "Иван Петров  Анна   8  А  27  Этап №3   Время:00:00:05   досрочно "},
        LineCase{"LineBreaksInTheNotStartedLine",
                 {"\nИван", "8", "27"},
                 {"0", "", ""},
                 " Иван  8  27 - Эрудион не начат"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is trimmed or refused here: an empty number still gives a name, and a leading space
// stays in it.
TEST(ResultLine, FileNameIsTheSchoolNumberAsTyped) {
    EXPECT_EQ(ResultsFileName("27"), "res_27.txt");
    EXPECT_EQ(ResultsFileName(""), "res_.txt");
    EXPECT_EQ(ResultsFileName(" 027"), "res_ 027.txt");
}

TEST(ProgressReport, JoinsTimeAndStage) {
    // The note is left out of this text, unlike in the result line.
    EXPECT_EQ(ProgressReportText({"1", "00:00:00", "   досрочно"}),
              "Ваше время:00:00:00   Ваш этап №: 1");
    EXPECT_EQ(ProgressReportText({}), "Ваше время:   Ваш этап №: ");
    EXPECT_EQ(ProgressReportText({"Эрудион завершен", "00:52:30", ""}),
              "Ваше время:00:52:30   Ваш этап №: Эрудион завершен");
}

struct Encoding {
    const char* name;
    // Read up to its first NUL, so a row cannot hold a zero byte; the loop over all byte values
    // covers that one.
    const char* utf8;
    const char* cp1251;
};

// Named in test output by its row, not by its bytes.
void PrintTo(const Encoding& row, std::ostream* out) { *out << row.name; }

class ToCp1251 : public testing::TestWithParam<Encoding> {};

TEST_P(ToCp1251, GivesTheCodePageBytes) {
    EXPECT_EQ(Utf8ToCp1251(GetParam().utf8), GetParam().cp1251);
}

// A valid character the code page lacks gives one "?", however many bytes it takes, while
// malformed input gives one "?" per byte: "日" is three bytes and one mark, the encoded surrogate
// three bytes and three marks. Some literals are split because a hex escape takes in every hex
// digit after it: "\xFFb" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ToCp1251,
    testing::Values(Encoding{"Ascii", "Class 8b", "Class 8b"}, Encoding{"NumeroSign", "№", "\xB9"},
                    Encoding{"AlphabetEnds", "АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8"},
                    Encoding{"Guillemets", "«»", "\xAB\xBB"}, Encoding{"NotInCodePage", "日", "?"},
                    Encoding{"LatinAccentsNotInCodePage", "Zoë Łukasz", "Zo? ?ukasz"},
                    Encoding{"LigatureIsOneQuestionMark", "ﬁ", "?"},
                    Encoding{"UkrainianLettersKept", "ЇїІіЄєҐґ",
                             "\xAF\xBF\xB2\xB3\xAA\xBA\xA5\xB4"},
                    Encoding{"EmojiIsOneQuestionMark", "a😀b", "a?b"},
                    Encoding{"BrokenUtf8",
                             "a\xFF"
                             "b",
                             "a?b"},
                    Encoding{"EuroSign", "€", "\x88"},
                    Encoding{"NoBreakSpaceKept", "\u00A0", "\xA0"},
                    // Windows' tables give byte 0x98 to U+0098; the code page has no such
                    // character.
                    Encoding{"C1Control98NotInCodePage", "\u0098", "?"},
                    Encoding{"ReplacementCharacter", "\uFFFD", "?"},
                    // No look-alike: a full-width digit is not the digit.
                    Encoding{"FullWidthDigitNotInCodePage", "２７", "??"},
                    Encoding{"CutSequenceEachByte",
                             "a\xE2\x82"
                             "b",
                             "a??b"},
                    Encoding{"CutSequenceAtTheEnd", "a\xE2\x82", "a??"},
                    Encoding{"LoneContinuationBytes",
                             "a\x80\xBF"
                             "b",
                             "a??b"},
                    Encoding{"OverlongForm", "\xC0\xAF", "??"},
                    Encoding{"EncodedSurrogate", "\xED\xA0\x80", "???"},
                    Encoding{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", "????"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cp1251, DecodesWhatItEncodes) {
    // Uses only characters the code page has; any other would come back as "?" and break the
    // equality.
    const std::string text = "Петров Илья, Орлова Вера  8  27  Этап №12 «ё»";
    EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(text)), text);
    // Byte 0x98 stands for no character and decodes to U+FFFD, which encodes to "?", so it cannot
    // make the round trip.
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

TEST(Cp1251, EveryByteButOneIsACharacterThatEncodesBack) {
    for (int byte = 0; byte < 256; ++byte) {
        // Built by count, so byte 0 is a string of length one, not an empty one.
        const std::string one(1, static_cast<char>(byte));
        const std::string utf8 = Cp1251ToUtf8(one);
        if (byte == 0x98) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
        } else {
            EXPECT_EQ(Utf8ToCp1251(utf8), one) << "byte " << byte;
        }
    }
    // The loop would also pass if two characters were swapped in both directions alike; these four
    // fix real positions.
    EXPECT_EQ(Cp1251ToUtf8("\x88\xB9\xC0\xFF"), "€№Ая");
}

// The standings read their files on several threads, each converting at the same time as the
// others: each conversion gives what it gives alone, a broken sequence in it too.
TEST(Cp1251, ThreadsConvertAtTheSameTime) {
    // Ends with a cut three-byte sequence and a whole emoji, so both kinds of replacement happen
    // under load.
    const std::string text =
        "Петров Илья, Орлова Вера  8  27  Этап №12 «ё» \xE2\x82 \xF0\x9F\x98\x80";
    // Both expected values are made before any thread starts, and the threads only read them.
    const std::string bytes = Utf8ToCp1251(text);
    const std::string back = Cp1251ToUtf8(bytes);
    std::vector<std::thread> threads;
    // Atomic because eight threads may add to it; it is checked only after they have all been
    // joined.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                if (Utf8ToCp1251(text) != bytes || Cp1251ToUtf8(bytes) != back) ++wrong;
        });
    // Must come before the vector is destroyed: destroying a thread that is still joinable ends
    // the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    // The threads are only compared with the single-threaded result, so that result is checked
    // here: two marks for the cut bytes, one for the emoji.
    EXPECT_EQ(back, "Петров Илья, Орлова Вера  8  27  Этап №12 «ё» ?? ?")
        << "a cut sequence: each byte";
}

}  // namespace
}  // namespace erudion
