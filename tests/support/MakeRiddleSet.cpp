// For shell-driven tests: a riddle set's description made as the riddle tool makes it (with few
// iterations, see RiddleSetMaker.h), and the keywords it was made from.
//   erudion-test-riddle-set make FOLDER NAME   writes FOLDER/riddles.txt (the folder is created)
//   erudion-test-riddle-set keyword STAGE      prints the set's keyword of that stage (UTF-8)
// The pictures are the test's to put beside it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RiddleSetMaker.h"

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc == 4) {
        const std::filesystem::path folder = std::filesystem::u8path(argv[2]);
        std::filesystem::create_directories(folder);
        testsupport::WriteBytes(folder / "riddles.txt", testsupport::MakeRiddleSetText(argv[3]));
        return 0;
    }
    if (what == "keyword" && argc == 3) {
        const int stage = std::atoi(argv[2]);
        if (stage >= 1 && stage <= erudion::kStageCount) {
            std::printf("%s\n", testsupport::SetKeyword(stage).c_str());
            return 0;
        }
    }
    std::fprintf(stderr, "usage: %s make FOLDER NAME | keyword STAGE\n", argv[0]);
    return 2;
}
