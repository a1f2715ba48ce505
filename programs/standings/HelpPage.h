#pragma once
// The standings' help page: `erudion-standings --help`, its usage lines and its manual page
// (programs/help).
#include "programs/help/Help.h"

namespace erudion::standings {

const help::Page& StandingsHelpPage();

}  // namespace erudion::standings
