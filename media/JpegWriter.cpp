/*
 * Encodes a QImage into JPEG bytes in memory through libjpeg, and builds by hand the Exif block
 * that one of the two kinds carries. EncodeJpeg converts the pixels to RGB, sets colour sampling
 * and header by kind, and for Exif422 writes the block from BuildExifPayload before the first row.
 * That block grows in one byte buffer: pointers go in as zeros and are patched once the place of
 * their data is known. A libjpeg error during encoding leaves as an exception, after the encoder
 * and its buffer are released.
 */
#include "media/JpegWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
// clang-format off
#include <jpeglib.h>
// clang-format on

namespace erudion::picgen {
namespace {

// Big-endian TIFF writer for a fixed, small set of IFD entries.
class TiffBuilder {
  public:
    void U16(std::uint16_t v) {
        bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
        bytes_.push_back(static_cast<std::uint8_t>(v));
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v >> 16));
        U16(static_cast<std::uint16_t>(v));
    }
    // Overwrites four bytes already written, high byte first; at + 3 must lie inside the buffer,
    // which is neither checked nor grown.
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
    std::size_t Size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

  private:
    std::vector<std::uint8_t> bytes_;
};

enum TiffType : std::uint16_t {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7
};

// One directory entry, 12 bytes when written: 2 + 2 + 4 and the value field. A value longer than
// four bytes lies elsewhere, and the field holds its offset.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint8_t inline_value[4];  // value left-justified in the 4-byte field
};

// The value takes the first two bytes of the field and zeros fill the rest: 1 becomes 00 01 00 00.
Entry ShortEntry(std::uint16_t tag, std::uint16_t v) {
    return {
        tag, kShort, 1, {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 0, 0}};
}
Entry LongEntry(std::uint16_t tag, std::uint32_t v) {
    return {tag,
            kLong,
            1,
            {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}};
}
// Takes an array of exactly five characters, so a literal of four; its terminating zero is left
// out.
Entry Undefined4(std::uint16_t tag, const char (&v)[5]) {
    return {tag,
            kUndefined,
            4,
            {static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]),
             static_cast<std::uint8_t>(v[2]), static_cast<std::uint8_t>(v[3])}};
}
Entry Undefined4(std::uint16_t tag, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                 std::uint8_t d) {
    return {tag, kUndefined, 4, {a, b, c, d}};
}

// Writes an IFD at the current end; returns the offsets (within the TIFF) of the value fields,
// so that pointers can be patched in later.
std::vector<std::size_t> WriteIfd(TiffBuilder& t, const std::vector<Entry>& entries) {
    std::vector<std::size_t> value_at;
    t.U16(static_cast<std::uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        t.U16(e.tag);
        t.U16(e.type);
        t.U32(e.count);
        // The buffer starts at the TIFF header, so its size here is already the offset of the
        // value field.
        value_at.push_back(t.Size());
        for (std::uint8_t b : e.inline_value) t.Bytes().push_back(b);
    }
    t.U32(0);  // no next IFD
    return value_at;
}

// libjpeg requires that error_exit never returns; the exception keeps its own copy of the message.
void ThrowingErrorExit(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    throw std::runtime_error(message);
}

}  // namespace

