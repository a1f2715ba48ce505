// For shell-driven tests: prints the keyword of the stage given as the argument, or, with no
// argument, every stage as "k<TAB>keyword" on a line of its own. UTF-8, LF line ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/quiz/StageTable.h"

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [STAGE]\n", argv[0]);
        return 2;
    }
    if (argc == 2) {
        char* end = nullptr;
        const long stage = std::strtol(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || stage < 1 || stage > erudion::kStageCount) {
            std::fprintf(stderr, "%s: no stage %s\n", argv[0], argv[1]);
            return 2;
        }
        const auto keyword = erudion::StageRowOf(int(stage)).keyword;
        std::printf("%.*s\n", int(keyword.size()), keyword.data());
        return 0;
    }
    for (const auto& row : erudion::kStageTable)
        std::printf("%d\t%.*s\n", row.stage, int(row.keyword.size()), row.keyword.data());
    return 0;
}
