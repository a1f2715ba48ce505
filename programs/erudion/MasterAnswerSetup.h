#pragma once
// `erudion --set-master-answer`: asks for a new master answer and writes its key file
// (store/MasterKeyFile.h) in the working folder, the results folder. It needs no display: it
// talks through a Terminal, the console it was started from, or its standard input when that
// is a pipe or a file (for scripts: one line, read as it comes).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/MasterKeyFile.h"
#include "sys/Terminal.h"

namespace erudion {

inline constexpr std::string_view kSetMasterAnswerOption = "--set-master-answer";

// The whole command: reads the answer (twice from a person; a mismatch, an empty answer, one
// with control characters or not UTF-8 is refused and nothing is written), writes the key file
// in `folder` with `iterations`, and says where. variableSet: ERUDION_MASTER_ANSWER is set here,
// which the quiz would follow instead of the file (said as a warning). 0 when the file was
// written, else 1.
int SetMasterAnswer(Terminal& terminal, const std::string& folder, bool variableSet,
                    std::uint32_t iterations = kMasterKeyIterations);

}  // namespace erudion
