#pragma once
// Windows only: what a console program of ours needs (erudion-standings, erudion-riddles). The
// arguments come as UTF-16 and the console shows UTF-16; the programs' text is UTF-8, written
// through ConsoleBuffer (ConsoleOutput.h). It reads no typed line (Terminal.h does) and knows
// nothing of what the programs print.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "sys/ConsoleOutput.h"

namespace erudion {

// The arguments after the program's name, in UTF-8 (the narrow argv is in the ANSI code page,
// which loses every character that page lacks).
std::vector<std::string> CommandLineArguments();

// True when no other program shares this console: it was opened for this program and closes
// with it (a double-click in Explorer), rather than belonging to a command prompt.
bool OwnConsole();

// Asks for a key and waits for it, so that a console of its own does not close unread.
void WaitForKey(std::ostream& out);

}  // namespace erudion
