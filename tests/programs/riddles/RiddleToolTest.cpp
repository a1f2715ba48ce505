// erudion-riddles: sources that make a set and sources that do not (each with its message and
// nothing written), a set's pictures and names, what the set folder gives away, and check, try
// and sheet on whole and damaged sets; and that every damaged set the quiz refuses `check`
// refuses too, naming the same file.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/formats/RiddleSet.h"
#include "core/quiz/AnswerCheck.h"
#include "core/quiz/AnswerRules.h"
#include "programs/riddles/Cli.h"
#include "programs/riddles/MakeSet.h"
#include "programs/riddles/Picture.h"
#include "programs/riddles/SetFolder.h"
#include "programs/riddles/SetIterations.h"
#include "store/RiddleFolder.h"
#include "support/TempDir.h"
#ifdef _WIN32
#include "ui/win32/Pictures.h"
#else
#include "ui/qt/Pictures.h"
#endif

namespace erudion::riddles {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
using Kind = Problem::Kind;

// Twenty keywords a pupil can type: Russian, Latin, digits, signs, "ё" and "№" (the letters
// Windows-1251 keeps outside the alphabet's run), each long enough not to turn up by chance
// in a picture's bytes.
const std::vector<std::string> kKeywords = {
    "подсолнух",     "Ёлка-2027",     "квадрат",       "Pythagoras", "№ 512",
    "бесконечность", "ЛИСТОПАД",      "3,14159",       "снегирь",    "журавль",
    "Magnitude",     "перпендикуляр", "ёжик в тумане", "Менделеев",  "123456",
    "алгоритм",      "Ломоносов",     "параллель",     "хамелеон",   "эврика!"};

// A picture of some size with a colour of its stage's own, so the set's pictures differ.
Image Drawn(int width, int height, int stage) {
    // Three bytes a pixel, rows from the top with no padding between them. The width becomes
    // size_t before the multiplication, so the size is not worked out in int.
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &image.rgb[(std::size_t(y) * width + x) * 3];
            // Red grows from 0 at the left edge and stays below 255, since x never reaches the
            // width; green does the same downwards. Blue is at most 20 × 12 = 240, so it fits a
            // byte. The test of the 4000 × 3000 photo relies on these slopes when it looks at the
            // corners.
            pixel[0] = std::uint8_t(x * 255 / width);
            pixel[1] = std::uint8_t(y * 255 / height);
            pixel[2] = std::uint8_t(stage * 12);
        }
    return image;
}

std::string AsBytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The last line gets its ending too. CR LF is the default; the cases about other line ends pass
// their own.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const auto& line : lines) text += line + end;
    return text;
}

// A teacher's source folder in a scratch folder: 20 JPEG pictures of 480 x 320 and
// keywords.txt in UTF-8, which each case then spoils or changes.
class Source {
  public:
    // The folder's name is also the set's name when neither --name nor name.txt gives another, so
    // the tests of check, sheet and the name expect these very words.
    Source() : dir_(scratch_.Path() / PathFromUtf8("Весенний тур")) {
        fs::create_directory(dir_);
        for (int stage = 1; stage <= kStageCount; ++stage)
            Picture(Name(stage, ".jpg"), Drawn(480, 320, stage), PictureFormat::Jpeg);
        Keywords(Lines(kKeywords));
    }
    // Two digits, as make looks for them: stage 7 with ".jpg" is "07.jpg", stage 12 is "12.jpg".
    static std::string Name(int stage, const std::string& extension) {
        return (stage < 10 ? "0" : "") + std::to_string(stage) + extension;
    }
    // The name does not decide the format: a case has to give an extension and a format that
    // agree, and an existing file of that name is replaced.
    void Picture(const std::string& name, const Image& image, PictureFormat format) {
        WriteBytes(dir_ / name, AsBytes(EncodePicture(image, format)));
    }
    void Keywords(const std::string& bytes) { WriteBytes(dir_ / "keywords.txt", bytes); }
    const fs::path& Dir() const { return dir_; }
    // Names the folder without creating it, so a test can tell whether make wrote anything. It
    // lies beside the source folder, not inside it.
    fs::path Out() const { return scratch_.Path() / "riddles"; }
    std::string Path(const std::string& name) const { return Utf8Path(dir_ / name); }

  private:
    // Must stay above dir_: members are initialised in the order of their declaration, and dir_ is
    // built from this folder's path.
    testsupport::ScratchDir scratch_;
    fs::path dir_;
};

// The two streams are kept apart, so a test can ask that one of them stayed empty.
struct Outcome {
    int status;
    std::string out, err;
};
// Runs the command inside the test's process, with string streams in place of the terminal. No
// derivation time is handed over, so make is left to its own measure; RiddlesOn is the variant for
// tests that need a known one.
Outcome Riddles(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunRiddles(args, out, err);
    return {status, out.str(), err.str()};
}

// DecodeSetPicture answers with a size or with a problem. The problem becomes nullopt, which
// equals no size, so a test can compare the result directly and a picture that does not decode
// fails the comparison.
std::optional<PictureSize> JpegSize(const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    const auto decoded = DecodeSetPicture(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!std::holds_alternative<PictureSize>(decoded)) return std::nullopt;
    return std::get<PictureSize>(decoded);
}

// ---- The table of sources ----------------------------------------------------------------

struct SourceCase {
    const char* name;
    // Runs on a whole, good source before make does. It may also prepare the output folder, as the
    // row with a foreign file in it does.
    std::function<void(Source&)> edit;
    // Expected: nothing written and these problems (kind, file's name, line) when `errors`,
    // each message line as written; else a set with these warnings.
    bool made;
    // Compared as a list, so order and repeats count. Warnings are among them: a row can have a
    // kind here and still make a set.
    std::vector<Kind> kinds;
    // Each is looked for on its own in stderr, so an empty list leaves the wording open while the
    // kinds are still held to.
    std::vector<std::string> messages;  // lines on stderr, with `{dir}` for the source folder
};
// googletest finds this overload by the argument's type and prints the row's name in its messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const SourceCase& row, std::ostream* out) { *out << row.name; }

class Sources : public testing::TestWithParam<SourceCase> {};

// `{dir}/` and `{dir}` in an expected message: the folder as the system writes its paths.
std::string WithFolder(std::string text, const std::string& mark, const fs::path& folder) {
    // The mark with its slash has to go first: folder / "" ends in the system's own separator, so
    // on Windows the slash turns into a backslash. Replacing the bare mark first would leave the
    // slash as written. Each search starts again from the beginning, so the folder's path must not
    // hold the mark, or the loop would not end.
    const std::string withSeparator = mark + "/";
    for (std::size_t at; (at = text.find(withSeparator)) != std::string::npos;)
        text.replace(at, withSeparator.size(), Utf8Path(folder / ""));
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
        text.replace(at, mark.size(), Utf8Path(folder));
    return text;
}
std::string WithDir(const std::string& text, const Source& source) {
    return WithFolder(text, "{dir}", source.Dir());
}

TEST_P(Sources, MakeSaysWhatIsWrongAndWritesOnlyAWholeSet) {
    const SourceCase& row = GetParam();
    Source source;
    row.edit(source);
    // With an error_code the iterator of a missing folder is simply at its end, so no folder lists
    // as empty and nothing is thrown. An empty folder lists the same, which is why the folder's
    // existence is noted separately below.
    auto listing = [&] {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(source.Out(), ec))
            names.push_back(Utf8Path(entry.path().filename()));
        return names;
    };
    const std::vector<std::string> before = listing();
    const bool outWasThere = fs::exists(source.Out());

    const Outcome run = Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())});
    for (const std::string& message : row.messages)
        EXPECT_NE(run.err.find(WithDir(message, source) + "\n"), std::string::npos)
            << "expected: " << WithDir(message, source) << "\nstderr:\n"
            << run.err;
    // Which problems, and none besides.
    const MakeResult made = MakeSet(source.Dir(), source.Out(), std::nullopt, 1000);
    // The command only prints its problems, while MakeSet returns them as values, so the source is
    // made a second time for the kinds. In a row that succeeds, this second call replaces the set
    // the command has just written.
    std::vector<Kind> kinds;
    for (const Problem& p : made.problems) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, row.kinds) << run.err;

    // A warning does not change the status: such a row still exits with kExitOk, and its set has
    // to pass CheckSet without a single problem.
    if (row.made) {
        EXPECT_EQ(run.status, kExitOk) << run.err;
        EXPECT_NE(run.out.find("Храните keywords.txt там, где его не увидят ученики"),
                  std::string::npos);
        const SetCheck check = CheckSet(source.Out());
        EXPECT_TRUE(check.problems.empty());
    } else {
        // By now both the command and the direct call have been refused, so the two comparisons
        // with the state before cover both. A folder that was not there must not have been created
        // either.
        EXPECT_EQ(run.status, kExitNo);
        EXPECT_NE(run.err.find("Набор не записан"), std::string::npos);
        EXPECT_EQ(listing(), before) << "something was written";
        EXPECT_EQ(fs::exists(source.Out()), outWasThere);
    }
}

std::vector<std::string> With(std::vector<std::string> words, std::size_t at, std::string word) {
    words[at] = std::move(word);
    return words;
}

