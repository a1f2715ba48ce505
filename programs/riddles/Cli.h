#pragma once
// The erudion-riddles command: make, check, try and sheet, what they say on `out`, and every
// problem on `err`, one line each. The same on every system; main.cpp and MainWin32.cpp only
// hand it the arguments in UTF-8 and the console.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace erudion::riddles {

inline constexpr int kExitOk = 0;     // made; whole and readable; the answer passes; written
inline constexpr int kExitNo = 1;     // problems (nothing made); damaged set; does not pass
inline constexpr int kExitUsage = 2;  // bad usage; no set to try an answer on

// PBKDF2 rounds of each keyword's digest in a new set: one answer check takes about 20 ms on
// a school PC (bench/riddles measures it), so trying guesses against riddles.txt is slow and
// an answer in the quiz is still checked at once.
inline constexpr std::uint32_t kSetIterations = 85'000;

// `args` are the arguments after the program name, in UTF-8.
int RunRiddles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace erudion::riddles