std::vector<std::uint8_t> BuildExifPayload(int width, int height) {
    TiffBuilder t;
    // Declares high byte first, the order in which U16 and U32 write.
    t.U16(0x4D4D);  // "MM"
    t.U16(42);
    t.U32(8);  // IFD0 follows the header

    // IFD0, tags in ascending order. Rational values and the Exif pointer are patched below.
    const std::vector<Entry> ifd0 = {
        ShortEntry(0x0112, 1),       // Orientation: normal
        {0x011A, kRational, 1, {}},  // XResolution
        {0x011B, kRational, 1, {}},  // YResolution
        ShortEntry(0x0128, 2),       // ResolutionUnit: inches
        ShortEntry(0x0213, 1),       // YCbCrPositioning: centred
        LongEntry(0x8769, 0),        // ExifIFDPointer
    };
    const std::vector<std::size_t> ifd0_values = WriteIfd(t, ifd0);
    // Appends the eight bytes of a fraction and returns the offset where they start.
    const auto rational = [&t](std::uint32_t num, std::uint32_t den) {
        const std::size_t at = t.Size();
        t.U32(num);
        t.U32(den);
        return static_cast<std::uint32_t>(at);
    };
    // Indexes 1, 2 and 5 follow the order of ifd0, so a new entry may shift them. IFD0 takes 2 + 6
    // * 12 + 4 = 78 bytes from offset 8, which puts the fractions at 86 and 94.
    t.PatchU32(ifd0_values[1], rational(96, 1));
    t.PatchU32(ifd0_values[2], rational(96, 1));

    // Taken before the sub-directory is written, so the size is where it will start: 94 + 8 = 102.
    t.PatchU32(ifd0_values[5], static_cast<std::uint32_t>(t.Size()));
    const std::vector<Entry> exif = {
        Undefined4(0x9000, "0220"),                             // ExifVersion 2.2
        Undefined4(0x9101, 1, 2, 3, 0),                         // ComponentsConfiguration: Y Cb Cr
        Undefined4(0xA000, "0100"),                             // FlashpixVersion 1.0
        ShortEntry(0xA001, 1),                                  // ColorSpace: sRGB
        LongEntry(0xA002, static_cast<std::uint32_t>(width)),   // PixelXDimension
        LongEntry(0xA003, static_cast<std::uint32_t>(height)),  // PixelYDimension
    };
    WriteIfd(t, exif);

    const std::vector<std::uint8_t>& tiff = t.Bytes();
    // The six-byte prefix stays outside the TIFF part, whose offsets count from its own first
    // byte.
    std::vector<std::uint8_t> payload(6 + tiff.size());
    const std::uint8_t header[6] = {'E', 'x', 'i', 'f', 0, 0};
    std::copy(std::begin(header), std::end(header), payload.begin());
    std::copy(tiff.begin(), tiff.end(), payload.begin() + 6);
    return payload;
}

std::vector<std::uint8_t> EncodeJpeg(const QImage& image, JpegKind kind, int quality) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jerr.error_exit = ThrowingErrorExit;
    jpeg_create_compress(&cinfo);

    // Starting from null and 0, libjpeg allocates the buffer itself with malloc and replaces it as
    // it grows, hence std::free below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> out;
    try {
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
        cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // Needs the input colour space set first, and resets the settings changed below, so it
        // must stand between them.
        jpeg_set_defaults(&cinfo);
        jpeg_set_colorspace(&cinfo, JCS_YCbCr);
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.optimize_coding = FALSE;  // standard Huffman tables
        cinfo.write_Adobe_marker = FALSE;
        // Chroma stays at 1 x 1, so a luma factor of 2 halves it across; the vertical 2 halves it
        // down as well, giving 4:2:0 rather than 4:2:2.
        cinfo.comp_info[0].h_samp_factor = 2;
        cinfo.comp_info[0].v_samp_factor = kind == JpegKind::Jfif420 ? 2 : 1;
        for (int c = 1; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
        if (kind == JpegKind::Jfif420) {
            cinfo.write_JFIF_header = TRUE;
            cinfo.JFIF_major_version = 1;
            cinfo.JFIF_minor_version = 1;
            cinfo.density_unit = 1;  // dots per inch
            cinfo.X_density = 96;
            cinfo.Y_density = 96;
        } else {
            cinfo.write_JFIF_header = FALSE;
        }

        // This writes the start marker and the JFIF segment if enabled; libjpeg accepts further
        // markers only from here until the first row.
        jpeg_start_compress(&cinfo, TRUE);
        if (kind == JpegKind::Exif422) {
            const std::vector<std::uint8_t> exif = BuildExifPayload(rgb.width(), rgb.height());
            jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(),
                              static_cast<unsigned int>(exif.size()));
        }
        while (cinfo.next_scanline < cinfo.image_height) {
            // libjpeg's row type is not const, though it only reads the input. Asking for each row
            // by number also steps over QImage's row padding.
            JSAMPROW row =
                const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        // Buffer and size are final only once jpeg_finish_compress has flushed the output.
        out.assign(buffer, buffer + size);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace erudion::picgen
