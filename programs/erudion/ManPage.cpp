// The build's generator of erudion(1), from the help page `erudion --help` prints.
#include "programs/erudion/HelpPage.h"

int main(int argc, char** argv) {
    return erudion::help::ManPageMain(argc, argv, erudion::QuizHelpPage());
}
