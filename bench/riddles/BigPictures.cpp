// The pictures of a riddle set that cost the quiz the most memory:
//   erudion_bench_big_pictures FOLDER largest   stage01.jpg .. stage20.jpg, each 810 x 540 (the
//                                               largest allowed) of noise at quality 100, the
//                                               largest files such a picture can be
//   erudion_bench_big_pictures FOLDER huge      the same files, each declaring 30000 x 30000 in
//                                               its frame header, which the quiz must refuse
//                                               before decoding anything
#include <QColor>
#include <QImage>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "media/JpegWriter.h"

namespace {

constexpr int kWidth = 810;
constexpr int kHeight = 540;
constexpr int kHugeSide = 30000;

// The frame header (SOF0) says height then width, big-endian, after its length and precision.
bool DeclareSize(std::vector<std::uint8_t>& jpeg, int side) {
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] != 0xC0) continue;
        for (size_t at : {i + 5, i + 7}) {
            jpeg[at] = static_cast<std::uint8_t>(side >> 8);
            jpeg[at + 1] = static_cast<std::uint8_t>(side & 0xFF);
        }
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "largest" && kind != "huge") {
        std::fprintf(stderr, "usage: %s FOLDER largest|huge\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::mt19937 random(2012);
    for (int stage = 1; stage <= 20; ++stage) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.setPixel(x, y, QColor::fromRgb(random() & 0xFFFFFF).rgb());
        std::vector<std::uint8_t> jpeg =
            erudion::picgen::EncodeJpeg(image, erudion::picgen::JpegKind::Jfif420, 100);
        if (kind == "huge" && !DeclareSize(jpeg, kHugeSide)) {
            std::fprintf(stderr, "no frame header in the picture of stage %d\n", stage);
            return 1;
        }
        char name[16];
        std::snprintf(name, sizeof name, "stage%02d.jpg", stage);
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()),
                   static_cast<std::streamsize>(jpeg.size()));
    }
    return 0;
}
