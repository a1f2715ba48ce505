// erudion-standings: the organisers' ranked table of every school's results files.
#include <iostream>

#include "programs/standings/Cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    return erudion::standings::RunStandings(args, std::cout, std::cerr);
}
