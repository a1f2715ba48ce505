/*
 * Turns a teacher's source folder into a riddle set in two phases: a checking phase that gathers
 * problems in one list and keeps the finished JPEGs in memory, then a writing phase that starts
 * once the list holds no error. Keyword bytes are decoded, split into lines and answers, and
 * compared after the answer rules are applied; pictures are matched to stages by file name,
 * decoded, fitted and encoded again. The helpers report a fault as a return value, so one run can
 * show the teacher many problems together. The writing phase relies on the checks before it: it
 * indexes answers and pictures by stage with no test of its own.
 */
#include "programs/riddles/MakeSet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "core/formats/RiddleSet.h"
#include "core/quiz/SlowDigest.h"
#include "core/text/Ascii.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/Text.h"

namespace erudion::riddles {

namespace fs = std::filesystem;
using Kind = Problem::Kind;

// Goes through u8string because a path's plain string() on Windows uses the system code page,
// which cannot hold every file name. The bytes are then copied from char8_t to char unchanged.
std::string Utf8Path(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The char8_t string tells the path constructor that the bytes are UTF-8; from a plain
// std::string, Windows would read them in its code page.
fs::path PathFromUtf8(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Opened in binary so that picture bytes and line ends arrive unaltered. An empty file gives an
// empty string, not nothing, and `error` is set just when nothing is returned.
std::optional<std::string> ReadWholeFile(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "не открывается";
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "ошибка чтения";
        return std::nullopt;
    }
    return bytes;
}

// Were the box 400 by 300, a 1000 by 500 picture would become 400 by 200, a 500 by 1000 one 150 by
// 300, and a 200 by 100 one would stay as it is.
PictureSize FitInBox(PictureSize size) {
    constexpr int kBoxWidth = kRiddlePictureWidth, kBoxHeight = kRiddlePictureHeight;
    if (size.width <= kBoxWidth && size.height <= kBoxHeight) return size;
    // Whole numbers, rounded to the nearest, so both systems give the same size. The side that
    // meets the box first is the box's; the other keeps the proportion.
    const long long w = size.width, h = size.height;
    // Compares w / h with the box's own proportion by cross-multiplying, so no fraction is lost;
    // long long keeps the products from overflowing. Equal proportions take this branch and fill
    // the box exactly.
    if (w * kBoxHeight >= h * kBoxWidth) {
        // Doubling both parts and adding w rounds the quotient to the nearest: for 1000 by 500 in
        // a 400 by 300 box, (500 * 400 * 2 + 1000) / 2000 = 200. A very wide strip could round to
        // 0, so the height is held at 1 or more.
        const long long height = (h * kBoxWidth * 2 + w) / (2 * w);
        return {kBoxWidth, static_cast<int>(std::max(1LL, height))};
    }
    const long long width = (w * kBoxHeight * 2 + h) / (2 * h);
    return {static_cast<int>(std::max(1LL, width)), kBoxHeight};
}

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// substr stops at the end of a shorter text, which then compares unequal, so no length check is
// needed.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The text of a small teacher's file in UTF-8, and the encoding it was found in.
std::string DecodedText(std::string_view bytes, std::string& encoding) {
    // The mark is removed before decoding, or it would become part of the first keyword or of the
    // name. One malformed byte anywhere makes the whole text read as Windows-1251; the two
    // encodings are not mixed within a file.
    if (StartsWith(bytes, kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    if (IsWellFormedUtf8(bytes)) {
        encoding = "UTF-8";
        return std::string(bytes);
    }
    encoding = "Windows-1251";
    return Cp1251ToUtf8(bytes);
}

// Recognised by the byte-order mark alone, in either byte order. Callers must ask before
// DecodedText: 0xFF and 0xFE never occur in UTF-8, so such a file would be taken for Windows-1251
// and come out as nonsense.
bool IsUtf16(std::string_view bytes) {
    return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

// Length of a character from its lead byte, for well-formed text: 0xD0, which starts many Cyrillic
// letters, gives 2. A stray continuation byte counts as 1, so a caller's loop still moves on.
std::size_t Utf8Length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Characters of well-formed UTF-8 text.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < text.size();) {
        // The min keeps a sequence cut off at the end of the text from counting past it.
        const std::size_t n = std::min(text.size() - i, Utf8Length(text[i]));
        characters.push_back(text.substr(i, n));
        i += n;
    }
    return characters;
}

// The cast matters where char is signed: the bytes of a Cyrillic letter would be negative there
// and pass for values below 0x20. A tab counts as a control character too.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// The first character that Windows-1251 lacks: one that does not come back the same from the
// code page (the converter writes "?" for it, or U+FFFD for the code page's one empty byte).
std::optional<std::string> FirstOutsideCp1251(std::string_view text) {
    // Goes character by character so that the message can name the one at fault. The text must be
    // well-formed UTF-8, as DecodedText gives it.
    for (std::string_view character : Characters(text))
        if (Cp1251ToUtf8(Utf8ToCp1251(character)) != character) return std::string(character);
    return std::nullopt;
}

// An empty text is blank too. Only the plain space counts here, not a tab or a no-break space.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A space a pupil would not see: the plain one and the no-break one (which Word puts in).
bool HasSpaceAtEnds(std::string_view text) {
    // The text must not be empty, since front() and back() need a character; ReadKeywordList has
    // refused blank answers before it asks. The no-break space is two bytes in UTF-8, hence the
    // prefix and suffix comparisons.
    constexpr std::string_view kNoBreak = "\xC2\xA0";
    return text.front() == ' ' || text.back() == ' ' || StartsWith(text, kNoBreak) ||
           (text.size() >= 2 && text.substr(text.size() - 2) == kNoBreak);
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    // The lines are views into `text`, so the caller keeps that string alive while it uses them.
    std::vector<std::string_view> lines = TextLines(text);
    // Empty lines after the last keyword are an editor's habit, not missing keywords.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Why a set name cannot be used, or nothing when it can.
std::optional<std::string> NameFault(std::string_view name) {
    // The encoding comes first because the count of characters below relies on it. A line break is
    // also a control character, so it is tested before those to get its own message. Length is
    // counted in characters, not bytes: 80 Cyrillic letters take 160 bytes and still pass.
    if (!IsWellFormedUtf8(name)) return "не в кодировке UTF-8";
    if (IsBlank(name)) return "пустое";
    if (name.find_first_of("\r\n") != std::string_view::npos) return "занимает несколько строк";
    if (HasControlCharacter(name)) return "содержит управляющий знак";
    if (Characters(name).size() > kMaxNameLength)
        return "длиннее " + std::to_string(kMaxNameLength) + " знаков";
    return std::nullopt;
}

// Takes off the line end an editor leaves after the name in name.txt. Text of nothing but white
// space becomes empty, which NameFault then refuses.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string TwoDigits(int stage) {
    // Holds for 0 to 99: 7 gives "07", 20 gives "20".
    return std::string{static_cast<char>('0' + stage / 10), static_cast<char>('0' + stage % 10)};
}

// The stage a source picture's name gives ("05.jpg", "05.JPEG", "05.png"), or 0.
int SourceStage(const fs::path& file) {
    const std::string stem = Utf8Path(file.stem());
    const std::string extension = AsciiLower(Utf8Path(file.extension()));
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") return 0;
    // Exactly two ASCII digits: "5.jpg" and "005.jpg" are not stage pictures and are passed over
    // without a problem.
    if (stem.size() != 2 || stem[0] < '0' || stem[0] > '9' || stem[1] < '0' || stem[1] > '9')
        return 0;
    const int stage = (stem[0] - '0') * 10 + (stem[1] - '0');
    // "00" gives 0, the same value as a name that is no stage, and a number above kStageCount does
    // too.
    return stage >= 1 && stage <= kStageCount ? stage : 0;
}

// The keyword list in `folder`, spelled in any letter case, or nothing.
std::optional<fs::path> KeywordListIn(const fs::path& folder) {
    // A folder that cannot be opened gives an empty iteration through `ec`, and so counts as
    // having no list.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsKeywordListName(Utf8Path(entry.path().filename()))) return entry.path();
    return std::nullopt;
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
    return WriteWholeFile(Utf8Path(path), bytes) == 0;
}

}  // namespace

namespace {

// A line's answers, as written: the text between the separators.
std::vector<std::string_view> AnswersOfLine(std::string_view line) {
    std::vector<std::string_view> answers;
    for (;;) {
        // "a | b" gives "a" and "b", while "a|b" is a single answer because the spaces belong to
        // the separator. "a | " gives "a" and an empty answer, which ReadKeywordList reports. A
        // line with no separator comes back whole, so the result has at least one entry.
        const std::size_t at = line.find(kAnswerSeparator);
        answers.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return answers;
        line.remove_prefix(at + kAnswerSeparator.size());
    }
}

}  // namespace

KeywordList ReadKeywordList(std::string_view bytes, const std::string& file,
                            const AnswerRules& rules) {
    KeywordList list;
    if (IsUtf16(bytes)) {
        list.problems.push_back({Kind::Utf16KeywordFile, file});
        return list;
    }
    const std::string text = DecodedText(bytes, list.encoding);
    const std::vector<std::string_view> lines = SplitLines(text);
    // Both maps keep the line where a text was first met, so a later repeat is reported against
    // that first line.
    std::map<std::string, int> seen;        // each line's answers, the rules applied
    std::map<std::string, int> seenAnswer;  // each answer, the rules applied
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        // One problem covers all the surplus lines; those after the first extra one are not
        // examined.
        if (line > kStageCount) {
            list.problems.push_back({Kind::TooManyKeywords, file, line});
            break;
        }
        const std::string_view word = lines[i];
        // Added before the checks, so words[i] stays the text of line i + 1 even when that line is
        // refused.
        list.words.emplace_back(word);
        if (IsBlank(word)) {
            list.problems.push_back({Kind::EmptyKeyword, file, line});
            continue;
        }
        // Tested ahead of the control characters, which include '\r', so that it gets its own
        // message.
        if (word.find('\r') != std::string_view::npos) {
            list.problems.push_back({Kind::LineBreakInKeyword, file, line});
            continue;
        }
        if (HasControlCharacter(word)) {
            list.problems.push_back({Kind::ControlCharacter, file, line});
            continue;
        }
        if (const auto outside = FirstOutsideCp1251(word)) {
            list.problems.push_back({Kind::NotInCp1251, file, line, *outside});
            continue;
        }
        const std::vector<std::string_view> written = AnswersOfLine(word);
        // Refused lines above add nothing here, so entry i belongs to stage i + 1 only when no
        // line was skipped. MakeSet indexes this list after its error check for that reason.
        list.answers.emplace_back(written.begin(), written.end());
        std::vector<std::string> answers;  // the rules applied
        std::string whole;
        bool empty = false;
        for (const std::string_view answer : written) {
            answers.push_back(ApplyAnswerRules(rules, answer));
            // The line break after each answer keeps its boundary: "ab" with "c" and "a" with "bc"
            // make different keys.
            whole += answers.back() + "\n";
            // Checked before and after the rules, since an answer with visible characters may have
            // none left once the rules are applied.
            empty = empty || IsBlank(answer) || answers.back().empty();
        }
        if (empty) {
            list.problems.push_back({Kind::EmptyAnswer, file, line});
            continue;
        }
        // A line repeated whole is reported once and skipped, rather than once more for each of
        // its answers. The order counts: "b | a" after "a | b" is a different key, and its answers
        // are reported one by one below.
        if (const auto [at, fresh] = seen.emplace(whole, line); !fresh) {
            list.problems.push_back({Kind::SameKeyword, file, line, std::to_string(at->second)});
            continue;
        }
        for (std::size_t k = 0; k < answers.size(); ++k) {
            const std::string answer(written[k]);
            // The stored line tells the two cases apart: this line's own number means the answer
            // occurs twice on it, a smaller one means an earlier stage has it.
            if (const auto [at, fresh] = seenAnswer.emplace(answers[k], line); !fresh)
                list.problems.push_back(
                    at->second == line ? Problem{Kind::SameAnswerOnALine, file, line, {}, answer}
                                       : Problem{Kind::SameAnswerOnTwoStages, file, line,
                                                 std::to_string(at->second), answer});
            // Spaces at an answer's ends are ignored under the spaces rule, and kept otherwise.
            if (!rules.spaces && HasSpaceAtEnds(written[k]))
                list.problems.push_back({Kind::SpacesAroundKeyword, file, line, answer});
        }
    }
    if (lines.size() < static_cast<std::size_t>(kStageCount))
        list.problems.push_back({Kind::TooFewKeywords, file, 0, std::to_string(lines.size())});
    return list;
}

MakeResult MakeSet(const fs::path& source, const fs::path& out,
                   const std::optional<std::string>& name, std::uint32_t iterations,
                   const AnswerRules& rules) {
    MakeResult result;
    auto& problems = result.problems;
    std::error_code ec;
    // The one check that ends the run at once, as nothing further can be read without the folder.
    // Later faults are gathered and the checks go on.
    if (!fs::is_directory(source, ec)) {
        problems.push_back({Kind::NoFolder, Utf8Path(source)});
        return result;
    }

    // The keywords.
    KeywordList keywords;
    const fs::path keywordFile = source / fs::path(kKeywordListName);
    std::string error;
    // Asked before reading, so that a missing list and one that cannot be opened get different
    // problems.
    if (!fs::exists(keywordFile, ec)) {
        problems.push_back({Kind::NoKeywordFile, Utf8Path(keywordFile)});
    } else if (const auto bytes = ReadWholeFile(keywordFile, error)) {
        keywords = ReadKeywordList(*bytes, Utf8Path(keywordFile), rules);
        result.keywordEncoding = keywords.encoding;
        problems.insert(problems.end(), keywords.problems.begin(), keywords.problems.end());
    } else {
        problems.push_back({Kind::UnreadableFile, Utf8Path(keywordFile), 0, error});
    }

    // The name: given, else name.txt's, else the folder's.
    const fs::path nameFile = source / fs::path(kNameFileName);
    std::string nameFrom;
    if (name) {
        result.name = *name;
        nameFrom = "--name";
    } else if (fs::exists(nameFile, ec)) {
        nameFrom = Utf8Path(nameFile);
        if (const auto bytes = ReadWholeFile(nameFile, error)) {
            std::string encoding;
            // A UTF-16 name.txt is turned into an empty name, which NameFault reports below. The
            // encoding found is not kept.
            result.name = IsUtf16(*bytes) ? std::string() : Trimmed(DecodedText(*bytes, encoding));
        } else {
            problems.push_back({Kind::UnreadableFile, nameFrom, 0, error});
        }
    } else {
        // Makes a folder name out of paths that end without one: "." in /home/sets becomes
        // "/home/sets/", whose filename is empty, so the parent path is taken and the name is
        // "sets".
        fs::path folder = fs::absolute(source, ec).lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();
        result.name = Utf8Path(folder.filename());
        nameFrom = Utf8Path(source);
    }
    if (const auto fault = NameFault(result.name))
        problems.push_back({Kind::BadName, nameFrom, 0, *fault});

    // The pictures, each decoded, fitted into the box and written as a JPEG in memory.
    std::array<std::vector<fs::path>, kStageCount> found;
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        // A stage of 0 means another file, such as the keyword list, and is ignored. Two files may
        // share a stage, as 05.jpg and 05.png do, so each stage keeps a list.
        if (const int stage = SourceStage(entry.path().filename()))
            found[stage - 1].push_back(entry.path());
    }
    std::array<std::vector<std::uint8_t>, kStageCount> jpegs;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        auto& files = found[stage - 1];
        // Directory order is unspecified; sorting makes the message about two pictures name the
        // same files on each run.
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            problems.push_back({Kind::NoPicture, Utf8Path(source), 0, TwoDigits(stage)});
            continue;
        }
        if (files.size() > 1) {
            problems.push_back(
                {Kind::TwoPictures, Utf8Path(files[0]), 0,
                 Utf8Path(files[0].filename()) + " и " + Utf8Path(files[1].filename())});
            continue;
        }
        const std::string file = Utf8Path(files[0]);
        const auto bytes = ReadWholeFile(files[0], error);
        if (!bytes) {
            problems.push_back({Kind::UnreadableFile, file, 0, error});
            continue;
        }
        // A view of `bytes`, not a copy, so `bytes` must outlive the call.
        const auto decoded = DecodePicture(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (const auto* fault = std::get_if<PictureError>(&decoded)) {
            problems.push_back({fault->kind == PictureError::Kind::NotJpegOrPng
                                    ? Kind::NotAPicture
                                    : Kind::BrokenPicture,
                                file, 0, fault->detail});
            continue;
        }
        const Image& image = std::get<Image>(decoded);
        MadeStage& made = result.stages[stage - 1];
        made.source = Utf8Path(files[0].filename());
        made.original = {image.width, image.height};
        made.written = FitInBox(made.original);
        // A picture that fits is not scaled but is still encoded anew, so a PNG becomes a JPEG as
        // well. The image holds pixels alone, with a photo's orientation already applied to them.
        // Encoding before the output folder is touched means that a failure here leaves an earlier
        // set as it was.
        jpegs[stage - 1] = EncodePicture(
            made.written == made.original ? image
                                          : Scaled(image, made.written.width, made.written.height),
            PictureFormat::Jpeg);
    }

    // Where the set goes: a new or empty folder, or a set made before.
    if (fs::exists(out, ec)) {
        // The order picks the message: the source folder normally holds a keyword list, so it must
        // be recognised as the source before that list is looked for. A folder that does not exist
        // passes and is created later.
        if (!fs::is_directory(out, ec)) {
            problems.push_back({Kind::CannotWrite, Utf8Path(out), 0, "это не папка"});
        } else if (fs::equivalent(out, source, ec)) {
            problems.push_back({Kind::OutputIsSource, Utf8Path(out)});
        } else if (const auto list = KeywordListIn(out)) {
            problems.push_back({Kind::KeywordsInSet, Utf8Path(*list)});
        } else if (!fs::is_empty(out, ec) && !fs::exists(out / fs::path(kRiddleSetFileName), ec)) {
            problems.push_back({Kind::OutputNotASet, Utf8Path(out)});
        }
    }
    // The gate between checking and writing. Past it each stage has its answers and its JPEG, so
    // the loops below index by stage freely. Warnings do not stop the run and stay in the result.
    // The slow digests are also left until here, so a faulty source does not wait for them.
    if (HasErrors(problems)) return result;

    RiddleSetText set;
    set.name = result.name;
    set.rules = rules;
    // One salt per stage, one digest per answer: a typed answer costs one derivation whatever
    // the number of the stage's answers.
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::vector<std::string>& answers = keywords.answers[stage - 1];
        // The answers were kept as written, so the rules are applied here, just before the digest.
        // The first answer's digest supplies the salt that the stage's other answers reuse.
        const SlowDigest first = MakeSlowDigest(ApplyAnswerRules(rules, answers[0]), iterations);
        set.keywords[stage - 1] = first;
        // Starts at 1, as the first answer is already in `keywords`: a stage with three answers
        // has one digest with its salt there and two bare digests here.
        for (std::size_t k = 1; k < answers.size(); ++k)
            set.moreKeywords[stage - 1].push_back(
                SlowDigestWithSalt(ApplyAnswerRules(rules, answers[k]), first.salt, iterations)
                    .digest);
        if (rules.Any()) set.ruleChecks[stage - 1] = MakeRuleChecks(rules, answers, iterations);
    }

    // riddles.txt goes last, and an earlier one first: a make cut short leaves no set that
    // looks whole.
    const fs::path textFile = out / fs::path(kRiddleSetFileName);
    // A folder that exists already is not an error, so a new set and a remade one take the same
    // path.
    fs::create_directories(out, ec);
    if (ec) {
        problems.push_back({Kind::CannotWrite, Utf8Path(out)});
        return result;
    }
    // Removing a file that is not there sets no error, so a new folder goes through; an error
    // means that an old riddles.txt could not be removed.
    fs::remove(textFile, ec);
    if (ec) {
        problems.push_back({Kind::CannotWrite, Utf8Path(textFile)});
        return result;
    }
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const fs::path file = out / RiddlePictureName(stage);
        const auto& jpeg = jpegs[stage - 1];
        // A failed write ends the run with `written` still false and riddles.txt absent, though
        // pictures of earlier stages may already be replaced.
        if (!WriteFile(file,
                       std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()))) {
            problems.push_back({Kind::CannotWrite, Utf8Path(file)});
            return result;
        }
    }
    if (!WriteFile(textFile, FormatRiddleSet(set))) {
        problems.push_back({Kind::CannotWrite, Utf8Path(textFile)});
        return result;
    }
    // Set on this path alone, after the pictures and riddles.txt are all written; each earlier
    // return leaves it false.
    result.written = true;
    return result;
}

}  // namespace erudion::riddles
