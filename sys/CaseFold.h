#pragma once
// Letter case, from the system: Unicode's simple case folding (one character for one, as
// CaseFolding.txt has it with its statuses C and S), through ICU here (CaseFoldPosix.cpp) and
// through LCMapStringEx on Windows (CaseFoldWin32.cpp), which maps each character to its upper
// case and that to its lower case: so the micro sign folds to the Greek mu and the long s to s,
// as ICU has them. For every character of Windows-1251, the alphabet of a riddle set's
// keywords, both give the same text (tests/sys/CaseFoldTest.cpp, under Wine too): a set made on
// Linux plays on Windows.
#include <string>
#include <string_view>

namespace erudion {

// `utf8` with each character replaced by its simple case folding. A byte that is not part of
// well-formed UTF-8 becomes U+FFFD, as the Windows conversion has it.
std::string FoldCase(std::string_view utf8);

}  // namespace erudion
