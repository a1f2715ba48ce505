#pragma once
// UTF-8 (the program's texts) to and from UTF-16 (the Windows API's), through the system's own
// conversion. Invalid UTF-8 becomes U+FFFD rather than being dropped.
#include <string>
#include <string_view>

namespace vcl::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace vcl::win32
