/*
 * Finds a picture by scanning the list for an exact, case-sensitive name; first match wins.
 */
#include "media/BuiltInPictures.h"

namespace erudion::media {

std::span<const unsigned char> FindPicture(std::string_view name) {
    for (const auto& picture : AllPictures())
        if (picture.name == name) return picture.bytes;
    return {};
}

}  // namespace erudion::media
