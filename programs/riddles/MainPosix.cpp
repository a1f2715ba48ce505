// erudion-riddles: a teacher's own riddle sets for the quiz (Cli.h).
#include <iostream>

#include "programs/riddles/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return erudion::riddles::RunRiddles(args, std::cout, std::cerr);
}
