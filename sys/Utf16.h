#pragma once
// Windows only: UTF-8 (the program's texts) to and from UTF-16 (the Windows API's), through the
// system's own conversion; for the window layer, the run journal and the standings tool alike.
// Invalid UTF-8 becomes U+FFFD rather than being dropped; whether bytes are UTF-8 is told by
// IsWellFormedUtf8 (Text.h), not here.
#include <string>
#include <string_view>

namespace erudion {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace erudion
