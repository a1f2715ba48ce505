#include <windows.h>

#include "sys/CaseFold.h"
#include "sys/Utf16.h"

namespace erudion {

namespace {

// LCMapStringEx's map over the whole text: simple mappings only, so the length stays.
std::wstring Mapped(const std::wstring& text, DWORD flags) {
    if (text.empty()) return text;
    std::wstring out(text.size(), L'\0');
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, text.data(), int(text.size()),
                                out.data(), int(out.size()), nullptr, nullptr, 0);
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

}  // namespace

std::string FoldCase(std::string_view utf8) { return Utf8(Mapped(Wide(utf8), LCMAP_LOWERCASE)); }

}  // namespace erudion
