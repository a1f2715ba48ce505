/*
 * Builds the manual page in memory, then writes it in one call, whose non-zero result becomes the
 * message printed after the file's name.
 */
#include <cstdio>

#include "programs/help/Help.h"
#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion::help {

int ManPageMain(int argc, char** argv, const Page& page) {
    if (argc != 3) {
        std::fprintf(stderr, "Использование: %s СТРАНИЦА.1 ДАТА\n", argv[0]);
        return 1;
    }
    if (const int failure = WriteWholeFile(argv[1], ManPage(page, argv[2])); failure != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], IoErrorText(failure).c_str());
        return 1;
    }
    return 0;
}

}  // namespace erudion::help
