#pragma once
// File names as the program holds them, in UTF-8, and as the file system takes them. On Linux a
// name is its bytes; on Windows a path is UTF-16, and std::filesystem would convert a plain
// std::string through the ANSI code page, losing every letter that page lacks. Only the names:
// files are opened through sys/Files.h.
#include <filesystem>
#include <string>
#include <string_view>

namespace erudion::standings {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace erudion::standings