// No name generator is given, so googletest numbers these tests by their place in the table; the
// row's own name shows through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Table, Sources,
    testing::Values(
        SourceCase{"Good", [](Source&) {}, true, {}, {}},
        SourceCase{"MissingPicture",
                   [](Source& s) { fs::remove(s.Dir() / "07.jpg"); },
                   false,
                   {Kind::NoPicture},
                   {"{dir}: нет картинки этапа: 07.jpg, 07.jpeg или 07.png"}},
        SourceCase{"PictureThatIsNotAnImage",
                   [](Source& s) { WriteBytes(s.Dir() / "05.jpg", "это не картинка\r\n"); },
                   false,
                   {Kind::NotAPicture},
                   {}},
        SourceCase{"TwoPicturesOfOneStage",
                   [](Source& s) { s.Picture("03.png", Drawn(50, 50, 3), PictureFormat::Png); },
                   false,
                   {Kind::TwoPictures},
                   {}},
        SourceCase{"NoKeywordFile",
                   [](Source& s) { fs::remove(s.Dir() / "keywords.txt"); },
                   false,
                   {Kind::NoKeywordFile},
                   {}},
        SourceCase{"EmptyKeywordList",
                   [](Source& s) { s.Keywords(""); },
                   false,
                   {Kind::TooFewKeywords},
                   {"{dir}/keywords.txt: ключевых слов 0, а этапов 20: нужна одна строка на этап"}},
        SourceCase{
            "KeywordMissing",
            [](Source& s) {
                auto words = kKeywords;
                words.erase(words.begin() + 9);
                s.Keywords(Lines(words));
            },
            false,
            {Kind::TooFewKeywords},
            {"{dir}/keywords.txt: ключевых слов 19, а этапов 20: нужна одна строка на этап"}},
        SourceCase{"DoubledUpLine",
                   [](Source& s) {
                       auto words = kKeywords;
                       words.insert(words.begin() + 7, words[6]);
                       s.Keywords(Lines(words));
                   },
                   false,
                   {Kind::SameKeyword, Kind::TooManyKeywords},
                   {"{dir}/keywords.txt, строка 8: то же ключевое слово, что в строке 7 (строка "
                    "повторена или слова сдвинулись?)",
                    "{dir}/keywords.txt, строка 21: лишняя строка: ключевых слов должно быть "
                    "ровно 20, по одному на строке"}},
        SourceCase{"ListPastedTwice",
                   [](Source& s) { s.Keywords(Lines(kKeywords) + Lines(kKeywords)); },
                   false,
                   {Kind::TooManyKeywords},
                   {}},
        SourceCase{"EmptyLineAmongKeywords",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 4, ""))); },
                   false,
                   {Kind::EmptyKeyword},
                   {"{dir}/keywords.txt, строка 5: пустая строка вместо ключевого слова"}},
        SourceCase{"OnlySpaces",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 4, "   "))); },
                   false,
                   {Kind::EmptyKeyword},
                   {}},
        SourceCase{"CharacterOutsideWindows1251",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 3, "Bär"))); },
                   false,
                   {Kind::NotInCp1251},
                   {"{dir}/keywords.txt, строка 4: знак «ä» не входит в кодировку Windows-1251: "
                    "его не набрать в Эрудионе и не записать в файл результатов"}},
        SourceCase{"EmojiInKeyword",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 0, "кот\xF0\x9F\x98\xBA"))); },
                   false,
                   {Kind::NotInCp1251},
                   {}},
        SourceCase{"TabInKeyword",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 11, "пер\tпендикуляр"))); },
                   false,
                   {Kind::ControlCharacter},
                   {}},
        SourceCase{"CarriageReturnInKeyword",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 2, "ква\rдрат"))); },
                   false,
                   {Kind::LineBreakInKeyword},
                   {}},
        SourceCase{"SavedAsUtf16",
                   [](Source& s) { s.Keywords(std::string("\xFF\xFEk\0", 4)); },
                   false,
                   {Kind::Utf16KeywordFile},
                   {}},
        SourceCase{"SpaceAtTheEndIsAWarning",
                   [](Source& s) { s.Keywords(Lines(With(kKeywords, 1, "Ёлка-2027 "))); },
                   true,
                   {Kind::SpacesAroundKeyword},
                   {"{dir}/keywords.txt, строка 2: предупреждение: пробел в начале или в конце "
                    "ключевого слова «Ёлка-2027 »; ученик его не увидит, а без него ответ не "
                    "пройдёт"}},
        SourceCase{"Windows1251Keywords",
                   [](Source& s) {
                       // Nothing in the file tells its encoding, so make has to know Windows-1251
                       // from the bytes themselves; and without a warning, as the row expects
                       // none.
                       std::string text;
                       for (const auto& word : kKeywords)
                           text += testsupport::ExpectedCp1251(word) + "\r\n";
                       s.Keywords(text);
                   },
                   true,
                   {},
                   {}},
        SourceCase{"Utf8WithByteOrderMarkAndLfAndEmptyLinesAtTheEnd",
                   [](Source& s) { s.Keywords("\xEF\xBB\xBF" + Lines(kKeywords, "\n") + "\n\n"); },
                   true,
                   {},
                   {}},
        SourceCase{"PngAndJpegOfAnyCaseAndSize",
                   [](Source& s) {
                       // The old JPEG has to go first: with both 06.jpg and 06.png the row would
                       // be refused for two pictures of one stage. The same holds for 07.jpg,
                       // replaced by a name whose extension is in capitals.
                       fs::remove(s.Dir() / "06.jpg");
                       s.Picture("06.png", Drawn(1000, 1000, 6), PictureFormat::Png);
                       fs::remove(s.Dir() / "07.jpg");
                       s.Picture("07.JPEG", Drawn(20, 10, 7), PictureFormat::Jpeg);
                   },
                   true,
                   {},
                   {}},
        SourceCase{"OtherFilesAreLeftAlone",
                   [](Source& s) {
                       // None of these names is a stage's: "5.jpg" has one digit where two are
                       // needed, and 21 is past the last stage, so it does not matter that 21.jpg
                       // is a folder. They bring neither an error nor a warning.
                       WriteBytes(s.Dir() / "Thumbs.db", "x");
                       WriteBytes(s.Dir() / "5.jpg", "не этап");
                       fs::create_directory(s.Dir() / "21.jpg");
                   },
                   true,
                   {},
                   {}},
        SourceCase{"OutputFolderHoldsOtherFiles",
                   [](Source& s) {
                       // A folder that exists and holds other files but no set is refused, so make
                       // does not mix its pictures with somebody's documents.
                       fs::create_directory(s.Out());
                       WriteBytes(s.Out() / "report.docx", "x");
                   },
                   false,
                   {Kind::OutputNotASet},
                   {}}));

TEST(Sources, EveryProblemIsReportedAtOnce) {
    Source source;
    fs::remove(source.Dir() / "01.jpg");
    WriteBytes(source.Dir() / "02.jpg", "");
    source.Keywords(Lines(With(With(kKeywords, 3, ""), 9, "Straße")));
    const MakeResult made = MakeSet(source.Dir(), source.Out(), std::nullopt, 1000);
    std::vector<std::pair<Kind, int>> found;
    for (const Problem& p : made.problems) found.emplace_back(p.kind, p.line);
    EXPECT_EQ(found, (std::vector<std::pair<Kind, int>>{{Kind::EmptyKeyword, 4},
                                                        {Kind::NotInCp1251, 10},
                                                        {Kind::NoPicture, 0},
                                                        {Kind::NotAPicture, 0}}));
    EXPECT_FALSE(made.written);
    EXPECT_FALSE(fs::exists(source.Out()));
}

// ---- Pictures ----------------------------------------------------------------------------

