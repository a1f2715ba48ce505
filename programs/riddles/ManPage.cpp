// The build's generator of erudion-riddles(1), from the help page the program prints.
#include "programs/riddles/HelpPage.h"

int main(int argc, char** argv) {
    return erudion::help::ManPageMain(argc, argv, erudion::riddles::RiddlesHelpPage());
}
