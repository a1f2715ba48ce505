// Times the run journal as an accepted answer writes it, in a folder given on the command line
// (default: a new folder in the working directory, which should be on the disk to measure):
//  - queue: what the main loop pays at an accepted answer (format the state, hand it over);
//  - on disk: from the answer until the new journal is flushed and renamed into place.
// Prints the median, the 99th percentile and the worst of each, in milliseconds.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/RunJournal.h"

using Clock = std::chrono::steady_clock;

namespace {

void Report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-9s median %.3f ms   p99 %.3f ms   worst %.3f ms   (%zu writes)\n", what,
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), ms.size());
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path folder =
        argc > 1 ? fs::path(argv[1])
                 : fs::current_path() / ("journal-bench-" + std::to_string(getpid()));
    const int writes = argc > 2 ? std::stoi(argv[2]) : 300;
    fs::create_directories(folder);
    std::printf("journal writes in %s\n", folder.c_str());
    std::vector<double> queue, disk;
    {
        erudion::RunJournal journal(folder.string(), "bench");
        const erudion::Registration who{"Петров Илья, Орлова Вера", "8", "27"};
        journal.Start(who, {"1", "00:00:00", "   досрочно"}, "00:00:00");
        journal.Flush();
        for (int i = 0; i < writes; ++i) {
            const std::string stage = std::to_string(i % 20 + 1);
            const auto start = Clock::now();
            journal.Update({stage, "00:12:34", "   досрочно"}, "00:12:34");
            queue.push_back(Since(start));
            journal.Flush();
            disk.push_back(Since(start));
        }
        journal.Finish();
    }
    fs::remove_all(folder);
    Report("queue", queue);
    Report("on disk", disk);
    return 0;
}