struct BoxCase {
    const char* name;
    // The source picture's size, and the size it must have in the set.
    PictureSize in, out;
};
void PrintTo(const BoxCase& row, std::ostream* out) { *out << row.name; }
class Box : public testing::TestWithParam<BoxCase> {};
TEST_P(Box, LargerPicturesAreScaledDownWithTheirProportions) {
    // The smaller of the two ratios to 810 × 540 decides. For 4000 × 3000 they are 0.2025 and
    // 0.18, so 0.18 gives 720 × 540. For 4000 × 1000 it is 0.2025, and the height of 202.5 is
    // expected as 203. A side does not shrink to nothing: 8000 × 1 keeps a height of 1. A picture
    // inside the box is not enlarged.
    EXPECT_EQ(FitInBox(GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Table, Box,
                         testing::Values(BoxCase{"Photo4x3", {4000, 3000}, {720, 540}},
                                         BoxCase{"PortraitPhoto", {3000, 4000}, {405, 540}},
                                         BoxCase{"Panorama", {4000, 1000}, {810, 203}},
                                         BoxCase{"TheBoxItself", {810, 540}, {810, 540}},
                                         BoxCase{"TwiceTheBox", {1620, 1080}, {810, 540}},
                                         BoxCase{"SmallStaysSmall", {300, 200}, {300, 200}},
                                         BoxCase{"WideByOnePixel", {811, 100}, {810, 100}},
                                         BoxCase{"ThinLine", {8000, 1}, {810, 1}}));

TEST(Pictures, PhotoOf4000x3000ComesOut720x540AndPngAsJpeg) {
    Source source;
    source.Picture("05.jpg", Drawn(4000, 3000, 5), PictureFormat::Jpeg);
    fs::remove(source.Dir() / "06.jpg");
    // A PNG with a transparent left half: laid on white.
    Image half = Drawn(600, 400, 6);
    source.Picture("06.png", half, PictureFormat::Png);
    const Outcome run = Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // The source's size stands in brackets only where the picture was scaled: stage 5 has it, and
    // stage 6, which kept its 600 × 400, does not.
    EXPECT_NE(run.out.find("stage05.jpg  720 × 540  из 05.jpg (4000 × 3000)\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("stage06.jpg  600 × 400  из 06.png\n"), std::string::npos) << run.out;

    EXPECT_EQ(JpegSize(source.Out() / "stage05.jpg"), (PictureSize{720, 540}));
    EXPECT_EQ(JpegSize(source.Out() / "stage06.jpg"), (PictureSize{600, 400}));
    EXPECT_EQ(JpegSize(source.Out() / "stage07.jpg"), (PictureSize{480, 320}));
    // Baseline JPEG: the frame marker is SOF0, and no progressive one.
    const std::string jpeg = ReadBytes(source.Out() / "stage05.jpg");
    // A JPEG opens with FF D8, and the third FF begins the next marker.
    EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
    // FF C0 marks a baseline frame and FF C2 a progressive one. Inside the coded pixel data an FF
    // is followed by a zero byte or a restart marker, so neither pair turns up there by chance.
    EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos);
    EXPECT_EQ(jpeg.find("\xFF\xC2"), std::string::npos);

    // The scaled photo is the photo: its corners keep their colours (red grows to the right,
    // green downwards).
    const std::string bytes = ReadBytes(source.Out() / "stage05.jpg");
    // Decoded to pixels this time, where JpegSize gives the size alone, since the colours are
    // looked at below.
    const auto decoded =
        DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(std::holds_alternative<Image>(decoded));
    const Image& image = std::get<Image>(decoded);
    auto at = [&](int x, int y, int c) {
        return int(image.rgb[(std::size_t(y) * image.width + x) * 3 + c]);
    };
    // Two pixels in from the edge and with wide margins, since scaling and JPEG both shift colours
    // a little. In a row of 720, red should be near 1 at x = 2 and near 254 at x = 717; limits of
    // 30 and 225 still tell a mirrored or turned picture from the right one.
    EXPECT_LT(at(2, 2, 0), 30);
    EXPECT_GT(at(image.width - 3, 2, 0), 225);
    EXPECT_LT(at(2, 2, 1), 30);
    EXPECT_GT(at(2, image.height - 3, 1), 225);
}

// The bytes below hold zeros, so the string is made with its length, 72; built from the literal
// alone it would end at the first zero.
TEST(Pictures, TransparentPartsOfAPngAreWhite) {
    // A PNG with an alpha channel cannot be made with EncodePicture (RGB only): this one is
    // written out here, 2 x 1 pixels, the left opaque red, the right fully transparent black.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
        "\x00\x01"
        "\x08\x06\x00\x00\x00\xf4\x22\x7f\x8a\x00\x00\x00\x0f\x49\x44\x41\x54\x78\xda\x63\xf8\xcf"
        "\xc0\x00"
        "\x44\x0c\x0c\x00\x0c\xfc\x01\xff\xe5\x86\xa8\xd2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
        "\x60\x82",
        72);
    const auto decoded =
        DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    ASSERT_TRUE(std::holds_alternative<Image>(decoded));
    const Image& image = std::get<Image>(decoded);
    ASSERT_EQ(image.width, 2);
    // PNG loses nothing, so exact values can be asked for, unlike in the JPEG tests. The right
    // pixel must come out white although its own stored colour is black.
    EXPECT_EQ(std::vector<int>(image.rgb.begin(), image.rgb.end()),
              (std::vector<int>{255, 0, 0, 255, 255, 255}));
}

// A photo's Exif orientation: the picture comes out as the camera meant it. The stored
// picture is 40 x 20 in four quadrants, red, green / blue, white; each row gives the colours of
// the upright picture's quadrants, top left, top right, bottom left, bottom right.
struct OrientationCase {
    const char* name;
    std::uint16_t orientation;
    // The size once upright: orientations 5 to 8 swap the sides, so 40 × 20 becomes 20 × 40.
    PictureSize size;
    const char* quadrants;  // R, G, B, W
};
void PrintTo(const OrientationCase& row, std::ostream* out) { *out << row.name; }
class Orientation : public testing::TestWithParam<OrientationCase> {};

// The JPEG with an Exif segment holding only the orientation, right after its start marker.
std::string WithOrientation(std::string jpeg, std::uint16_t orientation) {
    // Lengths are given throughout because the pieces hold zero bytes. The entry's value field is
    // four bytes wide and a SHORT sits at its start, so the two bytes of the orientation come
    // first and two zeros fill the rest. In all it is 8 + 2 + 8 + 4 + 4 = 26 bytes.
    const std::string tiff = std::string("MM\0*\0\0\0\x08", 8) +           // big-endian, IFD at 8
                             std::string("\0\x01", 2) +                    // one entry
                             std::string("\x01\x12\0\x03\0\0\0\x01", 8) +  // 0x0112, SHORT, 1
                             std::string{char(orientation >> 8), char(orientation & 0xFF), 0, 0} +
                             std::string(4, '\0');  // no next IFD
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // A segment's length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. Written
    // without them, it would end the segment two bytes early and the decoder would lose its place.
    const std::size_t length = payload.size() + 2;
    const std::string segment =
        std::string("\xFF\xE1", 2) + std::string{char(length >> 8), char(length & 0xFF)} + payload;
    return jpeg.insert(2, segment);
}

// Wine's WIC has no JPEG metadata (its decoder's jpeg_decoder_get_metadata_blocks is a stub), so
// there a photo's orientation cannot be read; a real Windows reads it.
bool UnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports this function and the one of Windows does not. ntdll is loaded in every
    // Windows process, so its handle can be asked for without loading anything.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}
bool WicWithoutJpegMetadata() { return UnderWine(); }

TEST_P(Orientation, PhotosComeOutUpright) {
    // Orientation 1 leaves the picture as it is stored, so that row holds even where the metadata
    // is not read, and it runs under Wine as well.
    if (GetParam().orientation != 1 && WicWithoutJpegMetadata())
        GTEST_SKIP() << "Wine's WIC reads no JPEG metadata";
    Image stored{40, 20, std::vector<std::uint8_t>(40 * 20 * 3)};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            static const std::uint8_t kQuadrants[4][3] = {
                {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            // Numbers the quadrants 0 to 3 as top left, top right, bottom left, bottom right: the
            // pixel at x = 25, y = 5 gives 0 × 2 + 1 = 1, green.
            const std::uint8_t* colour = kQuadrants[(y >= 10) * 2 + (x >= 20)];
            std::copy(colour, colour + 3, &stored.rgb[(std::size_t(y) * 40 + x) * 3]);
        }
    const std::string jpeg = WithOrientation(AsBytes(EncodePicture(stored, PictureFormat::Jpeg)),
                                             GetParam().orientation);
    const auto decoded =
        DecodePicture(std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()));
    ASSERT_TRUE(std::holds_alternative<Image>(decoded));
    const Image& image = std::get<Image>(decoded);
    ASSERT_EQ((PictureSize{image.width, image.height}), GetParam().size);
    std::string seen;
    // Looks at the middle of each quadrant, away from the borders where JPEG blends the colours,
    // in the order the rows write them. In a 20 × 40 picture the second pair, 3 and 1, reads x =
    // 15, y = 10.
    for (auto [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
        const std::uint8_t* pixel =
            &image.rgb[(std::size_t(image.height * fy / 4) * image.width + image.width * fx / 4) *
                       3];
        // JPEG does not keep colours exactly, so a channel counts as on above 128. White has to be
        // tried first, for its red is on too and it would pass as R. A question mark means that no
        // channel was on, which no row expects.
        const bool r = pixel[0] > 128, g = pixel[1] > 128, b = pixel[2] > 128;
        seen += r && g && b ? 'W' : r ? 'R' : g ? 'G' : b ? 'B' : '?';
    }
    EXPECT_EQ(seen, GetParam().quadrants);
}

// For example, orientation 6 needs a quarter turn clockwise. The stored rows are R G and B W; the
// left column read upwards, B R, becomes the top row, and the right one, W G, the bottom row:
// "BRWG".
INSTANTIATE_TEST_SUITE_P(Table, Orientation,
                         testing::Values(OrientationCase{"Upright", 1, {40, 20}, "RGBW"},
                                         OrientationCase{"Mirrored", 2, {40, 20}, "GRWB"},
                                         OrientationCase{"UpsideDown", 3, {40, 20}, "WBGR"},
                                         OrientationCase{"UpsideDownMirrored", 4, {40, 20}, "BWRG"},
                                         OrientationCase{"Transposed", 5, {20, 40}, "RBGW"},
                                         OrientationCase{"TurnedLeft", 6, {20, 40}, "BRWG"},
                                         OrientationCase{"Transversed", 7, {20, 40}, "WGBR"},
                                         OrientationCase{"TurnedRight", 8, {20, 40}, "GWRB"}));

// ---- The set gives no keyword away ---------------------------------------------------------

TEST(SetFolder, HoldsNoKeywordInUtf8OrWindows1251) {
    Source source;
    const Outcome run = Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    ASSERT_EQ(
        Riddles({"sheet", Utf8Path(source.Out()), Utf8Path(source.Out() / "sheet.html")}).status,
        kExitOk);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(source.Out())) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 22u);  // 20 pictures, riddles.txt, and the page put there for this test
    for (const fs::path& file : files) {
        // Searches the raw bytes of each file, the pictures included. A Russian word has different
        // bytes in UTF-8 and in Windows-1251, so both forms are looked for; for Latin words and
        // digits the two searches are the same.
        const std::string bytes = ReadBytes(file);
        for (const std::string& word : kKeywords) {
            EXPECT_EQ(bytes.find(word), std::string::npos) << Utf8Path(file) << ": " << word;
            EXPECT_EQ(bytes.find(testsupport::ExpectedCp1251(word)), std::string::npos)
                << Utf8Path(file) << ": " << word << " in Windows-1251";
        }
    }
    // And the source folder's keywords.txt was not copied along.
    EXPECT_FALSE(fs::exists(source.Out() / "keywords.txt"));
}

// ---- try -------------------------------------------------------------------------------

class MadeSet : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps googletest from running the test's body, so no test goes on
    // with a set that was not made.
    void SetUp() override {
        const Outcome run = Riddles({"make", Utf8Path(source_.Dir()), Utf8Path(source_.Out())});
        ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    std::string Out() const { return Utf8Path(source_.Out()); }
    // googletest builds a new fixture for each test, so each has a source and a set of its own and
    // may change them freely.
    Source source_;
};

TEST_F(MadeSet, EveryKeywordPassesItsStageAndNoOther) {
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const Outcome run = Riddles({"try", Out(), std::to_string(stage), kKeywords[stage - 1]});
        EXPECT_EQ(run.status, kExitOk) << stage << run.out << run.err;
        EXPECT_EQ(run.out,
                  "Этап " + std::to_string(stage) + ": «" + kKeywords[stage - 1] + "» подходит.\n");
    }
    // Index 4 is the keyword of stage 5. The tool names the stage the word belongs to, yet the
    // status still says that it does not pass the stage asked about.
    const Outcome other = Riddles({"try", Out(), "4", kKeywords[4]});
    EXPECT_EQ(other.status, kExitNo);
    EXPECT_EQ(other.out, "Этап 4: «№ 512» не подходит.\nЭто ключевое слово этапа 5.\n");
}

TEST_F(MadeSet, AnswersThatAreNotTheKeywordDoNotPass) {
    // In turn: a space at the end, a capital letter, a word cut by one letter, nothing, and the
    // right word in Windows-1251 bytes. The set was made without rules, so only the exact UTF-8
    // text passes.
    for (const std::string& answer :
         {std::string("подсолнух "), std::string("Подсолнух"), std::string("подсолну"),
          std::string(""), testsupport::ExpectedCp1251("подсолнух")}) {
        const Outcome run = Riddles({"try", Out(), "1", answer});
        EXPECT_EQ(run.status, kExitNo) << "«" << answer << "»";
    }
}

