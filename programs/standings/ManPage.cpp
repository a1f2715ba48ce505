// The build's generator of erudion-standings(1), from the help page the program prints.
#include "programs/standings/HelpPage.h"

int main(int argc, char** argv) {
    return erudion::help::ManPageMain(argc, argv, erudion::standings::StandingsHelpPage());
}
