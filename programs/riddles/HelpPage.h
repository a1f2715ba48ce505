#pragma once
// The riddle tool's help page: `erudion-riddles --help`, its usage lines and its manual page
// (programs/help).
#include "programs/help/Help.h"

namespace erudion::riddles {

const help::Page& RiddlesHelpPage();

}  // namespace erudion::riddles