TEST_F(MadeSet, TheMasterAnswerIsNotAKeyword) {
    // The quiz takes the master answer on every stage; try is about the set's own keyword.
    const char* master = std::getenv(kMasterAnswerVariable);
    const std::string answer = master ? master : "r4837v";
    // An unset variable and an empty one are not the same here: unset falls back to the literal
    // above, empty leaves nothing to try, and the test is skipped.
    if (answer.empty()) GTEST_SKIP() << "no master answer on this machine";
    const Outcome run = Riddles({"try", Out(), "7", answer});
    EXPECT_EQ(run.status, kExitNo);
    EXPECT_NE(run.out.find("Это ответ организатора"), std::string::npos) << run.out;
}

TEST_F(MadeSet, StageOutOfRangeOrNoSetIsAUsageError) {
    // "007" is refused for its length although its value is a stage, while "01" just below is
    // taken, as the stages are written in the pictures' names.
    for (const char* stage : {"0", "21", "x", "", "-1", "007"})
        EXPECT_EQ(Riddles({"try", Out(), stage, "подсолнух"}).status, kExitUsage) << stage;
    EXPECT_EQ(Riddles({"try", Out(), "01", "подсолнух"}).status, kExitOk);
    // The source folder has pictures and keywords but no riddles.txt, so it is no set. For try
    // that is a usage error, where check answers the same message with kExitNo, as the table of
    // damaged sets shows.
    const Outcome noSet = Riddles({"try", Utf8Path(source_.Dir()), "1", "подсолнух"});
    EXPECT_EQ(noSet.status, kExitUsage);
    EXPECT_EQ(noSet.err,
              Utf8Path(source_.Dir()) + ": нет набора загадок (нет файла riddles.txt)\n");
}

