// The quiz with a riddle set of a teacher's own, read from a folder before the title screen: its
// keywords pass its stages (and the master answer every one), nothing else does; its name shows
// below the registration boxes and goes into the journal; the results line is the usual one. A
// damaged set, or one with the keyword list beside it, ends the program with one message naming
// the file and the problem, before any screen and without writing anything.
#include <gtest/gtest.h>

#include <filesystem>

#include "QuizDriver.h"
#include "core/quiz/Texts.h"
#include "store/RiddleFolder.h"
#include "store/RunJournal.h"
#include "support/RiddleSetMaker.h"

namespace erudion::testing_support {
namespace {

namespace fs = std::filesystem;
using testsupport::SetKeyword;

const std::string kSetName = "Осенний тур 2027";

// A picture as far as the quiz itself looks at one: it starts as every JPEG file does. Whether
// it decodes is the program's decoder's to say; here it is the test's (`whyNot`).
std::string JpegLike(int stage) { return "\xFF\xD8\xFF\xE0 picture " + std::to_string(stage); }
std::string Shows(int) { return {}; }

// The decoding of the set's pictures after the title screen, as a test holds it: it ends only
// when the program waits for it, after `whileWaited` has looked at the program meanwhile, and
// then says `whyNot` of each picture.
struct HeldDecode {
    bool started = false;
    bool ended = false;
    int waits = 0;
    std::function<void()> whileWaited;
    std::function<std::string(int)> whyNot = Shows;
    std::vector<std::string> refused;  // the messages the program was told of

    Erudion::PictureDecode Seam() {
        return {[this] { started = true; }, [this] { return ended; },
                [this] {
                    ++waits;
                    if (whileWaited) whileWaited();
                    ended = true;
                },
                [this](int k) {
                    EXPECT_TRUE(ended) << "asked of a picture before the decode ended";
                    return whyNot(k);
                },
                [this](const std::string& message) { refused.push_back(message); }};
    }
};

// The quiz started with the set in the folder `folder` of its working folder (made there as
// "riddles", then damaged by `damage`), as the program starts it: the set first, then the screens.
// With `decode`, the set's pictures are decoded after the title screen, as `decode` holds them.
struct SetQuiz {
    explicit SetQuiz(const std::function<void(const fs::path&)>& damage = {},
                     const std::function<std::string(int)>& whyNot = Shows,
                     const std::string& folder = "riddles", const AnswerRules& rules = {},
                     HeldDecode* decode = nullptr)
        : d([&](QuizDriver& q) {
              testsupport::MakeRiddleSet(q.dir.Path() / "riddles", kSetName, JpegLike, rules);
              if (damage) damage(q.dir.Path() / "riddles");
              used = q.quiz.UseRiddleSet(ReadRiddleFolder(folder), whyNot);
              if (used && decode) q.quiz.DecodeSetPictures(decode->Seam());
          }) {}
    explicit SetQuiz(HeldDecode& decode) : SetQuiz({}, Shows, "riddles", {}, &decode) {}
    bool used = false;  // before the driver: set while it is built
    QuizDriver d;
};

TEST(RiddleSet, EachStagePassesByItsKeywordOrTheMasterAnswerAndByNothingElse) {
    SetQuiz s;
    QuizDriver& d = s.d;
    ASSERT_TRUE(s.used);
    ASSERT_TRUE(d.screen.Messages.empty());
    const AnswerCheck& check = d.quiz.Answers;
    for (int k = 1; k <= kStageCount; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k));
        EXPECT_TRUE(check.Accepts(k, SetKeyword(k)));
        EXPECT_TRUE(check.Accepts(k, std::string(kDefaultMasterAnswer)));
        for (int other = 1; other <= kStageCount; ++other) {
            if (other == k) continue;
            EXPECT_FALSE(check.Accepts(k, SetKeyword(other))) << other;
        }
        EXPECT_FALSE(check.Accepts(k, std::string(StageRowOf(k).keyword))) << "the built-in one";
        EXPECT_FALSE(check.Accepts(k, SetKeyword(k) + " "));
        EXPECT_FALSE(check.Accepts(k, ""));
    }
}

TEST(RiddleSet, AWholeRunOnTheSetWritesTheUsualLine) {
    SetQuiz s;
    QuizDriver& d = s.d;
    d.Start("Петров Илья", "8", "27");
    for (int k = 1; k <= kStageCount; ++k) {
        d.screen.Tick(3);
        ASSERT_TRUE(d.quiz.Stage(k)->Visible()) << k;
        d.Answer(k, std::string(StageRowOf(k).keyword));
        EXPECT_TRUE(d.quiz.Stage(k)->Visible())
            << "stage " << k << " passed by the built-in keyword";
        d.Answer(k, k == 9 ? std::string(kDefaultMasterAnswer) : SetKeyword(k));
        EXPECT_FALSE(d.quiz.Stage(k)->Visible()) << "stage " << k << " not passed";
    }
    ASSERT_TRUE(d.quiz.Form23->Visible());
    d.screen.Click(*d.quiz.Form23->Button2);
    EXPECT_EQ(d.Results(), testsupport::ExpectedCp1251(
                               "Петров Илья  8  27  Этап №Эрудион завершен  Время:00:01:00   "
                               "досрочно") +
                               "\r\n");
}

