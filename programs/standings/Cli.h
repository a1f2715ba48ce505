#pragma once
// The erudion-standings command: options, inputs, the standings on `out`, and every problem
// on `err`, one line each.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "programs/standings/LiveBoard.h"

namespace erudion::standings {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadLines = 1;  // the standings are printed, but some lines were not read
inline constexpr int kExitFailure = 2;   // bad usage, an unreadable input, an unwritable output

// The live board in a window of its own (--live --window), given by the program that has one;
// what goes wrong before the window shows goes to `err`. Its exit status.
using LiveWindow = std::function<int(const LiveOptions& options, std::ostream& err)>;

// `args` are the arguments after the program name. Without `window`, --window is refused.
int RunStandings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const LiveWindow& window = {});

}  // namespace erudion::standings
