#pragma once
// Conversion between the program's UTF-8 text and the results file's Windows-1251 bytes, by the
// system's converter (iconv here, Cp1251Posix.cpp; the Windows API on Windows). One rule on
// every system: each character the code page lacks, and each byte that is not UTF-8, becomes
// one "?"; nothing is transliterated, because the systems' transliterations differ and the
// same registration must give the same bytes everywhere. Nothing else in the program deals in
// Windows-1251.
#include <string>
#include <string_view>

namespace erudion {

std::string Utf8ToCp1251(std::string_view utf8);

// Every Windows-1251 byte has a character except 0x98, which becomes U+FFFD.
std::string Cp1251ToUtf8(std::string_view cp1251);

}  // namespace erudion
