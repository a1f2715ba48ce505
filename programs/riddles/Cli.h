#pragma once
// The erudion-riddles command: make, check, try and sheet, what they say on `out`, and every
// problem on `err`, one line each. The same on every system; main.cpp and MainWin32.cpp only
// hand it the arguments in UTF-8 and the console.
#include <ostream>
#include <string>
#include <vector>

#include "programs/riddles/SetIterations.h"

namespace erudion::riddles {

inline constexpr int kExitOk = 0;     // made; whole and readable; the answer passes; written
inline constexpr int kExitNo = 1;     // problems (nothing made); damaged set; does not pass
inline constexpr int kExitUsage = 2;  // bad usage; no set to try an answer on

// `args` are the arguments after the program name, in UTF-8. `time`: how long a derivation
// takes here, from which `make` chooses its count (SetIterations.h) unless it is given.
int RunRiddles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const DerivationTime& time = MeasureDerivation);

}  // namespace erudion::riddles
