// erudion-standings: the organisers' ranked table of every school's results files. With
// --window the live board runs in a window of its own (BoardWindow.h), where Qt is built in.
#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "programs/standings/Cli.h"
#ifdef ERUDION_BOARD_WINDOW
#include "programs/standings/BoardWindow.h"
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef ERUDION_BOARD_WINDOW
    if (std::find(args.begin(), args.end(), "--window") != args.end()) {
        // Without a display Qt would abort: one clear line instead.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("QT_QPA_PLATFORM")) {
            std::cerr << "erudion-standings: --window: нет дисплея; табло в терминале: "
                         "erudion-standings --live\n";
            return erudion::standings::kExitFailure;
        }
        return erudion::standings::RunStandingsWithWindow(argc, argv, args);
    }
#endif
    return erudion::standings::RunStandings(args, std::cout, std::cerr);
}
