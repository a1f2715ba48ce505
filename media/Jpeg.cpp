#include "media/Jpeg.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace erudion::media {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back out.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    std::string damage;  // the first warning about the data
};

void OnError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Level -1: the data is damaged, and libjpeg goes on with what it has; higher levels are traces.
void OnWarning(j_common_ptr info, int level) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    if (level != -1 || !manager->damage.empty()) return;
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    manager->damage = text;
}

// The picture decoded, or with `headerOnly` its size alone (no pixels).
std::variant<RgbImage, DecodeError> Decode(std::span<const unsigned char> bytes, SizeCheck check,
                                           bool headerOnly) {
    if (bytes.empty()) return DecodeError{"no data"};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnWarning;
    // Set before setjmp: the pixels of a half-decoded picture are thrown away on error.
    RgbImage image;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return DecodeError{errors.message};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (check) {
        std::string complaint = check(info.image_width, info.image_height);
        if (!complaint.empty()) {
            jpeg_destroy_decompress(&info);
            return DecodeError{std::move(complaint), true};
        }
    }
    if (headerOnly) {
        image.width = static_cast<int>(info.image_width);
        image.height = static_cast<int>(info.image_height);
        jpeg_destroy_decompress(&info);
        return image;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    image.pixels.resize(stride * image.height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    image.damage = errors.damage;
    return image;
}

}  // namespace

std::variant<RgbImage, DecodeError> DecodeJpeg(std::span<const unsigned char> bytes,
                                               SizeCheck check) {
    return Decode(bytes, check, false);
}

std::variant<JpegHeader, DecodeError> ReadJpegHeader(std::span<const unsigned char> bytes) {
    auto read = Decode(bytes, nullptr, true);
    if (auto* error = std::get_if<DecodeError>(&read)) return std::move(*error);
    const auto& image = std::get<RgbImage>(read);
    return JpegHeader{image.width, image.height};
}

}  // namespace erudion::media
