#pragma once
// Letter case, from the system: each character's simple lower case (one character for one),
// through ICU here (u_tolower, CaseFoldPosix.cpp) and LCMapStringEx on Windows
// (CaseFoldWin32.cpp). For every letter of Windows-1251, the alphabet of a riddle set's
// keywords (Russian, Latin, the other Cyrillic ones), that is Unicode's simple case folding too;
// the one character of Windows-1251 where the two part is the micro sign, which folding turns
// into the Greek mu and lower case, on both systems, leaves as it is. Both systems give the same
// text for the whole of Windows-1251 (tests/sys/CaseFoldTest.cpp, under Wine too): a set made on
// Linux plays on Windows.
#include <string>
#include <string_view>

namespace erudion {

// `utf8` with each character replaced by its simple lower case. A byte that is not part of
// well-formed UTF-8 becomes U+FFFD, as the Windows conversion has it.
std::string FoldCase(std::string_view utf8);

}  // namespace erudion
