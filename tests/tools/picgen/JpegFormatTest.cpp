// Every committed picture: decodes, has its exact size, and carries exactly the markers the quiz
// expects: baseline (SOF0), 8 bits, three YCbCr components, Huffman tables, one scan; stage
// pictures with JFIF 1.01 at 96 x 96 dpi and 4:2:0 colour; title and final with an Exif 2.2
// segment (orientation normal), no JFIF, and 4:2:2 colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

// Runs two tests over each row of one table of pictures. The first works on the raw bytes: the
// file is loaded whole, cut into marker segments, and the big-endian readers pick single fields
// out of the payloads, following the Exif offsets from one directory to the next. The second hands
// the same bytes to libjpeg and decodes each scanline. The kind in a row selects what differs
// between pictures: the luma sampling, and which of JFIF and Exif must be there while the other
// must not.
enum class Kind { Jfif420, Exif422 };

// The size is in pixels and is checked against the frame header, libjpeg's reading of it and, for
// Exif pictures, the Exif dimensions, so a picture redone at another size needs its row changed
// too.
struct AssetCase {
    const char* file;
    int width;
    int height;
    Kind kind;
};

// Only pictures with a row here are tested. The part of the name before the dot becomes the test's
// name, so it must be unique and fit for a GoogleTest name.
const AssetCase kAssets[] = {
    {"title.jpg", 689, 457, Kind::Exif422},   {"stage01.jpg", 795, 540, Kind::Jfif420},
    {"stage02.jpg", 643, 540, Kind::Jfif420}, {"stage03.jpg", 810, 399, Kind::Jfif420},
    {"stage04.jpg", 810, 292, Kind::Jfif420}, {"stage05.jpg", 810, 394, Kind::Jfif420},
    {"stage06.jpg", 653, 540, Kind::Jfif420}, {"stage07.jpg", 810, 449, Kind::Jfif420},
    {"stage08.jpg", 810, 472, Kind::Jfif420}, {"stage09.jpg", 810, 375, Kind::Jfif420},
    {"stage10.jpg", 810, 469, Kind::Jfif420}, {"stage11.jpg", 810, 444, Kind::Jfif420},
    {"stage12.jpg", 810, 385, Kind::Jfif420}, {"stage13.jpg", 810, 444, Kind::Jfif420},
    {"stage14.jpg", 810, 490, Kind::Jfif420}, {"stage15.jpg", 714, 540, Kind::Jfif420},
    {"stage16.jpg", 750, 540, Kind::Jfif420}, {"stage17.jpg", 810, 408, Kind::Jfif420},
    {"stage18.jpg", 810, 525, Kind::Jfif420}, {"stage19.jpg", 810, 375, Kind::Jfif420},
    {"stage20.jpg", 810, 425, Kind::Jfif420}, {"final.jpg", 810, 540, Kind::Exif422},
};

void PrintTo(const AssetCase& c, std::ostream* os) { *os << c.file; }

// A file that cannot be opened gives an empty vector, which both tests refuse before they index
// into it.
std::vector<std::uint8_t> ReadAsset(const std::string& file) {
    std::ifstream in(std::string(ERUDION_ASSETS_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Segment {
    std::uint8_t marker;
    std::vector<std::uint8_t> payload;  // without the length field
};

// Splits the file into its marker segments up to and including the first SOS, and counts the
// SOS markers in the whole file (entropy-coded data never holds an unstuffed 0xFF 0xDA).
std::vector<Segment> Segments(const std::vector<std::uint8_t>& bytes, int& scans) {
    std::vector<Segment> segments;
    scans = 0;
    // Without the start-of-image marker the result is empty and the scan count 0.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return segments;
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const std::uint8_t marker = bytes[at + 1];
        // The length counts its own two bytes but not the marker's: 17 means 15 bytes of payload,
        // from at + 4 up to at + 19, where the next marker starts.
        const std::size_t length = (bytes[at + 2] << 8) | bytes[at + 3];
        if (at + 2 + length > bytes.size()) break;
        segments.push_back({marker, {bytes.begin() + at + 4, bytes.begin() + at + 2 + length}});
        at += 2 + length;
        // Compressed data follows the scan header and has no length field, so the walk cannot go
        // on by lengths.
        if (marker == 0xDA) break;
    }
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) ++scans;
    }
    return segments;
}

