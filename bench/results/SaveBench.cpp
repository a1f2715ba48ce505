// Times SaveResult with nobody else holding the file: one line appended and flushed per save,
// in a scratch folder (the working directory, or the folder given as the first argument).
// Prints the median and the 10th/90th percentile of the time per save, and the fastest; then the
// same for saves that write their run's protocol record first (each run its own, the protocol
// file growing by one record a save as a school's does), and what a record costs the median save.
// Usage: erudion_bench_save [FOLDER] [SAVES]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/Journal.h"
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
    erudion::ProtocolRecord record;
    record.hosts = {"pc01"};
    record.started = "2026-12-20 09:00:00";
    record.ended = "2026-12-20 09:41:07";
    for (int k = 0; k < 11; ++k) record.passed[k] = "00:0" + std::to_string(k % 10) + ":30";
    record.master = {3};
    record.wrong[4] = 2;
    auto time = [&](bool withRecord) {
        std::vector<double> micros;
        micros.reserve(saves);
        for (int i = 0; i < saves; ++i) {
            record.run = erudion::RunIdText(static_cast<std::uint64_t>(i) + 1);
            auto start = std::chrono::steady_clock::now();
            if (withRecord)
                erudion::SaveResult(who, run, record);
            else
                erudion::SaveResult(who, run);
            auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(micros.begin(), micros.end());
        return micros;
    };
    auto report = [&](const char* what, const std::vector<double>& micros) {
        auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
        std::printf(
            "%d saves %s in %s: median %.1f us, p10 %.1f us, p90 %.1f us, fastest %.1f us\n", saves,
            what, folder.c_str(), at(0.5), at(0.1), at(0.9), micros.front());
        return at(0.5);
    };
    const std::vector<double> plain = time(false);
    const std::vector<double> recorded = time(true);
    fs::current_path(folder);
    fs::remove_all(scratch);
    const double without = report("of a line", plain);
    const double with = report("of a line and its protocol record", recorded);
    std::printf("a record costs the median save %.1f us\n", with - without);
    return 0;
}
