// Times SaveResult with nobody else holding the file: one line appended and flushed per save,
// in a scratch folder (the working directory, or the folder given as the first argument).
// Prints the median and the 10th/90th percentile of the time per save, and the fastest.
// Usage: erudion_bench_save [FOLDER] [SAVES]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/ResultsFile.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::current_path();
    const int saves = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::string templ = (folder / "erudion-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path scratch = templ;
    fs::current_path(scratch);

    const erudion::Registration who{"Петров Илья, Орлова Вера", "8", "27"};
    const erudion::RunState run{"12", "00:41:07", "   досрочно"};
    erudion::SaveResult(who, run);  // the converter is opened once, outside the timing
    std::vector<double> micros;
    micros.reserve(saves);
    for (int i = 0; i < saves; ++i) {
        auto start = std::chrono::steady_clock::now();
        erudion::SaveResult(who, run);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    fs::current_path(folder);
    fs::remove_all(scratch);

    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    std::printf("%d saves in %s: median %.1f us, p10 %.1f us, p90 %.1f us, fastest %.1f us\n",
                saves, folder.c_str(), at(0.5), at(0.1), at(0.9), micros.front());
    return 0;
}