// The caller must make sure that at + 1 is inside the vector. Bytes 0x03 0x2A give 810.
std::uint16_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
// The upper half is widened to unsigned before the shift; as a promoted int, 0x8000 or more
// shifted by 16 would not fit.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (static_cast<std::uint32_t>(Be16(b, at)) << 16) | Be16(b, at + 2);
}

// Reads the entries of the TIFF IFD at `ifd` (offsets relative to the TIFF header at `base`):
// tag -> (type, count, value field as raw 4 bytes read big-endian).
std::map<std::uint16_t, std::vector<std::uint8_t>> IfdEntries(const std::vector<std::uint8_t>& b,
                                                              std::size_t base, std::size_t ifd) {
    std::map<std::uint16_t, std::vector<std::uint8_t>> entries;
    const std::uint16_t count = Be16(b, base + ifd);
    for (std::uint16_t i = 0; i < count; ++i) {
        // A directory is a 2-byte count and then entries of 12 bytes. With base 6 and ifd 8, entry
        // 0 is at 16 and entry 1 at 28.
        const std::size_t e = base + ifd + 2 + 12 * i;
        // The tag becomes the key and the other 10 bytes are kept: type at 0, count at 2, value at
        // 6. That is why the test reads values at 6. A repeated tag keeps its last entry.
        entries[Be16(b, e)] = {b.begin() + e + 2, b.begin() + e + 12};
    }
    return entries;
}

class AssetFormat : public testing::TestWithParam<AssetCase> {};

TEST_P(AssetFormat, MarkersSamplingAndScan) {
    const AssetCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = ReadAsset(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    int scans = 0;
    const std::vector<Segment> segments = Segments(bytes, scans);
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(scans, 1);
    // The file must end with the end-of-image marker, with no bytes after it.
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes.back(), 0xD9);

    int sof0 = 0, other_sof = 0, dht = 0, dqt = 0, jfif = 0, exif = 0;
    for (const Segment& s : segments) {
        const std::uint8_t m = s.marker;
        if (m == 0xC0) {
            ++sof0;
            // Six fixed bytes (precision, height, width, component count), then three for each
            // component: id, sampling, quantization table. The sampling bytes are therefore at 7,
            // 10 and 13.
            ASSERT_EQ(s.payload.size(), 6u + 3 * 3);
            EXPECT_EQ(s.payload[0], 8) << "precision";
            EXPECT_EQ(Be16(s.payload, 1), c.height);
            EXPECT_EQ(Be16(s.payload, 3), c.width);
            ASSERT_EQ(s.payload[5], 3) << "components";
            const std::uint8_t luma = s.payload[7];
            // The high half is the horizontal factor, the low half the vertical. Against 0x11 for
            // chroma, 0x22 halves colour both ways (4:2:0) and 0x21 only across (4:2:2).
            EXPECT_EQ(luma, c.kind == Kind::Jfif420 ? 0x22 : 0x21) << "Y sampling";
            EXPECT_EQ(s.payload[10], 0x11) << "Cb sampling";
            EXPECT_EQ(s.payload[13], 0x11) << "Cr sampling";
        } else if (m >= 0xC1 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            ++other_sof;  // extended, progressive, lossless or arithmetic
        } else if (m == 0xC4) {
            ++dht;
        } else if (m == 0xDB) {
            ++dqt;
        } else if (m == 0xE0 && s.payload.size() >= 14 &&
                   std::string(s.payload.begin(), s.payload.begin() + 5) ==
                       std::string("JFIF\0", 5)) {
            ++jfif;
            EXPECT_EQ(s.payload[5], 1) << "JFIF major";
            EXPECT_EQ(s.payload[6], 1) << "JFIF minor";
            EXPECT_EQ(s.payload[7], 1) << "density in dots per inch";
            EXPECT_EQ(Be16(s.payload, 8), 96);
            EXPECT_EQ(Be16(s.payload, 10), 96);
        } else if (m == 0xE1 && s.payload.size() > 14 &&
                   std::string(s.payload.begin(), s.payload.begin() + 6) ==
                       std::string("Exif\0\0", 6)) {
            ++exif;
            // Exif offsets count from the TIFF header, which comes after the six bytes of "Exif"
            // and two NULs.
            const std::size_t base = 6;
            // The readers here are big-endian only, so a little-endian header must stop the test
            // before any offset is followed.
            ASSERT_EQ(Be16(s.payload, base), 0x4D4D) << "big-endian TIFF";
            ASSERT_EQ(Be16(s.payload, base + 2), 42);
            auto ifd0 = IfdEntries(s.payload, base, Be32(s.payload, base + 4));
            ASSERT_TRUE(ifd0.count(0x0112)) << "Orientation";
            EXPECT_EQ(Be16(ifd0[0x0112], 6), 1) << "orientation normal";
            for (std::uint16_t tag : {0x011A, 0x011B, 0x0128, 0x0213, 0x8769}) {
                EXPECT_TRUE(ifd0.count(tag)) << std::hex << tag;
            }
            ASSERT_TRUE(ifd0.count(0x8769));
            // The value of tag 0x8769 is itself an offset, to the Exif directory, from the same
            // base.
            auto exif_ifd = IfdEntries(s.payload, base, Be32(ifd0[0x8769], 6));
            ASSERT_TRUE(exif_ifd.count(0x9000)) << "ExifVersion";
            // Four characters fit in the value field itself, so there is no offset to follow and
            // no closing NUL.
            EXPECT_EQ(std::string(exif_ifd[0x9000].begin() + 6, exif_ifd[0x9000].end()), "0220");
            ASSERT_TRUE(exif_ifd.count(0xA000)) << "FlashpixVersion";
            EXPECT_EQ(std::string(exif_ifd[0xA000].begin() + 6, exif_ifd[0xA000].end()), "0100");
            for (std::uint16_t tag : {0x9101, 0xA001, 0xA002, 0xA003}) {
                EXPECT_TRUE(exif_ifd.count(tag)) << std::hex << tag;
            }
            // Read as a 32-bit value: a 16-bit one would sit in the upper half and not match.
            EXPECT_EQ(Be32(exif_ifd[0xA002], 6), static_cast<std::uint32_t>(c.width));
            EXPECT_EQ(Be32(exif_ifd[0xA003], 6), static_cast<std::uint32_t>(c.height));
        }
    }
    EXPECT_EQ(sof0, 1);
    EXPECT_EQ(other_sof, 0);
    // Tables may share one segment or be spread over several, so only their presence is fixed.
    EXPECT_GE(dht, 1);
    EXPECT_GE(dqt, 1);
    EXPECT_EQ(jfif, c.kind == Kind::Jfif420 ? 1 : 0);
    EXPECT_EQ(exif, c.kind == Kind::Exif422 ? 1 : 0);
}

