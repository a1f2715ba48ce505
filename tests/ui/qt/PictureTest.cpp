// Where pictures land in their boxes, as drawn: the title picture at its own size at the box's
// corner; stage and final pictures centred, never enlarged, scaled down (proportions kept) when
// larger. A picture that cannot be had leaves its box empty and the screen usable.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "QtQuiz.h"
#include "core/formats/RiddleSet.h"
#include "support/DamagedPictures.h"
#include "ui/qt/Pictures.h"

namespace erudion::qttest {
namespace {

const QColor kMarker(255, 0, 255);

QImage Solid(QSize size) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(kMarker);
    return image;
}

// The size of each picture built into the program.
QSize BuiltInSize(const std::string& name) {
    static PictureStore store;
    return store.Get(name).size();
}

struct PlacementRow {
    const char* name;
    std::string form;
    std::string picture;
    QSize size;      // empty: the size of the picture built into the program
    QRect expected;  // in the window
};

const PlacementRow kRows[] = {
    {"TitleAtItsOwnSize", "Form1", "title.jpg", {}, {80, 56, 689, 457}},
    {"Stage1NarrowerThanItsBox", "Form3", "stage01.jpg", {}, {27, 47, 795, 540}},
    {"Stage4LowerThanItsBox", "Form6", "stage04.jpg", {}, {20, 171, 810, 292}},
    {"FinalFillsItsBox", "Form23", "final.jpg", {}, {20, 47, 810, 540}},
    {"WiderThanTheBoxScaledDown", "Form3", "stage01.jpg", {1620, 540}, {20, 182, 810, 270}},
    {"HigherThanTheBoxScaledDown", "Form5", "stage03.jpg", {810, 1080}, {222, 47, 405, 540}},
    {"SmallNeverEnlarged", "Form23", "final.jpg", {100, 50}, {375, 292, 100, 50}},
    {"OddSizeRoundsDown", "Form12", "stage10.jpg", {809, 539}, {20, 47, 809, 539}},
};

class Placement : public ::testing::TestWithParam<PlacementRow> {};

void PrintTo(const PlacementRow& row, std::ostream* out) { *out << row.name; }

TEST_P(Placement, DrawnWhereTheBoxPutsIt) {
    const PlacementRow& row = GetParam();
    const QSize size = row.size.isEmpty() ? BuiltInSize(row.picture) : row.size;
    ASSERT_FALSE(size.isEmpty());
    QtQuiz q([&](const std::string& name) { return name == row.picture ? Solid(size) : QImage(); });
    vcl::TForm& form = *q.Form(row.form);
    q.Show(form);
    EXPECT_EQ(Extent(q.Window(form)->grab().toImage(), kMarker), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Placement, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pictures, MissingPictureLeavesTheBoxEmptyAndTheScreenUsable) {
    QtQuiz q([](const std::string&) { return QImage(); });
    q.Show(*q.quiz.Form3);
    QWidget* window = q.Window(*q.quiz.Form3);
    const QImage drawn = window->grab().toImage();
    const QColor face = drawn.pixelColor(30, 60);
    EXPECT_EQ(face, QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(drawn.copy(20, 47, 810, 540), [&] {
        QImage empty = drawn.copy(20, 47, 810, 540);
        empty.fill(face);
        return empty;
    }());
    Type(QApplication::focusWidget(), QString::fromStdString(std::string(StageRowOf(1).keyword)));
    QTest::mouseClick(q.Widget(*q.quiz.Form3->Button1), Qt::LeftButton);
    EXPECT_EQ(q.VisibleWindows(), std::vector<std::string>{"Form4"});
}

TEST(Pictures, UndecodableOneIsReportedAndTheOthersStillDecode) {
    const auto good = media::FindPicture("stage04.jpg");
    const auto stage1 = media::FindPicture("stage01.jpg");
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(stage1.empty());
    const std::vector<unsigned char> garbage(200, 0x42);
    const auto truncated = stage1.first(stage1.size() / 3);
    ::testing::internal::CaptureStderr();
    PictureStore store({{"title.jpg", garbage}, {"stage01.jpg", truncated}, {"stage04.jpg", good}});
    EXPECT_TRUE(store.Get("title.jpg").isNull());
    EXPECT_EQ(store.Get("stage04.jpg").size(), QSize(810, 292));
    const QImage partial = store.Get("stage01.jpg");
    EXPECT_TRUE(store.Get("stage99.jpg").isNull());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("title.jpg"), std::string::npos) << said;
    EXPECT_NE(said.find("stage99.jpg"), std::string::npos) << said;

    // A picture cut short keeps its size (the screen's layout stays right) and shows what
    // arrived: its top rows are those of the whole picture.
    const QImage whole = PictureStore({{"stage01.jpg", stage1}}).Get("stage01.jpg");
    ASSERT_EQ(whole.size(), QSize(795, 540));
    ASSERT_EQ(partial.size(), whole.size());
    const QRect top(0, 0, whole.width(), whole.height() / 8);
    EXPECT_EQ(partial.copy(top), whole.copy(top));
}

// A riddle set's pictures take the place of the built-in ones and are checked whole before the
// title screen: one cut short or of another kind is a problem named by the decoder, not a
// picture shown in part.
TEST(Pictures, ASetsPicturesReplaceTheBuiltInOnesAndMustBeWhole) {
    const auto stage20 = media::FindPicture("stage20.jpg");
    const auto stage1 = media::FindPicture("stage01.jpg");
    const std::vector<unsigned char> garbage = testsupport::JpegStartOnly();
    ::testing::internal::CaptureStderr();
    PictureStore store;
    store.UseSetPictures({{"stage01.jpg", stage20},
                          {"stage02.jpg", stage1.first(stage1.size() / 3)},
                          {"stage03.jpg", garbage}});
    EXPECT_EQ(store.Problem("stage01.jpg"), "");
    EXPECT_EQ(store.Get("stage01.jpg"),
              PictureStore({{"stage20.jpg", stage20}}).Get("stage20.jpg"));
    EXPECT_NE(store.Problem("stage02.jpg").find("Premature end of JPEG file"), std::string::npos)
        << store.Problem("stage02.jpg");
    EXPECT_TRUE(store.Get("stage02.jpg").isNull());
    EXPECT_NE(store.Problem("stage03.jpg"), "");
    EXPECT_TRUE(store.Get("stage03.jpg").isNull());
    EXPECT_EQ(store.Problem("stage04.jpg"), "") << "a built-in picture";
    EXPECT_EQ(store.Get("stage04.jpg").size(), QSize(810, 292));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("stage02.jpg"), std::string::npos) << said;
}

// Before the title screen only the headers of a set's pictures are read: one cut short reads
// whole there and is refused once decoded, one declaring a size larger than the box is refused
// from its header. The title picture is had without the set's being decoded; they are decoded
// from DecodeRest on.
TEST(Pictures, ASetsPicturesHeadersAreReadAloneAndThePicturesDecodedAfterTheTitle) {
    const auto stage1 = media::FindPicture("stage01.jpg");
    const std::vector<unsigned char> garbage = testsupport::JpegStartOnly();
    const std::vector<unsigned char> tall = testsupport::WithFrameHeight(stage1, 2000);
    ::testing::internal::CaptureStderr();
    PictureStore store;
    store.UseSetPictures({{"stage01.jpg", stage1.first(stage1.size() / 3)},
                          {"stage02.jpg", garbage},
                          {"stage03.jpg", tall}});
    EXPECT_EQ(store.HeaderProblem("stage01.jpg"), "");
    EXPECT_NE(store.HeaderProblem("stage02.jpg"), "");
    EXPECT_EQ(store.HeaderProblem("stage03.jpg"), RiddlePictureSizeComplaint(795, 2000));
    EXPECT_EQ(store.HeaderProblem("stage04.jpg"), "") << "a built-in picture";
    EXPECT_FALSE(store.Get("title.jpg").isNull());
    EXPECT_FALSE(store.SetDecoded()) << "the set's pictures were decoded with the title picture";
    store.DecodeRest();
    store.WaitSetDecoded();
    EXPECT_TRUE(store.SetDecoded());
    EXPECT_NE(store.Problem("stage01.jpg").find("Premature end of JPEG file"), std::string::npos)
        << store.Problem("stage01.jpg");
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace erudion::qttest
