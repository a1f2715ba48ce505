#pragma once
// The erudion-standings command: options, inputs, the standings on `out`, and every problem
// on `err`, one line each.
#include <ostream>
#include <string>
#include <vector>

namespace erudion::standings {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadLines = 1;  // the standings are printed, but some lines were not read
inline constexpr int kExitFailure = 2;   // bad usage, an unreadable input, an unwritable output

// `args` are the arguments after the program name.
int RunStandings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace erudion::standings
