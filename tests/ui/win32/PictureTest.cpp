// Pictures as drawn: placed centred ((W - w) div 2, (H - h) div 2) in their boxes, never
// enlarged, scaled down keeping their proportions; the title picture at its own size; a
// missing or broken picture leaves its box empty; on a denser display a picture is scaled
// smoothly, as ImageMagick's smooth filters scale it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "Win32Quiz.h"
#include "core/formats/RiddleSet.h"
#include "media/BuiltInPictures.h"
#include "support/DamagedPictures.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Pictures.h"

namespace erudion::win32test {
namespace {

// A BMP file of w x h pixels of one colour: a picture of any size for the decoder.
std::vector<unsigned char> Bmp(int w, int h, COLORREF color) {
    const int stride = (w * 3 + 3) & ~3;
    const int size = 54 + stride * h;
    std::vector<unsigned char> bytes(size_t(size), 0);
    auto put = [&](size_t at, uint32_t value, int n) {
        for (int i = 0; i < n; ++i) bytes[at + size_t(i)] = (value >> (8 * i)) & 0xFF;
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, uint32_t(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = 54 + size_t(y) * stride + size_t(x) * 3;
            bytes[at] = GetBValue(color);
            bytes[at + 1] = GetGValue(color);
            bytes[at + 2] = GetRValue(color);
        }
    return bytes;
}

struct PlacementRow {
    const char* name;
    int width, height;  // the picture; 0: a broken one
    RECT expected;      // in the 810 x 540 box of stage 1
};

const PlacementRow kRows[] = {
    {"FillsTheBox", 810, 540, {0, 0, 810, 540}},
    {"NarrowerIsCentredAcross", 795, 540, {7, 0, 802, 540}},
    {"LowerIsCentredDown", 810, 292, {0, 124, 810, 416}},
    {"OddMarginsRoundDown", 100, 51, {355, 244, 455, 295}},
    {"SmallIsNeverEnlarged", 40, 30, {385, 255, 425, 285}},
    {"WiderIsScaledDownKeepingProportions", 1620, 540, {0, 135, 810, 405}},
    {"HigherIsScaledDownKeepingProportions", 810, 1080, {202, 0, 607, 540}},
    {"LargerBothWaysFitsTheTighterSide", 2430, 1080, {0, 90, 810, 450}},
    {"BrokenLeavesTheBoxEmpty", 0, 0, {0, 0, 0, 0}},
};

class Placement : public ::testing::TestWithParam<PlacementRow> {};

void PrintTo(const PlacementRow& row, std::ostream* out) { *out << row.name; }

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

TEST_P(Placement, CentredNeverEnlargedScaledDownToFit) {
    const PlacementRow& row = GetParam();
    const COLORREF green = RGB(0, 160, 0);
    const std::vector<unsigned char> bytes =
        row.width ? Bmp(row.width, row.height, green) : std::vector<unsigned char>{'B', 'M', 1};
    Win32Quiz q([&](const std::string&) { return std::span<const unsigned char>(bytes); });
    vcl::TImage& image = *q.quiz.Form3->Image1;
    const RECT at = q.backend.PicturePlacement(image);
    EXPECT_EQ(at.left, row.expected.left);
    EXPECT_EQ(at.top, row.expected.top);
    EXPECT_EQ(at.right, row.expected.right);
    EXPECT_EQ(at.bottom, row.expected.bottom);

    // As drawn: the picture's colour inside, the window's ground just outside.
    q.Show(*q.quiz.Form3);
    HWND box = q.Widget(image);
    const COLORREF ground = GetSysColor(COLOR_BTNFACE);
    if (!row.width) {
        EXPECT_EQ(PixelAt(box, 405, 270), ground);
        return;
    }
    EXPECT_EQ(PixelAt(box, at.left, at.top), green);
    EXPECT_EQ(PixelAt(box, at.right - 1, at.bottom - 1), green);
    if (at.left > 0) {
        EXPECT_EQ(PixelAt(box, at.left - 1, at.top), ground);
    }
    if (at.top > 0) {
        EXPECT_EQ(PixelAt(box, at.left, at.top - 1), ground);
    }
    if (at.right < 810) {
        EXPECT_EQ(PixelAt(box, at.right, at.bottom - 1), ground);
    }
    if (at.bottom < 540) {
        EXPECT_EQ(PixelAt(box, at.right - 1, at.bottom), ground);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, Placement, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct StageRowPlace {
    int stage;
    POINT topLeft;  // in the window
};

TEST(BuiltInPictures, EachStagePictureAtItsPlace) {
    const StageRowPlace places[] = {
        {1, {27, 47}},  {2, {103, 47}},  {3, {20, 117}}, {4, {20, 171}},  {5, {20, 120}},
        {6, {98, 47}},  {7, {20, 92}},   {8, {20, 81}},  {9, {20, 129}},  {10, {20, 82}},
        {11, {20, 95}}, {12, {20, 124}}, {13, {20, 95}}, {14, {20, 72}},  {15, {68, 47}},
        {16, {50, 47}}, {17, {20, 113}}, {18, {20, 54}}, {19, {20, 129}}, {20, {20, 104}}};
    Win32Quiz q;
    for (const auto& [stage, topLeft] : places) {
        const RECT at = q.backend.PicturePlacement(*q.quiz.Stage(stage)->Image1);
        EXPECT_EQ(at.left + 20, topLeft.x) << "stage " << stage;
        EXPECT_EQ(at.top + 47, topLeft.y) << "stage " << stage;
    }
    const RECT final = q.backend.PicturePlacement(*q.quiz.Form23->Image1);
    EXPECT_EQ(final.left, 0);
    EXPECT_EQ(final.top, 0);
    EXPECT_EQ(final.right, 810);
    EXPECT_EQ(final.bottom, 540);
    const RECT title = q.backend.PicturePlacement(*q.quiz.Form1->Image1);
    EXPECT_EQ(title.left, 0);
    EXPECT_EQ(title.top, 0);
    EXPECT_EQ(title.right, 689);
    EXPECT_EQ(title.bottom, 457);
}

TEST(BuiltInPictures, TitlePictureDrawnPixelForPixel) {
    Win32Quiz q;
    q.Show(*q.quiz.Form1);
    vcl::win32::WicPictures decoder(
        [](const std::string& name) { return media::FindPicture(name); });
    HBITMAP reference = decoder.Rendered("title.jpg", 689, 457);
    ASSERT_TRUE(reference);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, reference);
    HDC screen = GetDC(q.Window(*q.quiz.Form1));
    int different = 0;
    for (int y = 0; y < 457; y += 7)
        for (int x = 0; x < 689; x += 7)
            different += GetPixel(memory, x, y) != GetPixel(screen, 80 + x, 56 + y);
    ReleaseDC(q.Window(*q.quiz.Form1), screen);
    SelectObject(memory, old);
    DeleteDC(memory);
    EXPECT_EQ(different, 0) << "the title picture at 80, 56, at its own size";
}

// A binary PPM file's pixels as rows of RGB, top row first; no pixels when it cannot be read.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

RgbPicture ReadPpm(const std::string& path) {
    RgbPicture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255) return {};
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
    in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    if (!in) return {};
    return picture;
}

// A 32-bit top-down bitmap's pixels as RGB.
RgbPicture BitmapPixels(HBITMAP bitmap) {
    DIBSECTION section{};
    if (GetObject(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits ||
        section.dsBm.bmBitsPixel != 32)
        return {};
    RgbPicture picture{section.dsBm.bmWidth, section.dsBm.bmHeight, {}};
    const auto* bits = static_cast<const unsigned char*>(section.dsBm.bmBits);
    for (size_t i = 0; i < size_t(picture.width) * size_t(picture.height); ++i)
        picture.rgb.insert(picture.rgb.end(), {bits[4 * i + 2], bits[4 * i + 1], bits[4 * i]});
    return picture;
}

// The mean absolute difference of two pictures of one size, in levels of 0..255.
double MeanDifference(const RgbPicture& a, const RgbPicture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / double(a.rgb.size());
}

// Stage 1's picture at 144 dpi against ImageMagick's smooth scalings of it: a smooth scaling
// stays within `within` of each (the decoders differ a little too), a scaling to the nearest
// pixel, with its jagged edges, does not.
struct ReferenceRow {
    const char* name;
    const char* file;  // ImageMagick's scaling, beside the test program's build
    double within;     // mean difference, in levels of 0..255
};

const ReferenceRow kReferences[] = {
    {"triangle", "-triangle.ppm", 1.0},
    {"Lanczos", "-lanczos.ppm", 1.5},
};

TEST(PictureScaling, StagePictureAt144DpiIsScaledSmoothly) {
    constexpr int dpi = 144;
    Win32Quiz q;
    const RECT at = q.backend.PicturePlacement(*q.quiz.Stage(1)->Image1);  // at 96 dpi
    const int width = vcl::win32::Scale(at.right, dpi) - vcl::win32::Scale(at.left, dpi);
    const int height = vcl::win32::Scale(at.bottom, dpi) - vcl::win32::Scale(at.top, dpi);
    vcl::win32::WicPictures pictures(
        [](const std::string& name) { return media::FindPicture(name); });
    const RgbPicture drawn = BitmapPixels(pictures.Rendered("stage01.jpg", width, height));
    ASSERT_EQ(drawn.width, width);
    ASSERT_EQ(drawn.height, height);

    const std::string base = ERUDION_TEST_STAGE1_144DPI;
    const RgbPicture nearest = ReadPpm(base + "-point.ppm");
    for (const ReferenceRow& row : kReferences) {
        const RgbPicture smooth = ReadPpm(base + row.file);
        ASSERT_EQ(smooth.width, width) << row.name;
        ASSERT_EQ(smooth.height, height) << row.name;
        ASSERT_EQ(nearest.rgb.size(), smooth.rgb.size());
        EXPECT_LT(MeanDifference(drawn, smooth), row.within)
            << "drawn against ImageMagick's " << row.name << " filter";
        // The comparison tells jagged from smooth.
        EXPECT_GT(MeanDifference(nearest, smooth), row.within)
            << "the nearest pixel against ImageMagick's " << row.name << " filter";
    }
}

// A riddle set's pictures are not opened before the title screen (Wine's decoder would decode
// each whole to open it): HeaderProblem says nothing of one cut short, one that is no picture
// beyond its first bytes, or one declaring a size larger than the box. The title picture is had
// without them; from DecodeRest on they are decoded, and Problem says of each what is wrong:
// the decoder's failure, or the size the frame declares.
TEST(SetPictures, NothingOpenedBeforeTheTitleAndEachFaultSaidOnceDecoded) {
    const auto stage1 = media::FindPicture("stage01.jpg");
    const std::vector<unsigned char> garbage = testsupport::JpegStartOnly();
    const std::vector<unsigned char> tall = testsupport::WithFrameHeight(stage1, 2000);
    vcl::win32::WicPictures pictures(
        [](const std::string& name) { return media::FindPicture(name); });
    pictures.UseSetPictures({{"stage01.jpg", stage1.first(stage1.size() / 3)},
                             {"stage02.jpg", garbage},
                             {"stage03.jpg", tall},
                             {"stage04.jpg", media::FindPicture("stage20.jpg")}});
    pictures.DecodeAhead();
    const std::optional<SIZE> title = pictures.NativeSize("title.jpg");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->cx, 689);
    for (const char* name : {"stage01.jpg", "stage02.jpg", "stage03.jpg", "stage04.jpg"})
        EXPECT_EQ(pictures.HeaderProblem(name), "") << name;
    EXPECT_FALSE(pictures.SetDecoded()) << "the set's pictures were decoded with the title";

    ::testing::internal::CaptureStderr();
    pictures.DecodeRest();
    pictures.WaitSetDecoded();
    EXPECT_TRUE(pictures.SetDecoded());
    // The decoder's failure by its code: Wine's decoder (which decodes as it opens) answers
    // E_FAIL for a picture cut short and for one that is none past its first bytes.
    EXPECT_EQ(pictures.Problem("stage01.jpg"), "error 0x80004005");
    EXPECT_EQ(pictures.Problem("stage02.jpg"), "error 0x80004005");
    EXPECT_EQ(pictures.Problem("stage03.jpg"), RiddlePictureSizeComplaint(795, 2000));
    EXPECT_EQ(pictures.Problem("stage04.jpg"), "");
    const std::optional<SIZE> shown = pictures.NativeSize("stage04.jpg");
    ASSERT_TRUE(shown) << "the set's picture instead of the built-in one";
    EXPECT_EQ(shown->cx, 810);
    EXPECT_EQ(shown->cy, 425);  // stage20.jpg's, not stage04.jpg's 292
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace erudion::win32test
