#pragma once
// The pictures built into the program, found by file name ("title.jpg", "stage01.jpg", ...).
// The bytes are the JPEG files of this folder as they were when the program was built.
#include <span>
#include <string_view>
#include <vector>

namespace erudion::media {

struct EmbeddedPicture {
    std::string_view name;
    std::span<const unsigned char> bytes;
};

const std::vector<EmbeddedPicture>& AllPictures();

// Empty when there is no picture of that name.
std::span<const unsigned char> FindPicture(std::string_view name);

}  // namespace erudion::media
