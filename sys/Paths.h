#pragma once
// File names as the program holds them, in UTF-8, and as the file system takes them. On Linux a
// name is its bytes; on Windows a path is UTF-16, and std::filesystem would convert a plain
// std::string through the ANSI code page, losing every letter that page lacks.
#include <cstdio>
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

// std::fopen, with the path's own characters on Windows too. `mode` is plain ASCII.
inline std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace erudion::standings
