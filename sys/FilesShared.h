#pragma once
// What FilesPosix.cpp and FilesWin32.cpp share for WriteWholeFile: the temporary file's name and
// the content of plain bytes. Not for use outside sys/.
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/Files.h"

namespace erudion::files {

inline FileContent ContentOf(std::string_view bytes) {
    return [bytes](const std::function<int(std::string_view)>& put) { return put(bytes); };
}

// A name beside `path` that nothing is likely to have: "<path>.<16 hex digits>.tmp".
inline std::string RandomNameBeside(const std::string& path) {
    static const char kDigits[] = "0123456789abcdef";
    std::uint64_t number = RandomNumber();
    std::string name = path + ".";
    for (int i = 0; i < 16; ++i, number >>= 4) name += kDigits[number & 15];
    return name + ".tmp";
}

}  // namespace erudion::files