// ---- check -----------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    // Gets the folder of a set that make has just written and spoils one thing in it.
    std::function<void(const fs::path&)> damage;
    std::string message;  // with {set} for the set folder
};
void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }
class Damaged : public testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, CheckNamesTheFileAndTheProblem) {
    Source source;
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    GetParam().damage(source.Out());
    const Outcome run = Riddles({"check", Utf8Path(source.Out())});
    EXPECT_EQ(run.status, kExitNo);
    const std::string message = WithFolder(GetParam().message, "{set}", source.Out());
    EXPECT_NE(run.err.find(message + "\n"), std::string::npos) << run.err;
    // sheet must refuse what check refuses and leave no page behind. The relative name falls into
    // the working folder, which is the scratch folder, so a page left there by an earlier run
    // cannot be the one found.
    EXPECT_EQ(Riddles({"sheet", Utf8Path(source.Out()), "page.html"}).status, kExitNo);
    EXPECT_FALSE(fs::exists("page.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Damaged,
    testing::Values(
        DamageCase{"PictureMissing", [](const fs::path& d) { fs::remove(d / "stage11.jpg"); },
                   "{set}/stage11.jpg: нет картинки"},
        DamageCase{"PngUnderAJpegName",
                   [](const fs::path& d) {
                       WriteBytes(d / "stage02.jpg",
                                  AsBytes(EncodePicture(Drawn(40, 30, 2), PictureFormat::Png)));
                   },
                   "{set}/stage02.jpg: это не картинка JPEG или PNG (не JPEG)"},
        DamageCase{"RiddlesTextMissing", [](const fs::path& d) { fs::remove(d / "riddles.txt"); },
                   "{set}: нет набора загадок (нет файла riddles.txt)"},
        DamageCase{"DigestCut",
                   [](const fs::path& d) {
                       std::string text = ReadBytes(d / "riddles.txt");
                       text.erase(text.find("\r\nstage09: ") - 4, 4);
                       WriteBytes(d / "riddles.txt", text);
                   },
                   "{set}/riddles.txt, строка 10: нет или испорчена запись stage08"},
        DamageCase{"KeywordsLeftInTheSet",
                   [](const fs::path& d) { WriteBytes(d / "keywords.txt", Lines(kKeywords)); },
                   "{set}/keywords.txt: файл с ключевыми словами лежит в папке набора: уберите "
                   "его оттуда, ученики видят эту папку (Эрудион с таким набором не запустится)"}));

// ---- The quiz and check refuse the same sets -------------------------------------------

// What the quiz says of the set in `folder`, as the program asks it before its title screen:
// the folder read (store/RiddleFolder.h), then each picture asked of the program's own decoder
// (the Qt build's picture store with libjpeg-turbo; the Windows build's WIC pictures).
std::optional<RiddleFolderProblem> QuizRefuses(const std::string& folder) {
    // A problem with the folder ends the matter here; the pictures are asked about only when the
    // folder was read whole. nullopt means that the quiz would take the set.
    const RiddleFolderRead read = ReadRiddleFolder(folder);
    if (const auto* problem = std::get_if<RiddleFolderProblem>(&read)) return *problem;
    const RiddleFolder& set = std::get<RiddleFolder>(read);
    // Gives views into the strings of the set, not copies. They must outlive the picture store,
    // and they do: the store is declared later in this function and so is destroyed first.
    auto bytes = [&set](int stage) {
        const std::string& picture = set.pictures[stage - 1];
        return std::span(reinterpret_cast<const unsigned char*>(picture.data()), picture.size());
    };
#ifdef _WIN32
    // As the program gives them: a set's pictures, which are held to the picture box.
    vcl::win32::WicPictures pictures(
        [](const std::string&) -> std::span<const unsigned char> { return {}; });
    std::vector<vcl::win32::WicPictures::SetPicture> setPictures;
    for (int stage = 1; stage <= kStageCount; ++stage)
        setPictures.push_back({RiddlePictureName(stage), bytes(stage)});
    pictures.UseSetPictures(std::move(setPictures));
#else
    PictureStore pictures(std::vector<media::EmbeddedPicture>{});
    std::vector<PictureStore::SetPicture> setPictures;
    for (int stage = 1; stage <= kStageCount; ++stage)
        setPictures.push_back({RiddlePictureName(stage), bytes(stage)});
    pictures.UseSetPictures(std::move(setPictures));
#endif
    // The store is asked by name, so the name has to be built by RiddlePictureName here just as it
    // was when the pictures were handed over.
    return CheckRiddlePictures(
        set, [&](int stage) { return pictures.Problem(RiddlePictureName(stage)); });
}

struct BothCase {
    const char* name;
    std::function<void(const fs::path&)> damage;
    std::string file;   // the file in the set both name
    std::string check;  // the start of check's line about it, with {set} for the set folder
};
void PrintTo(const BothCase& row, std::ostream* out) { *out << row.name; }
// Unlike the table before it, this one puts the same damage before two readers, the quiz's and the
// tool's, and asks that they blame the same file.
class RefusedByBoth : public testing::TestWithParam<BothCase> {};

TEST_P(RefusedByBoth, TheQuizAndCheckNameTheSameFile) {
    const BothCase& row = GetParam();
    Source source;
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    // The set must be taken before it is damaged; otherwise a refusal below would not show that
    // the damage was its cause.
    ASSERT_EQ(QuizRefuses(Utf8Path(source.Out())), std::nullopt) << "the set as made";
    row.damage(source.Out());

    const auto quiz = QuizRefuses(Utf8Path(source.Out()));
    ASSERT_TRUE(quiz) << "the quiz takes the set";
    // Compared letter by letter, so for a keyword list the spelling found on the disk is expected,
    // "Keywords.TXT" and not "keywords.txt".
    EXPECT_EQ(quiz->file, row.file);
    EXPECT_NE(RiddleFolderProblemMessage(*quiz).find(row.file), std::string::npos);

    const Outcome run = Riddles({"check", Utf8Path(source.Out())});
    EXPECT_EQ(run.status, kExitNo) << run.out;
    const std::string line = WithFolder(row.check, "{set}", source.Out());
    EXPECT_NE(run.err.find(line), std::string::npos) << "expected: " << line << "\n" << run.err;
    EXPECT_NE(run.err.find(row.file), std::string::npos) << run.err;
    // These are the words check closes with for a whole set; beside a reported problem they would
    // contradict it.
    EXPECT_EQ(run.out.find("Набор цел"), std::string::npos) << run.out;
}

// The first `keep` bytes of a file, the rest cut off.
void CutShort(const fs::path& file, double keep) {
    // The share is from 0 to 1 and the count is rounded down: 0.6 of 1001 bytes keeps 600. The
    // beginning stays, so the file still looks like a JPEG and the fault shows only when the
    // picture is decoded.
    const std::string bytes = ReadBytes(file);
    WriteBytes(file, bytes.substr(0, std::size_t(bytes.size() * keep)));
}

// The file with `bytes` zero bytes after its end, so over its limit: a picture so lengthened is
// still whole (a decoder shows it), so only its size can refuse it.
void Lengthened(const fs::path& file, std::uint64_t bytes) {
    // The callers pass the limit itself as the number of bytes to add, so any file that was not
    // empty ends up over it.
    WriteBytes(file, ReadBytes(file) + std::string(bytes, '\0'));
}

// A function and not a list inside the macro below, because three rows come from a loop and one
// stands under #ifndef: a preprocessor directive among a macro's arguments has no defined meaning.
std::vector<BothCase> DamagedSets() {
    const std::string keywords = Lines(kKeywords);
    std::vector<BothCase> rows = {
        {"NoRiddlesText", [](const fs::path& d) { fs::remove(d / "riddles.txt"); }, "riddles.txt",
         "{set}: нет набора загадок (нет файла riddles.txt)"},
        {"RiddlesTextDamaged",
         [](const fs::path& d) {
             std::string text = ReadBytes(d / "riddles.txt");
             text.erase(text.find("\r\nstage09: ") - 4, 4);
             WriteBytes(d / "riddles.txt", text);
         },
         "riddles.txt", "{set}/riddles.txt, строка 10: нет или испорчена запись stage08"},
        {"RiddlesTextTooLarge",
         [](const fs::path& d) { Lengthened(d / "riddles.txt", kMaxRiddleSetTextBytes); },
         "riddles.txt", "{set}/riddles.txt: файл слишком велик для набора загадок"},
        {"PictureMissing", [](const fs::path& d) { fs::remove(d / "stage11.jpg"); }, "stage11.jpg",
         "{set}/stage11.jpg: нет картинки"},
        {"PictureNotAJpeg",
         [](const fs::path& d) {
             WriteBytes(d / "stage02.jpg",
                        AsBytes(EncodePicture(Drawn(40, 30, 2), PictureFormat::Png)));
         },
         "stage02.jpg", "{set}/stage02.jpg: это не картинка JPEG или PNG (не JPEG)"},
        {"PictureCutShort", [](const fs::path& d) { CutShort(d / "stage07.jpg", 0.6); },
         "stage07.jpg", "{set}/stage07.jpg: картинка не читается ("},
        {"PictureTooLarge",
         [](const fs::path& d) { Lengthened(d / "stage03.jpg", kMaxRiddlePictureBytes); },
         "stage03.jpg", "{set}/stage03.jpg: файл слишком велик для набора загадок"},
        {"FolderNamedLikeAPicture",
         [](const fs::path& d) {
             // The file has to go first, as a folder cannot take the name of an existing file. The
             // row expects "cannot be read" and not "no picture": the name is there, only not as a
             // file.
             fs::remove(d / "stage05.jpg");
             fs::create_directory(d / "stage05.jpg");
         },
         "stage05.jpg", "{set}/stage05.jpg: файл не читается ("},
    };
    // Three spellings of one name, since letter case must not hide a keyword list. The lambda
    // takes name and keywords by value because it runs long after this loop has ended; name is
    // only a pointer, but to a literal, which lives as long as the program.
    for (const char* name : {"keywords.txt", "Keywords.TXT", "KEYWORDS.txt"})
        rows.push_back(
            {name, [name, keywords](const fs::path& d) { WriteBytes(d / name, keywords); }, name,
             "{set}/" + std::string(name) +
                 ": файл с ключевыми словами лежит в папке набора: уберите его оттуда"});
#ifndef _WIN32
    // A FIFO nobody writes to: an open that waited for a writer would never return.
    rows.push_back({"FifoNamedLikeAPicture",
                    [](const fs::path& d) {
                        // mkfifo fails where the name is taken, so the picture goes first. The
                        // assert inside the lambda leaves only the lambda: the failure is
                        // recorded, but the test that called it goes on.
                        fs::remove(d / "stage05.jpg");
                        ASSERT_EQ(mkfifo((d / "stage05.jpg").c_str(), 0600), 0);
                    },
                    "stage05.jpg", "{set}/stage05.jpg: файл не читается ("});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedByBoth, testing::ValuesIn(DamagedSets()),
                         [](const auto& info) {
                             // Only letters, digits and underscores may stand in a test's name, so
                             // "keywords.txt" becomes "keywords_txt". The three spellings still
                             // differ by letter case, which keeps the names unique.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// ---- Pictures by the size their header declares ------------------------------------------

// A small JPEG whose frame header (SOF0) declares width × height, far more than its data holds.
std::string DeclaringSize(int width, int height) {
    // A real picture of 64 × 48 of which only the four bytes of the declared size are overwritten,
    // so the rest of the file is as the encoder wrote it.
    std::string bytes = AsBytes(EncodePicture(Drawn(64, 48, 1), PictureFormat::Jpeg));
    const std::size_t sof = bytes.find("\xFF\xC0");
    // Without a baseline frame there is nothing to rewrite. The picture then goes back unchanged,
    // both programs would take it, and the row fails where a refusal is expected.
    if (sof == std::string::npos) return bytes;
    // FF C0, length (2), precision (1), height (2), width (2), all big-endian.
    bytes[sof + 5] = char(height >> 8), bytes[sof + 6] = char(height & 0xFF);
    // Each side is a 16-bit number with its high byte first: 65500 is FF DC. The field cannot hold
    // more than 65535.
    bytes[sof + 7] = char(width >> 8), bytes[sof + 8] = char(width & 0xFF);
    return bytes;
}

struct SizeCase {
    const char* name;
    // A function, so a picture as large as 2000 × 2000 is drawn and encoded when its row runs and
    // not when the table is built.
    std::function<std::string()> picture;  // stage04.jpg's bytes
    std::string refused;                   // check's line about it; empty: both take the set
};
void PrintTo(const SizeCase& row, std::ostream* out) { *out << row.name; }
class DeclaredSize : public testing::TestWithParam<SizeCase> {};

// Both programs read a picture's size from its header and refuse one larger than the picture
// box before decoding it: the 65,500 × 65,500 one costs nothing, whatever its data. Run under an
// address-space limit as well (CMakeLists.txt), where decoding it would fail to allocate.
TEST_P(DeclaredSize, BothProgramsRefuseAPictureLargerThanTheBoxFromItsHeader) {
    const SizeCase& row = GetParam();
    // Wine's WIC faults inside CreateDecoderFromStream for such a file, before a frame's size can
    // be asked; the row runs on Linux and on a real Windows.
    if (row.name == std::string("DeclaresFarMoreThanItHolds") && UnderWine())
        GTEST_SKIP() << "Wine's WIC faults making a decoder for a picture declaring 65500 x 65500";
    Source source;
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    const std::string picture = row.picture();
    // Keeps the row true to its name: under 8192 bytes of file against a declared 65500 × 65500,
    // which at three bytes a pixel would take some 12.9 GB to decode.
    if (row.name == std::string("DeclaresFarMoreThanItHolds"))
        ASSERT_LT(picture.size(), 8u << 10) << "a small file";
    WriteBytes(source.Out() / "stage04.jpg", picture);

    const auto quiz = QuizRefuses(Utf8Path(source.Out()));
    const Outcome run = Riddles({"check", Utf8Path(source.Out())});
    // The rows the box allows end here. Below, quiz is dereferenced, which needs a refusal.
    if (row.refused.empty()) {
        EXPECT_EQ(quiz, std::nullopt);
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return;
    }
    ASSERT_TRUE(quiz) << "the quiz takes the set";
    EXPECT_EQ(quiz->file, "stage04.jpg");
    const std::string message = RiddleFolderProblemMessage(*quiz);
    // The two programs put the refusal in different sentences but share the part about the sizes.
    // Everything before the bracket is that part; what follows in the bracket, that the quiz will
    // not start, is said by check alone.
    const std::string size = row.refused.substr(0, row.refused.find(" ("));
    EXPECT_NE(
        message.find("stage04.jpg: это не картинка JPEG, которую можно показать (" + size + ")"),
        std::string::npos)
        << message;
    EXPECT_EQ(run.status, kExitNo) << run.out;
    const std::string line = Utf8Path(source.Out() / "stage04.jpg") + ": " + row.refused + "\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << "expected: " << line << "\n" << run.err;
}

// The limit itself is allowed: 810 × 540 is taken, while one pixel more in either direction is
// refused, each side being held to its own bound.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredSize,
    testing::Values(
        SizeCase{"DeclaresFarMoreThanItHolds", [] { return DeclaringSize(65500, 65500); },
                 "картинка 65500 × 65500 точек, а в наборе — не больше 810 × 540 (Эрудион с "
                 "таким набором не запустится)"},
        SizeCase{"Real2000x2000",
                 [] { return AsBytes(EncodePicture(Drawn(2000, 2000, 4), PictureFormat::Jpeg)); },
                 "картинка 2000 × 2000 точек, а в наборе — не больше 810 × 540 (Эрудион с таким "
                 "набором не запустится)"},
        SizeCase{"ExactlyTheBox",
                 [] { return AsBytes(EncodePicture(Drawn(810, 540, 4), PictureFormat::Jpeg)); },
                 ""},
        SizeCase{"OnePixelWider",
                 [] { return AsBytes(EncodePicture(Drawn(811, 540, 4), PictureFormat::Jpeg)); },
                 "картинка 811 × 540 точек, а в наборе — не больше 810 × 540 (Эрудион с таким "
                 "набором не запустится)"},
        SizeCase{"OnePixelTaller",
                 [] { return AsBytes(EncodePicture(Drawn(810, 541, 4), PictureFormat::Jpeg)); },
                 "картинка 810 × 541 точек, а в наборе — не больше 810 × 540 (Эрудион с таким "
                 "набором не запустится)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MadeSet, CheckGivesTheNameAndEachPicturesSize) {
    const Outcome run = Riddles({"check", Out()});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // The output is compared whole, so nothing may be added and the stages must come in order: the
    // name, twenty pictures and the closing line, 22 lines in all.
    std::string expected = "Набор «Весенний тур»\n";
    for (int stage = 1; stage <= kStageCount; ++stage)
        expected += RiddlePictureName(stage) + "  480 × 320\n";
    expected += "Набор цел и читается: riddles.txt и 20 картинок.\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
}

// ---- The set's name, and where a set may go --------------------------------------------

TEST(SetName, FromTheOptionElseNameTxtElseTheFolder) {
    Source source;
    // Reads the file anew on each call, since the set is made again between the calls. A set that
    // cannot be read gives a name no step expects.
    auto nameOf = [&] {
        const auto text = ReadSetText(source.Out());
        return std::holds_alternative<RiddleSetText>(text) ? std::get<RiddleSetText>(text).name
                                                           : std::string("(no set)");
    };
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    EXPECT_EQ(nameOf(), "Весенний тур");
    // A set made before is replaced.
    WriteBytes(source.Dir() / "name.txt",
               testsupport::ExpectedCp1251(" Весна 2027, 7 классы \r\n"));
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    // The name was saved in Windows-1251 with a space at either end and a line break. It must come
    // out as UTF-8 with all of these gone, and it wins over the folder's name.
    EXPECT_EQ(nameOf(), "Весна 2027, 7 классы");
    ASSERT_EQ(
        Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out()), "--name", "Финал"}).status,
        kExitOk);
    // name.txt is still in the source folder, so this shows that the option is the stronger of the
    // two.
    EXPECT_EQ(nameOf(), "Финал");

    // A name of two lines is refused, with the option standing in the message where other problems
    // have a file's path. The set made before must survive the refusal, so the name read
    // afterwards is still the old one.
    const Outcome twoLines = Riddles(
        {"make", Utf8Path(source.Dir()), Utf8Path(source.Out()), "--name", "Финал\nвторая строка"});
    EXPECT_EQ(twoLines.status, kExitNo);
    EXPECT_NE(twoLines.err.find("--name: название набора занимает несколько строк\n"),
              std::string::npos)
        << twoLines.err;
    EXPECT_EQ(nameOf(), "Финал");
}

TEST(SetFolder, IsNeverTheSourceFolder) {
    Source source;
    // The same folder as source and as output: a set written there would lie beside keywords.txt,
    // so make has to stop before it writes riddles.txt.
    const Outcome run = Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Dir())});
    EXPECT_EQ(run.status, kExitNo);
    EXPECT_NE(run.err.find(": набор нельзя записать в папку с исходными картинками"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(source.Dir() / "riddles.txt"));
}

