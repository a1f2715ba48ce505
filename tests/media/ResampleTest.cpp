// Smooth scaling of decoded pixels: a triangle filter, as ImageMagick's -filter Triangle
// -resize scales (compared with it picture by picture under Wine, tests/ui/win32/PictureTest).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "media/Resample.h"

namespace erudion::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ScaleRow {
    const char* name;
    int width, height, channels;
    Bytes pixels;
    int toWidth, toHeight;
    Bytes expected;
};

Bytes Uniform(int width, int height, std::uint8_t value) {
    return Bytes(size_t(width) * size_t(height), value);
}

const ScaleRow kRows[] = {
    {"SameSizeKeepsEveryByte", 3, 2, 1, {0, 1, 254, 255, 7, 128}, 3, 2, {0, 1, 254, 255, 7, 128}},
    // Between the old pixels' centres a new pixel is three parts the nearer to one part the
    // farther; outside them, the edge pixel alone.
    {"EnlargedStepHasValuesBetween", 2, 1, 1, {0, 255}, 4, 1, {0, 64, 191, 255}},
    {"EnlargedDownToo", 1, 2, 1, {0, 255}, 1, 4, {0, 64, 191, 255}},
    // Shrunk, the triangle reaches two old pixels either side: none is skipped.
    {"HalvedBlendsItsNeighbours", 4, 1, 1, {0, 100, 200, 40}, 2, 1, {71, 117}},
    {"ChannelsAreFilteredApart",
     2,
     1,
     2,
     {0, 255, 255, 0},
     4,
     1,
     {0, 255, 64, 191, 191, 64, 255, 0}},
    {"UniformStaysUniformEnlarged", 5, 3, 1, Uniform(5, 3, 200), 8, 5, Uniform(8, 5, 200)},
    {"UniformStaysUniformShrunk", 8, 5, 1, Uniform(8, 5, 37), 3, 2, Uniform(3, 2, 37)},
    {"OneWayEnlargedOtherShrunk", 7, 7, 1, Uniform(7, 7, 255), 11, 3, Uniform(11, 3, 255)},
    {"FewerBytesThanTheSizeSays", 2, 2, 1, {1, 2, 3}, 4, 4, {}},
    {"NoPixelsToScale", 0, 0, 1, {}, 4, 4, {}},
    {"NoSizeToScaleTo", 2, 1, 1, {0, 255}, 0, 1, {}},
};

class Scaling : public ::testing::TestWithParam<ScaleRow> {};

void PrintTo(const ScaleRow& row, std::ostream* out) { *out << row.name; }

TEST_P(Scaling, AsTheTriangleFilterScales) {
    const ScaleRow& row = GetParam();
    EXPECT_EQ(
        ScaleSmooth(row.pixels, row.width, row.height, row.channels, row.toWidth, row.toHeight),
        row.expected);
}

INSTANTIATE_TEST_SUITE_P(Resample, Scaling, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace erudion::media
