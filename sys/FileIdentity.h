#pragma once
// Which file a path leads to, whatever the path: another route through "..", a link, and on
// Windows a name in other letter case or a short 8.3 name all lead to the same identity. One
// file per system asks the file system (FileIdentityPosix.cpp, FileIdentityWin32.cpp); nothing
// here knows results files, reads a file's bytes or reports an error code: a path it cannot
// tell has no identity.
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace erudion {

struct FileIdentity {
    std::uint64_t Volume = 0;
    std::uint64_t File = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file `path` leads to, or nothing when the file system cannot tell (the
// file is gone, or may not be looked at).
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

}  // namespace erudion