TEST(SetFolder, AKeywordListInASetMadeBeforeStopsMakeInAnyLetterCase) {
    Source source;
    ASSERT_EQ(Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())}).status, kExitOk);
    WriteBytes(source.Out() / "Keywords.TXT", Lines(kKeywords));
    const std::string before = ReadBytes(source.Out() / "riddles.txt");
    const Outcome run = Riddles({"make", Utf8Path(source.Dir()), Utf8Path(source.Out())});
    EXPECT_EQ(run.status, kExitNo);
    // The message must show the name as it is spelled on the disk, so that the teacher can find
    // the file to take away.
    EXPECT_NE(run.err.find(Utf8Path(source.Out() / "Keywords.TXT") +
                           ": файл с ключевыми словами лежит в папке набора"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(source.Out() / "riddles.txt"), before) << "the set was made again";
}

TEST(SetFolder, DefaultsToRiddlesInTheWorkingFolder) {
    Source source;  // the scratch folder is the working folder
    const Outcome run = Riddles({"make", Utf8Path(source.Dir())});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_TRUE(fs::exists(fs::path("riddles") / "riddles.txt"));
}

// ---- sheet -----------------------------------------------------------------------------

TEST_F(MadeSet, SheetShowsTheTwentyPicturesUnderTheirStages) {
    const Outcome run = Riddles({"sheet", Out()});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // Without a second path the page goes to riddles.html in the working folder.
    EXPECT_EQ(run.out, "Страница записана: riddles.html\n");
    const std::string page = ReadBytes("riddles.html");
    EXPECT_NE(page.find("<h1>Весенний тур</h1>"), std::string::npos);
    // "/9j/" is the base64 form of FF D8 FF, the first three bytes of a JPEG, so this counts
    // pictures that are embedded and begin as JPEGs, not merely img tags. Moving on by one
    // character is enough to leave the match behind.
    std::size_t images = 0;
    for (std::size_t at = 0;
         (at = page.find("<img src=\"data:image/jpeg;base64,/9j/", at)) != std::string::npos; ++at)
        ++images;
    EXPECT_EQ(images, 20u);
    for (int stage = 1; stage <= kStageCount; ++stage)
        EXPECT_NE(page.find("<figcaption>Этап №" + std::to_string(stage) + "</figcaption>"),
                  std::string::npos);
}

TEST(Usage, UnknownOrMissingCommandShowsHowToUseIt) {
    // The first element names its type in full because the list's type is deduced from it; the
    // braces of the others give none. The calls stand for no command, an unknown one, arguments
    // missing and one argument too many.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"build"},
                                                 {"make"},
                                                 {"check"},
                                                 {"try", "riddles", "1"},
                                                 {"make", "a", "b", "c"}}) {
        const Outcome run = Riddles(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find("Использование:"), std::string::npos);
    }
    EXPECT_EQ(Riddles({"--help"}).status, kExitOk);
}

// ---- answer rules and several answers ----------------------------------------------------

AnswerRules RulesOf(const std::vector<std::string>& options) {
    // Builds the rules by hand for tests that call MakeSet directly and so pass by the command's
    // own reading of its options. An option is compared with the strings by content, and one that
    // is not among the three is ignored here.
    const auto has = [&](const char* option) {
        return std::find(options.begin(), options.end(), option) != options.end();
    };
    return {.anyCase = has("--any-case"), .yo = has("--yo"), .spaces = has("--spaces")};
}

Outcome MakeWith(const Source& source, const std::vector<std::string>& options) {
    // The options go after the two paths, so the rows also show that make takes them at the end.
    std::vector<std::string> args = {"make", Utf8Path(source.Dir()), Utf8Path(source.Out())};
    args.insert(args.end(), options.begin(), options.end());
    return Riddles(args);
}

// One answer tried on a stage, and what try says of it (exactly).
struct Tried {
    int stage;
    std::string answer;
    // Also the status expected from try: kExitOk when the answer passes, kExitNo when it does not.
    bool passes;
    std::string said;  // after the first line: which rules made it pass, or what it is
};
struct RulesCase {
    const char* name;
    std::vector<std::string> options;
    std::string rulesLine;  // what make says of the rules; empty: nothing
    std::vector<Tried> answers;
};
void PrintTo(const RulesCase& row, std::ostream* out) { *out << row.name; }
class TryUnderRules : public testing::TestWithParam<RulesCase> {};

TEST_P(TryUnderRules, AppliesTheSetsRulesAndSaysWhichMadeItPass) {
    const RulesCase& row = GetParam();
    Source source;
    const Outcome made = MakeWith(source, row.options);
    ASSERT_EQ(made.status, kExitOk) << made.err;
    // make and check say which rules the set has.
    const Outcome check = Riddles({"check", Utf8Path(source.Out())});
    // The line break on either side holds the rules' line to its whole length: with "--any-case"
    // alone, a line that went on with ", ё = е" would not match. Without rules the words must be
    // missing altogether.
    for (const Outcome* said : {&made, &check}) {
        if (row.rulesLine.empty())
            EXPECT_EQ(said->out.find("Правила ответов"), std::string::npos) << said->out;
        else
            EXPECT_NE(said->out.find("\n" + row.rulesLine + "\n"), std::string::npos) << said->out;
    }
    for (const Tried& t : row.answers) {
        SCOPED_TRACE("«" + t.answer + "» on " + std::to_string(t.stage));
        const Outcome run =
            Riddles({"try", Utf8Path(source.Out()), std::to_string(t.stage), t.answer});
        EXPECT_EQ(run.status, t.passes ? kExitOk : kExitNo) << run.err;
        // The whole output is compared, so an empty said means that nothing follows the first
        // line. An answer that equals the keyword passes without any rule being named, even in a
        // set that has rules.
        EXPECT_EQ(run.out, "Этап " + std::to_string(t.stage) + ": «" + t.answer + "» " +
                               (t.passes ? "подходит" : "не подходит") + ".\n" + t.said);
    }
}

// For the one rule that was needed. When several were, the sentence changes to the plural and
// lists them, so those rows spell it out themselves.
const std::string kByCase = "Подходит по правилу «любой регистр».\n";
const std::string kByYo = "Подходит по правилу «ё = е».\n";
const std::string kBySpaces = "Подходит по правилу «пробелы не в счёт».\n";