TEST(RiddleSet, ItsNameShowsBelowTheRegistrationBoxesAndGoesIntoTheJournal) {
    SetQuiz s;
    QuizDriver& d = s.d;
    d.Register("Петров Илья", "8", "27");
    const vcl::TLabel* label = d.quiz.Form2->Label4;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "Набор загадок: " + kSetName);
    const int boxesEnd = d.quiz.Form2->Edit2->Bounds().Top + d.quiz.Form2->Edit2->Bounds().Height;
    EXPECT_GE(label->Bounds().Top, boxesEnd);
    EXPECT_LE(label->Bounds().Top + label->Bounds().Height, d.quiz.Form2->Button1->Bounds().Top);
    d.screen.Click(*d.quiz.Form2->Button1);
    d.quiz.Journal.Flush();
    const auto record = ParseJournal(testsupport::ReadBytes(d.quiz.Journal.Path()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->riddleSet, kSetName);
}

TEST(RiddleSet, ItsAnswerRulesShowAfterItsNameAndDecideTheAnswers) {
    SetQuiz s({}, Shows, "riddles", {.anyCase = true, .yo = true, .spaces = true});
    QuizDriver& d = s.d;
    ASSERT_TRUE(s.used);
    d.Register("Петров Илья", "8", "27");
    const vcl::TLabel* label = d.quiz.Form2->Label4;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(),
              "Набор загадок: " + kSetName + " (любой регистр, ё = е, пробелы не в счёт)");
    EXPECT_EQ(label->Bounds().Top, 97);
    EXPECT_EQ(label->Bounds().Width, 401);
    EXPECT_EQ(d.quiz.Form2->Controls().size(), 10u);  // with the line of extra time
    d.screen.Click(*d.quiz.Form2->Button1);
    d.screen.Tick(3);
    ASSERT_TRUE(d.quiz.Stage(1)->Visible());
    d.Answer(1, "СОВА 8");
    EXPECT_TRUE(d.quiz.Stage(1)->Visible()) << "passed by another keyword";
    d.Answer(1, "  СОВА \t 7\u00A0");
    EXPECT_FALSE(d.quiz.Stage(1)->Visible()) << "not passed under the rules";
}

TEST(RiddleSet, WithoutRulesTheLineNamesTheSetAlone) {
    SetQuiz s;
    s.d.Register("Петров Илья", "8", "27");
    EXPECT_EQ(s.d.quiz.Form2->Label4->Caption(), "Набор загадок: " + kSetName);
    EXPECT_FALSE(s.d.quiz.Answers.Accepts(1, "СОВА 7"));
}

TEST(RiddleSet, TheBuiltInSetShowsNoNameAndWritesNoneInTheJournal) {
    QuizDriver d;
    d.Start("Петров Илья", "8", "27");
    EXPECT_EQ(d.quiz.Form2->Label4, nullptr);
    EXPECT_EQ(d.quiz.Form2->Controls().size(), 9u);  // with the extra time's line, empty
    d.quiz.Journal.Flush();
    const std::string journal = testsupport::ReadBytes(d.quiz.Journal.Path());
    EXPECT_EQ(journal.find("riddles="), std::string::npos) << journal;
}

struct DamageRow {
    const char* name;
    std::function<void(const fs::path&)> damage;
    RiddleFolderProblem::Kind kind;
    std::string file;
    std::string says;  // in the message, after the folder's line
    std::function<std::string(int)> whyNot = Shows;
    std::string folder = "riddles";
};

void PrintTo(const DamageRow& row, std::ostream* out) { *out << row.name; }

void Write(const fs::path& file, const std::string& bytes) { testsupport::WriteBytes(file, bytes); }

std::string CutAfter(const fs::path& file, const std::string& text) {
    const std::string bytes = testsupport::ReadBytes(file);
    return bytes.substr(0, bytes.find(text) + text.size());
}

