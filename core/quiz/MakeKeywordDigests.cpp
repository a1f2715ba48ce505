// Build step: writes the salted digests of the 20 keywords and of the default master answer as
// C++ initialisers, so the program can check answers without holding them.
#include <cstdio>

#include "core/quiz/KeywordDigest.h"
#include "core/quiz/StageTable.h"

namespace {

void Print(std::FILE* out, const erudion::Digest& digest) {
    std::fputs("    Digest{", out);
    for (size_t i = 0; i < digest.size(); ++i)
        std::fprintf(out, "%s0x%02x", i ? ", " : "", unsigned(digest[i]));
    std::fputs("},\n", out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs("// Generated at build time from core/quiz/StageTable.h. Do not edit.\n", out);
    std::fputs("// Slot 0: the default master answer; slots 1..20: the stages' keywords.\n", out);
    Print(out, erudion::SaltedDigest(erudion::kMasterAnswerSlot, erudion::kDefaultMasterAnswer));
    for (const auto& row : erudion::kStageTable)
        Print(out, erudion::SaltedDigest(row.stage, row.keyword));
    return std::fclose(out) == 0 ? 0 : 1;
}
