/*
 * Identifies a file by its device and inode numbers; stat follows links, so a link yields its
 * target's identity.
 */
#include <sys/stat.h>

#include "sys/FileIdentity.h"

namespace erudion {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace erudion