using Kind = RiddleFolderProblem::Kind;
const DamageRow kDamages[] = {
    {"KeywordListBesideThePictures",
     [](const fs::path& set) { Write(set / "keywords.txt", SetKeyword(1) + "\n"); },
     Kind::KeywordList, "keywords.txt",
     "keywords.txt: в папке набора лежит список ключевых слов, его могут прочесть ученики."},
    {"KeywordListNamedInCapitals", [](const fs::path& set) { Write(set / "Keywords.TXT", "x"); },
     Kind::KeywordList, "Keywords.TXT", "Keywords.TXT: в папке набора лежит список ключевых слов"},
    {"NoDescription", [](const fs::path& set) { fs::remove(set / "riddles.txt"); }, Kind::NoFile,
     "riddles.txt", "riddles.txt: нет такого файла."},
    {"DescriptionCutShort",
     [](const fs::path& set) {
         Write(set / "riddles.txt", CutAfter(set / "riddles.txt", "stage05"));
     },
     Kind::Description, "riddles.txt", "riddles.txt, строка 7: нет или испорчена запись stage05."},
    {"DescriptionOfAnotherProgram",
     [](const fs::path& set) { Write(set / "riddles.txt", "Загадки на осень\r\n"); },
     Kind::Description, "riddles.txt",
     "riddles.txt, строка 1: это не описание набора загадок Эрудиона."},
    {"PictureMissing", [](const fs::path& set) { fs::remove(set / "stage13.jpg"); }, Kind::NoFile,
     "stage13.jpg", "stage13.jpg: нет такого файла."},
    {"PictureOfAnotherFormat",
     [](const fs::path& set) { Write(set / "stage02.jpg", "\x89PNG\r\n\x1a\n"); },
     Kind::NotAPicture, "stage02.jpg",
     "stage02.jpg: это не картинка JPEG, которую можно показать (файл не в формате JPEG)."},
    {"PictureEmpty", [](const fs::path& set) { Write(set / "stage20.jpg", ""); }, Kind::NotAPicture,
     "stage20.jpg", "stage20.jpg: это не картинка JPEG"},
    {"PictureAFolder",
     [](const fs::path& set) {
         fs::remove(set / "stage04.jpg");
         fs::create_directory(set / "stage04.jpg");
     },
     Kind::Unreadable, "stage04.jpg", "stage04.jpg: файл не читается (File access denied)."},
    {"PictureTheDecoderRefuses",
     {},
     Kind::NotAPicture,
     "stage17.jpg",
     "stage17.jpg: это не картинка JPEG, которую можно показать (Premature end of JPEG file).",
     [](int k) { return k == 17 ? std::string("Premature end of JPEG file") : std::string(); }},
    {"FolderGivenThatIsNotThere", {}, Kind::NoFolder, "", "Такой папки нет.", Shows, "загадки"},
};

class DamagedSet : public ::testing::TestWithParam<DamageRow> {};

TEST_P(DamagedSet, EndsTheProgramWithOneMessageNamingTheFileAndWritesNothing) {
    const DamageRow& row = GetParam();
    SetQuiz s(row.damage, row.whyNot, row.folder);
    QuizDriver& d = s.d;
    EXPECT_FALSE(s.used);
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_TRUE(d.app.Forms().empty()) << "no screen is built";
    ASSERT_EQ(d.screen.Messages.size(), 1u);
    const std::string& message = d.screen.Messages[0].text;
    EXPECT_EQ(message.rfind("Набор загадок в папке «" + row.folder +
                                "» не может быть использован.\n" + row.says,
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("Эрудион закрывается, ничего не записав."), std::string::npos);
    EXPECT_EQ(d.dir.Listing(), "riddles;") << "nothing written";

    // Which problem it is, as the folder's reading (or the decoder's check) tells it.
    RiddleFolderRead read = ReadRiddleFolder(row.folder);
    std::optional<RiddleFolderProblem> problem;
    if (auto* found = std::get_if<RiddleFolderProblem>(&read))
        problem = *found;
    else
        problem = CheckRiddlePictures(std::get<RiddleFolder>(read), row.whyNot);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, row.kind);
    EXPECT_EQ(problem->file, row.file);
}