TEST_P(AssetFormat, DecodesAsBaselineYCbCrAtItsSize) {
    const AssetCase& c = GetParam();
    std::vector<std::uint8_t> bytes = ReadAsset(c.file);
    ASSERT_FALSE(bytes.empty());
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // This fills in the default handlers, so the replacement of error_exit has to come after it,
    // and both before the decompressor is created, which can already report an error.
    cinfo.err = jpeg_std_error(&jerr);
    // The default handler ends the whole process. This one must not return either; it throws, so
    // that only this picture's test fails, and frees the decompressor first because the throw
    // skips the cleanup at the end.
    jerr.error_exit = [](j_common_ptr info) {
        jpeg_destroy(info);
        throw std::runtime_error("libjpeg error");
    };
    jpeg_create_decompress(&cinfo);
    // libjpeg reads straight from this buffer, so the vector must stay alive and unchanged until
    // decoding ends.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(static_cast<int>(cinfo.image_width), c.width);
    EXPECT_EQ(static_cast<int>(cinfo.image_height), c.height);
    EXPECT_EQ(cinfo.num_components, 3);
    EXPECT_EQ(cinfo.jpeg_color_space, JCS_YCbCr);
    EXPECT_FALSE(cinfo.progressive_mode);
    EXPECT_FALSE(cinfo.arith_code);
    EXPECT_EQ(cinfo.data_precision, 8);
    EXPECT_EQ(cinfo.saw_JFIF_marker, c.kind == Kind::Jfif420);
    jpeg_start_decompress(&cinfo);
    // The output size is set by jpeg_start_decompress, so the row is sized after it: 810 pixels of
    // 3 components take 2430 samples.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(cinfo.output_width) *
                             cinfo.output_components);
    // jpeg_read_scanlines moves output_scanline on. All rows must be read, since
    // jpeg_finish_decompress treats an early end as an error.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    EXPECT_TRUE(jpeg_finish_decompress(&cinfo));
    jpeg_destroy_decompress(&cinfo);
}

INSTANTIATE_TEST_SUITE_P(CommittedPictures, AssetFormat, testing::ValuesIn(kAssets),
                         [](const testing::TestParamInfo<AssetCase>& info) {
                             // GoogleTest does not allow a dot in a test name: "stage01.jpg"
                             // becomes "stage01".
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