// Only the rules an answer needed are named, in a fixed order whatever the order of the options.
// "елка-2027" on stage 2 needs two: letter case turns "Ё" into "ё", and the other rule takes "ё"
// for "е". The spaces rule forgives spaces at the ends and longer gaps, tabs and no-break spaces
// among them, but a gap must remain: "ёжикв тумане" fails, and so does the wide space U+2003.
INSTANTIATE_TEST_SUITE_P(
    Table, TryUnderRules,
    testing::Values(RulesCase{"NoRules",
                              {},
                              "",
                              {{4, "Pythagoras", true, ""},
                               {4, "pythagoras", false, ""},
                               {2, "Елка-2027", false, ""},
                               {13, "ёжик  в тумане", false, ""},
                               {13, "ёжик в тумане ", false, ""}}},
                    RulesCase{"AnyCase",
                              {"--any-case"},
                              "Правила ответов: любой регистр",
                              {{4, "pythagoras", true, kByCase},
                               {4, "PYTHAGORAS", true, kByCase},
                               {7, "листопад", true, kByCase},
                               {7, "ЛИСТОПАД", true, ""},
                               {2, "ЁЛКА-2027", true, kByCase},
                               {2, "Елка-2027", false, ""},
                               {4, "pythagoras ", false, ""},
                               {5, "pythagoras", false, "Это ключевое слово этапа 4.\n"}}},
                    RulesCase{"Yo",
                              {"--yo"},
                              "Правила ответов: ё = е",
                              {{2, "Елка-2027", true, kByYo},
                               {13, "ежик в тумане", true, kByYo},
                               {13, "ёжик в тумане", true, ""},
                               {2, "елка-2027", false, ""},
                               {13, "Ежик в тумане", false, ""}}},
                    RulesCase{"Spaces",
                              {"--spaces"},
                              "Правила ответов: пробелы не в счёт",
                              {{13, " ёжик  в\tтумане ", true, kBySpaces},
                               {13, "ёжик\u00A0в тумане", true, kBySpaces},
                               {13, "\tёжик в тумане", true, kBySpaces},
                               {13, "ёжик в тумане", true, ""},
                               {13, "ёжик в\u2003тумане", false, ""},
                               {13, "ёжикв тумане", false, ""},
                               {13, "Ёжик в тумане", false, ""}}},
                    RulesCase{
                        "AllThree",
                        {"--spaces", "--yo", "--any-case"},
                        "Правила ответов: любой регистр, ё = е, пробелы не в счёт",
                        {{13, "ЕЖИК  В ТУМАНЕ", true,
                          "Подходит по правилам «любой регистр», «ё = е», «пробелы не в счёт».\n"},
                         {2, "елка-2027", true, "Подходит по правилам «любой регистр», «ё = е».\n"},
                         {5, "№  512", true, kBySpaces},
                         {1, "подсолнух", true, ""},
                         {11, "magnitude\u00A0", true,
                          "Подходит по правилам «любой регистр», «пробелы не в счёт».\n"},
                         {1, "подсолнухи", false, ""},
                         {12, "ЁЛКА 2027", false, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The answer check of the quiz started with the set in `folder`, which reads it as the quiz
// does; nothing when the quiz would not start with it.
std::optional<AnswerCheck> QuizCheckOf(const fs::path& folder) {
    const RiddleFolderRead read = ReadRiddleFolder(Utf8Path(folder));
    // A set the quiz would not start with has no answer check, so callers must assert the result
    // before they use it.
    if (!std::holds_alternative<RiddleFolder>(read)) return std::nullopt;
    AnswerCheck check = AnswerCheck::BuiltInDefault();
    // A reference into the folder that was read, so that has to stay alive until both calls below
    // are done. The first sets the stages' keywords; the second adds the rules together with the
    // digests of the further answers.
    const RiddleSetText& set = std::get<RiddleFolder>(read).description;
    check.UseKeywords(set.keywords);
    check.UseAnswerRules(set.rules, set.moreKeywords);
    return check;
}

TEST(SeveralAnswers, EachPassesItsStageAndNoneAnother) {
    Source source;
    auto words = kKeywords;
    // A bar with a space on either side separates the answers of one line, so the list still has
    // one line a stage. Index 2 is stage 3 and index 9 is stage 10.
    words[2] = "квадрат | ромб";
    words[9] = "журавль | Журавль белый | стерх | Grus | журавлик";
    source.Keywords(Lines(words));
    const Outcome made = MakeWith(source, {"--any-case"});
    ASSERT_EQ(made.status, kExitOk) << made.err;
    // The first line carries the number 2 and the rule's name. A set with neither rules nor
    // further answers begins with the number 1, as a test further down asks.
    EXPECT_EQ(ReadBytes(source.Out() / "riddles.txt").rfind("erudion-riddles 2 any-case\r\n", 0),
              0u);
    // Each passes its stage (a derivation, and one for the rule it needed), and shows as that
    // stage's keyword on another (a derivation for each stage).
    for (const std::string answer :
         {"журавль", "Журавль белый", "стерх", "Grus", "журавлик", "СТЕРХ"}) {
        const Outcome run = Riddles({"try", Utf8Path(source.Out()), "10", answer});
        EXPECT_EQ(run.status, kExitOk) << answer << run.out;
    }
    for (const std::string answer : {"стерх", "Журавль белый"}) {
        const Outcome other = Riddles({"try", Utf8Path(source.Out()), "3", answer});
        EXPECT_EQ(other.out,
                  "Этап 3: «" + answer + "» не подходит.\nЭто ключевое слово этапа 10.\n");
    }
    // In capitals it passes only through the letter case rule, which must therefore cover a line's
    // second answer as well as its first.
    EXPECT_EQ(Riddles({"try", Utf8Path(source.Out()), "3", "РОМБ"}).status, kExitOk);
    // The quiz reads the set as try does.
    const std::optional<AnswerCheck> quiz = QuizCheckOf(source.Out());
    ASSERT_TRUE(quiz);
    const AnswerCheck& check = *quiz;
    EXPECT_TRUE(check.Accepts(10, "ЖУРАВЛЬ БЕЛЫЙ"));
    EXPECT_TRUE(check.Accepts(10, "grus"));
    EXPECT_TRUE(check.Accepts(3, "квадрат"));
    EXPECT_TRUE(check.Accepts(3, "Ромб"));
    EXPECT_FALSE(check.Accepts(9, "ромб"));
    // The separator is no part of an answer: the line as it was typed, two answers run together
    // and a single word out of one answer are all refused.
    for (const char* answer : {"журавль | стерх", "журавль белый стерх", "белый"})
        EXPECT_FALSE(check.Accepts(10, answer)) << answer;
    // No answer in the clear in the set's folder.
    for (const auto& entry : fs::directory_iterator(source.Out()))
        for (const char* answer : {"стерх", "Grus", "журавлик", "ромб"})
            EXPECT_EQ(ReadBytes(entry.path()).find(answer), std::string::npos)
                << Utf8Path(entry.path()) << ": " << answer;
}

// Lines of keywords.txt with several answers that make refuses, or makes with a warning.
struct AnswerLines {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::pair<int, std::string>> lines;  // line (1-based) and its new text
    bool made;
    // In the order found, with the warnings of a set that was made among them.
    std::vector<Kind> kinds;
    // Unlike in the table of sources, these must be the whole of stderr and in this order, so an
    // empty list in a row that is made also says that make had no complaint.
    std::vector<std::string> messages;  // with {list} for the keyword list's path
};
void PrintTo(const AnswerLines& row, std::ostream* out) { *out << row.name; }
class MakeAnswers : public testing::TestWithParam<AnswerLines> {};

TEST_P(MakeAnswers, RefusesEmptyAndRepeatedAnswersWithTheirLines) {
    const AnswerLines& row = GetParam();
    Source source;
    auto words = kKeywords;
    // Lines count from 1 and the vector from 0. There is no check of the range, so a row must keep
    // its lines between 1 and 20.
    for (const auto& [line, text] : row.lines) words[line - 1] = text;
    source.Keywords(Lines(words));
    const Outcome run = MakeWith(source, row.options);
    EXPECT_EQ(run.status, row.made ? kExitOk : kExitNo) << run.err;
    std::string expected;
    for (const std::string& message : row.messages)
        expected += WithFolder(message, "{list}", source.Dir() / "keywords.txt") + "\n";
    if (!row.made) expected += "Набор не записан: исправьте ошибки выше и запустите make снова.\n";
    EXPECT_EQ(run.err, expected);
    // Made once more without the command, for the kinds. The rules have to be handed over here
    // too, since they decide which answers count as the same.
    const MakeResult made =
        MakeSet(source.Dir(), source.Out(), std::nullopt, 1000, RulesOf(row.options));
    std::vector<Kind> kinds;
    for (const Problem& p : made.problems) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, row.kinds);
    // Asked after both attempts, so neither of them may have created the folder for a row that is
    // refused.
    EXPECT_EQ(fs::exists(source.Out()), row.made);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MakeAnswers,
    testing::Values(
        AnswerLines{
            "Good", {}, {{3, "квадрат | ромб"}, {13, "ёжик в тумане | ёжик"}}, true, {}, {}},
        AnswerLines{"EmptyAtTheEnd",
                    {},
                    {{3, "квадрат | "}},
                    false,
                    {Kind::EmptyAnswer},
                    {"{list}, строка 3: пустой вариант ответа рядом с « | »"}},
        AnswerLines{"EmptyAtTheStart",
                    {},
                    {{3, " | квадрат"}},
                    false,
                    {Kind::EmptyAnswer},
                    {"{list}, строка 3: пустой вариант ответа рядом с « | »"}},
        AnswerLines{"EmptyBetween",
                    {},
                    {{3, "квадрат |  | ромб"}, {9, "снегирь | | клёст"}},
                    false,
                    {Kind::EmptyAnswer},
                    {"{list}, строка 3: пустой вариант ответа рядом с « | »"}},
        AnswerLines{"OnlyANoBreakSpaceUnderTheSpacesRule",
                    {"--spaces"},
                    {{3, "квадрат | \u00A0"}},
                    false,
                    {Kind::EmptyAnswer},
                    {"{list}, строка 3: пустой вариант ответа рядом с « | »"}},
        AnswerLines{"SameOnTwoStages",
                    {},
                    {{9, "снегирь | квадрат"}},
                    false,
                    {Kind::SameAnswerOnTwoStages},
                    {"{list}, строка 9: вариант «квадрат» уже есть в строке 3: один ответ не "
                     "может подходить к двум этапам"}},
        AnswerLines{"SameOnTwoStagesUnderTheCaseRule",
                    {"--any-case"},
                    {{3, "квадрат | ромб"}, {9, "снегирь | РОМБ"}},
                    false,
                    {Kind::SameAnswerOnTwoStages},
                    {"{list}, строка 9: вариант «РОМБ» уже есть в строке 3: один ответ не может "
                     "подходить к двум этапам"}},
        AnswerLines{
            "OtherCaseOnTwoStagesWithoutTheRule", {}, {{9, "снегирь | Квадрат"}}, true, {}, {}},
        AnswerLines{"SameTwiceOnALine",
                    {},
                    {{9, "снегирь | клёст | снегирь"}},
                    false,
                    {Kind::SameAnswerOnALine},
                    {"{list}, строка 9: вариант «снегирь» повторён в этой строке"}},
        AnswerLines{"SameOnALineUnderTheYoRule",
                    {"--yo"},
                    {{13, "ёжик в тумане | ежик в тумане"}},
                    false,
                    {Kind::SameAnswerOnALine},
                    {"{list}, строка 13: вариант «ежик в тумане» повторён в этой строке"}},
        AnswerLines{"SameLineUnderTheCaseRule",
                    {"--any-case"},
                    {{9, "КВАДРАТ"}},
                    false,
                    {Kind::SameKeyword},
                    {"{list}, строка 9: то же ключевое слово, что в строке 3 (строка повторена "
                     "или слова сдвинулись?)"}},
        AnswerLines{"SpaceAroundAnAnswerIsAWarning",
                    {},
                    {{3, "квадрат  | ромб"}},
                    true,
                    {Kind::SpacesAroundKeyword},
                    {"{list}, строка 3: предупреждение: пробел в начале или в конце ключевого "
                     "слова «квадрат »; ученик его не увидит, а без него ответ не пройдёт"}},
        AnswerLines{"SpaceAroundAnAnswerUnderTheSpacesRule",
                    {"--spaces"},
                    {{3, "квадрат  | ромб "}, {9, "снегирь  "}},
                    true,
                    {},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Usage, TheRulesAreOptionsOfMakeOnly) {
    Source source;
    ASSERT_EQ(MakeWith(source, {}).status, kExitOk);
    // The line break right after the number matters: it leaves no room for a rule's name.
    EXPECT_EQ(ReadBytes(source.Out() / "riddles.txt").rfind("erudion-riddles 1\r\n", 0), 0u)
        << "a set without rules or several answers is one every release reads";
    const Outcome wrong = MakeWith(source, {"--anycase"});
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_EQ(wrong.err.rfind("erudion-riddles: ", 0), 0u) << wrong.err;
}

// ---- the count of iterations -------------------------------------------------------------

// A PC as fast as a test says: each derivation asked takes `perIteration` ms an iteration,
// but the first of them `firstMs` (the library's set-up, or another program's turn).
struct PcSpeed {
    const char* name;
    double perIteration;  // ms
    double firstMs;       // < 0: as the others
    std::uint32_t chosen;
    // The time told for one check, the chosen count times the time an iteration takes: 22,000 ×
    // 0.0009 = 19.8. Where no usable time was measured it is 0.
    double checkMs;
};
void PrintTo(const PcSpeed& row, std::ostream* out) { *out << row.name; }
class Calibration : public testing::TestWithParam<PcSpeed> {};

TEST_P(Calibration, TakesAbout20MsHereWithinTheBounds) {
    const PcSpeed& row = GetParam();
    // Adds up the iterations the measuring asks for, which is its whole cost.
    std::uint64_t asked = 0;
    int calls = 0;
    const SetIterations chosen = ChooseSetIterations([&](std::uint32_t iterations) {
        asked += iterations;
        // The call is counted in the first half of the condition, so it is counted in every case.
        // Only call 0 can get firstMs, and only where the row gives one that is not negative; the
        // later calls take a time in proportion to their iterations.
        return calls++ == 0 && row.firstMs >= 0 ? row.firstMs : row.perIteration * iterations;
    });
    EXPECT_EQ(chosen.iterations, row.chosen);
    EXPECT_NEAR(chosen.checkMs, row.checkMs, 1e-9);
    // The measure is short: less than one check at the largest count.
    EXPECT_LE(asked, kMaxSetIterations);
}

// The count is 20 ms divided by the time of one iteration, cut down to whole thousands and then
// held to the bounds. 20 / 0.0013 is 15,384, so 15,000, and a check takes 19.5 ms. 20 / 0.0001 is
// 200,000, held to 85,000, or 8.5 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, Calibration,
    testing::Values(
        // Faster than the clock can tell: the cap, and no time to tell of.
        PcSpeed{"TooFastForTheClock", 0, -1, kMaxSetIterations, 0},
        // SHA instructions: 20 ms would be 200,000 iterations.
        PcSpeed{"VeryFastCapped", 0.0001, -1, kMaxSetIterations, 8.5},
        PcSpeed{"FastUnderTheCap", 0.00025, -1, 80'000, 20},
        // A processor without SHA instructions (85,000 in some 76 ms).
        PcSpeed{"LikeOursRoundedDownToThousands", 0.0009, -1, 22'000, 19.8},
        PcSpeed{"SlowerRoundedDown", 0.0013, -1, 15'000, 19.5},
        PcSpeed{"JustAboveTheFloor", 0.0019, -1, kMinSetIterations, 19},
        // 20 ms would be 2,000 iterations: the floor, and its check's 100 ms told as it is.
        PcSpeed{"VerySlowHeldToTheFloor", 0.01, -1, kMinSetIterations, 100},
        // One slow derivation among the measured ones does not make the PC slow.
        PcSpeed{"OneSlowProbeIsPassedOver", 0.001, 60, 20'000, 20},
        PcSpeed{"ANegativeTimeIsNoTime", -0.001, -1, kMaxSetIterations, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The PC of Calibration's "LikeOursRoundedDownToThousands" case.
double LikeOurs(std::uint32_t iterations) { return 0.0009 * iterations; }
// Like Riddles, but the derivation's time comes from a function the test gives, so the count make
// chooses does not depend on the machine the tests run on.
Outcome RiddlesOn(const std::vector<std::string>& args, const DerivationTime& time) {
    std::ostringstream out, err;
    const int status = RunRiddles(args, out, err, time);
    return {status, out.str(), err.str()};
}

// Every digest of riddles.txt in `set`, and the counts they hold.
std::vector<std::uint32_t> CountsIn(const fs::path& set) {
    const auto read = ParseRiddleSet(ReadBytes(set / "riddles.txt"));
    // A text that does not parse gives an empty list, which no caller expects, so it fails the
    // comparison there instead of throwing here.
    if (!std::holds_alternative<RiddleSetText>(read)) return {};
    const RiddleSetText& text = std::get<RiddleSetText>(read);
    std::vector<std::uint32_t> counts;
    for (const SlowDigest& digest : text.keywords) counts.push_back(digest.iterations);
    // The rules' checks form lists of digests of their own, which follow the stages' in the
    // result. The count of a test therefore depends on how many rules and answers its set has.
    for (const auto& checks : text.ruleChecks)
        for (const SlowDigest& digest : checks) counts.push_back(digest.iterations);
    return counts;
}

TEST(Iterations, MakeMeasuresThisPcAndSaysTheCountItChose) {
    Source source;
    const Outcome run =
        RiddlesOn({"make", Utf8Path(source.Dir()), Utf8Path(source.Out()), "--any-case"}, LikeOurs);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    // One string across three lines pins their order: the rules, then the count, then the first
    // picture. The exact time for 22,000 iterations is 19.8 ms, which is shown rounded to 20.
    EXPECT_NE(run.out.find("\nПравила ответов: любой регистр\n"
                           "Повторений PBKDF2: 22000 (проверка ответа на этом компьютере - около "
                           "20 мс)\nstage01.jpg "),
              std::string::npos)
        << run.out;
    const std::vector<std::uint32_t> counts = CountsIn(source.Out());
    // Twenty stages and one rule with a check for each stage's single answer: 40 digests.
    ASSERT_EQ(counts.size(), 2u * kStageCount);  // the stages' and their rule checks'
    EXPECT_EQ(counts, std::vector<std::uint32_t>(counts.size(), 22'000));
}

TEST(Iterations, GivenByHandTheyAreNotMeasured) {
    // Stands in for the clock, and merely being called is the failure. ADD_FAILURE does not leave
    // the function, so a time still has to be returned.
    const auto notMeasured = [](std::uint32_t) {
        ADD_FAILURE() << "measured a derivation though the count was given";
        return 1.0;
    };
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"--iterations", "30000"}, {"--iterations=30000"}}) {
        // A new source for each spelling, so the set made with the first cannot be taken for the
        // work of the second.
        Source source;
        std::vector<std::string> args = {"make", Utf8Path(source.Dir()), Utf8Path(source.Out())};
        args.insert(args.end(), option.begin(), option.end());
        const Outcome run = RiddlesOn(args, notMeasured);
        ASSERT_EQ(run.status, kExitOk) << run.err;
        EXPECT_NE(run.out.find("\nПовторений PBKDF2: 30000 (задано --iterations)\n"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(CountsIn(source.Out()), std::vector<std::uint32_t>(kStageCount, 30'000));
    }
}

TEST(Iterations, OutOfTheBoundsOrNoNumberTheyAreRefused) {
    // One below and one above the bounds, zero, signs, a space inside, a letter after the number,
    // nothing at all, and two that are too long. 4294977296 is 2^32 + 10,000: cut to 32 bits it
    // would be 10,000 and pass. The last does not fit 64 bits either.
    for (const std::string count : {"9999", "85001", "0", "-10000", "+10000", "10 000", "20000x",
                                    "", "4294977296", "100000000000000000000"}) {
        Source source;
        for (const std::vector<std::string>& option :
             {std::vector<std::string>{"--iterations", count}, {"--iterations=" + count}}) {
            SCOPED_TRACE(option.back());
            std::vector<std::string> args = {"make", Utf8Path(source.Dir()),
                                             Utf8Path(source.Out())};
            args.insert(args.end(), option.begin(), option.end());
            const Outcome run = RiddlesOn(args, LikeOurs);
            EXPECT_EQ(run.status, kExitUsage);
            // The value is shown as it was typed, and the two spellings of the option get the same
            // message.
            EXPECT_EQ(run.err, "erudion-riddles: --iterations - число от 10000 до 85000, а не «" +
                                   count + "»\n");
            // The refusal has to come before any work: nothing on stdout, and no output folder.
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(fs::exists(source.Out()));
        }
    }
    Source source;
    // Here the option is the last word and has no value, which is told apart from an empty value
    // and has a message of its own.
    const Outcome run = RiddlesOn(
        {"make", Utf8Path(source.Dir()), Utf8Path(source.Out()), "--iterations"}, LikeOurs);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "erudion-riddles: после --iterations нужно число повторений\n");
    EXPECT_FALSE(fs::exists(source.Out()));
}

// A set made at either bound plays: the quiz reads it and takes each keyword on its stage
// alone, and so does try.
class MadeWithCount : public testing::TestWithParam<std::uint32_t> {};

TEST_P(MadeWithCount, Plays) {
    const std::uint32_t count = GetParam();
    Source source;
    auto words = kKeywords;
    // The second answer gives the set one digest more than it has stages, so the count is tested
    // on further answers too.
    words[9] = "журавль | стерх";
    source.Keywords(Lines(words));
    const Outcome made =
        MakeWith(source, {"--iterations", std::to_string(count), "--yo", "--spaces"});
    ASSERT_EQ(made.status, kExitOk) << made.err;
    // Twenty keywords and, for each of the two rules, a check for each of the 21 answers: 20 + 2 ×
    // 21 = 62 digests, all with the count asked for.
    EXPECT_EQ(CountsIn(source.Out()),
              std::vector<std::uint32_t>(kStageCount + 2 * (kStageCount + 1), count));
    const std::optional<AnswerCheck> quiz = QuizCheckOf(source.Out());
    ASSERT_TRUE(quiz);
    const AnswerCheck& check = *quiz;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::string& keyword = kKeywords[stage - 1];
        // Check tells how an answer passed, so this asks for the keyword itself and not merely for
        // a pass.
        EXPECT_EQ(check.Check(stage, keyword), AnswerCheck::Pass::Keyword) << stage;
        // The next stage, with the last going round to the first: 19 gives 20, and 20 gives 1. So
        // each keyword is also refused somewhere.
        EXPECT_EQ(check.Check(stage % kStageCount + 1, keyword), AnswerCheck::Pass::No) << stage;
    }
    // The second answer of its line, with spaces around it, which needs the spaces rule; the next
    // one needs the rule for "ё".
    EXPECT_TRUE(check.Accepts(10, "  стерх "));
    EXPECT_TRUE(check.Accepts(2, "Елка-2027"));
    const Outcome tried = Riddles({"try", Utf8Path(source.Out()), "10", "стерх"});
    EXPECT_EQ(tried.status, kExitOk) << tried.out;
}

// The bounds themselves belong to the allowed range, as the refused 9999 and 85001 above lie just
// outside it.
INSTANTIATE_TEST_SUITE_P(Bounds, MadeWithCount,
                         testing::Values(kMinSetIterations, kMaxSetIterations),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace erudion::riddles