INSTANTIATE_TEST_SUITE_P(Row, DamagedSet, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The set's pictures are decoded after the title screen; one whose data is damaged (its header
// said nothing against it) is found then. The message is the set's one, as before the title.
const char kDamagedData[] = "Corrupt JPEG data: premature end of data segment";
const std::string kDamagedMessage =
    "Набор загадок в папке «riddles» не может быть использован.\n"
    "stage07.jpg: это не картинка JPEG, которую можно показать (Corrupt JPEG data: premature "
    "end of data segment).\n"
    "Эрудион закрывается, ничего не записав.";
std::string DamagedSeventh(int k) { return k == 7 ? std::string(kDamagedData) : std::string(); }

// «Пройти эрудион» pressed while the decode is still going: the start waits for it under the busy
// cursor, nothing started or written meanwhile; the damaged picture then ends the program with
// the one message, before any run, with nothing written (no journal, no line).
TEST(SetPicturesDecodedAfterTheTitle, ADamagedOneFoundAtTheStartEndsTheProgramWritingNothing) {
    HeldDecode decode;
    decode.whyNot = DamagedSeventh;
    SetQuiz s(decode);
    QuizDriver& d = s.d;
    ASSERT_TRUE(s.used);
    d.Register("Петров Илья", "8", "27");
    d.screen.Tick(30);  // held: the title screen and registration go on as ever
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_TRUE(d.quiz.Form2->Visible());
    decode.whileWaited = [&] {
        EXPECT_TRUE(d.screen.Busy()) << "the wait shows the busy cursor";
        EXPECT_TRUE(d.screen.Messages.empty());
        EXPECT_FALSE(d.quiz.Form3->Visible()) << "the run started before the pictures decoded";
        EXPECT_EQ(d.dir.Listing(), "riddles;");
    };
    d.screen.Click(*d.quiz.Form2->Button1);
    EXPECT_TRUE(decode.started);
    EXPECT_EQ(decode.waits, 1);
    EXPECT_FALSE(d.screen.Busy());
    EXPECT_EQ(d.screen.MessageTexts(), std::vector<std::string>{kDamagedMessage});
    EXPECT_EQ(decode.refused, std::vector<std::string>{kDamagedMessage});
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_TRUE(d.quiz.PicturesRefused());
    EXPECT_FALSE(d.quiz.Form3->Visible());
    EXPECT_FALSE(d.quiz.Session.Registered().has_value()) << "no run has started";
    d.screen.Tick(5);
    EXPECT_EQ(d.dir.Listing(), "riddles;") << "nothing written";
    EXPECT_FALSE(d.quiz.AwaitSetPictures()) << "refused once and for all";
    EXPECT_EQ(d.screen.Messages.size(), 1u);
}

// The program asks for the pictures once the title screen has painted (AwaitSetPictures), and
// the decode has ended by then: no wait, and the damaged picture ends the program before anyone
// could start a run.
TEST(SetPicturesDecodedAfterTheTitle, ADamagedOneFoundAfterTheFirstPaintEndsTheProgram) {
    HeldDecode decode;
    decode.whyNot = DamagedSeventh;
    decode.ended = true;
    SetQuiz s(decode);
    QuizDriver& d = s.d;
    d.screen.Tick(2);
    EXPECT_FALSE(d.quiz.AwaitSetPictures());
    EXPECT_EQ(decode.waits, 0);
    EXPECT_EQ(d.screen.MessageTexts(), std::vector<std::string>{kDamagedMessage});
    EXPECT_TRUE(d.app.Terminated());
    EXPECT_FALSE(d.screen.Click(*d.quiz.Form1->Button1)) << "the program has ended";
    EXPECT_EQ(d.dir.Listing(), "riddles;");
}

// Pictures that all decode: the run pressed at once starts as soon as they have, with its clock
// from that moment; later starts do not wait again.
TEST(SetPicturesDecodedAfterTheTitle, WholeOnesLetTheRunStartOnceDecoded) {
    HeldDecode decode;
    SetQuiz s(decode);
    QuizDriver& d = s.d;
    d.Register("Петров Илья", "8", "27");
    decode.whileWaited = [&] { EXPECT_TRUE(d.screen.Busy()); };
    d.screen.Click(*d.quiz.Form2->Button1);
    EXPECT_EQ(decode.waits, 1);
    EXPECT_TRUE(d.screen.Messages.empty());
    EXPECT_TRUE(d.quiz.Stage(1)->Visible());
    EXPECT_EQ(d.Clock(), "00:00:00");
    EXPECT_TRUE(d.quiz.AwaitSetPictures());
    EXPECT_EQ(decode.waits, 1);
    d.Answer(1, SetKeyword(1));
    EXPECT_TRUE(d.quiz.Stage(2)->Visible());
    EXPECT_FALSE(d.quiz.PicturesRefused());
}

// Where the quiz looks: the folder given, else "riddles" in the working folder, else none.
TEST(RiddleSet, FoundAsRiddlesInTheWorkingFolderOrWhereGiven) {
    testsupport::ScratchDir dir;
    EXPECT_EQ(RiddleFolderToUse(std::nullopt), std::nullopt);
    EXPECT_EQ(RiddleFolderToUse("/media/usb/набор"), "/media/usb/набор");
    fs::create_directory("riddles");
    EXPECT_EQ(RiddleFolderToUse(std::nullopt), "riddles");
    EXPECT_EQ(RiddleFolderToUse("D:/Наборы/осень"), "D:/Наборы/осень");
}

}  // namespace
}  // namespace erudion::testing_support
