// The live board's refresh, as erudion-standings --live does it every 2 seconds: reading 40
// results files of 100 lines and 40 run journals, and writing the page (through its temporary
// file and the rename). Between two refreshes three journals are rewritten as the quizzes
// rewrite them (an answer, or the clock's refresh), so the board reads changing files; the
// data does not grow, so neither should the board's memory.
//   erudion_bench_board [REFRESHES (1800: an hour at one every 2 s)] [PAUSE_MS (0)] [FOLDER]
// Prints the processor time of a refresh (all threads of the process; median, 99th percentile,
// worst) and the resident memory after the first refreshes and at the end.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/quiz/Clock.h"
#include "programs/standings/LiveBoard.h"
#include "store/RunJournal.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 40, kLines = 100, kJournals = 40;

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::string JournalText(int j, int step) {
    erudion::JournalRecord record;
    record.who = {"Команда " + std::to_string(j) + " «Знатоки», Петров Илья, Орлова Вера",
                  std::to_string(5 + j % 7) + " Б", std::to_string(100 + j % 40)};
    const int stage = 1 + (j + step) % 20;
    record.run = {std::to_string(stage), erudion::ClockText(stage * 120), "   досрочно"};
    record.clock = erudion::ClockText(stage * 120 + 17);
    record.updated = erudion::UtcNow();
    return erudion::FormatJournal(record);
}

void MakeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    const char* notes[] = {"   досрочно", "   Время истекло!", "   прервано"};
    for (int f = 0; f < kFiles; ++f) {
        const std::string school = std::to_string(100 + f);
        std::string text;
        for (int l = 0; l < kLines; ++l) {
            const int stage = 1 + (f * 7 + l) % 21;
            const std::string stageText = stage == 21 ? "Эрудион завершен" : std::to_string(stage);
            text += "Участник " + std::to_string(l) + ", Сидорова Анна  " +
                    std::to_string(5 + l % 7) + "  " + school + "  Этап №" + stageText +
                    "  Время:" + erudion::ClockText(600 + (l * 37) % 2900) + notes[l % 3];
            text += "\r\n";
        }
        std::ofstream(folder / ("res_" + school + ".txt"), std::ios::binary)
            << erudion::Utf8ToCp1251(text);
    }
    for (int j = 0; j < kJournals; ++j) {
        const std::string stem =
            erudion::JournalStem("PC" + std::to_string(j), erudion::RunIdText(0x1000 + j));
        std::ofstream(folder / (stem + ".run"), std::ios::binary) << JournalText(j, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int refreshes = argc > 1 ? std::stoi(argv[1]) : 1800;
    const int pauseMs = argc > 2 ? std::stoi(argv[2]) : 0;
    const fs::path folder =
        argc > 3 ? fs::path(argv[3])
                 : fs::temp_directory_path() / ("board-bench-" + std::to_string(getpid()));
    MakeFolder(folder);
    erudion::standings::LiveOptions options;
    options.Folder = folder.string();
    options.Open = false;
    const erudion::standings::LiveBoard board(options);

    std::vector<double> cpu, wall;
    double residentEarly = 0, residentPeak = 0;
    std::vector<double> samples;  // resident memory after each eighth of the refreshes
    for (int i = 0; i < refreshes; ++i) {
        // The quizzes' part, not measured: three journals replaced as the quiz replaces them.
        for (int k = 0; k < 3; ++k) {
            const int j = (i * 3 + k) % kJournals;
            const std::string stem = (folder / erudion::JournalStem("PC" + std::to_string(j),
                                                                    erudion::RunIdText(0x1000 + j)))
                                         .string();
            erudion::ReplaceFileAtomically(stem + ".run", stem + ".run.tmp", JournalText(j, i));
        }
        const double cpuStart = ProcessCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto now = std::chrono::system_clock::now();
        const erudion::standings::Board rows = board.Read(now);
        const std::string problem = board.Write(rows, now, false);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count());
        cpu.push_back(ProcessCpuMs() - cpuStart);
        if (!problem.empty() || rows.Rows.size() != kFiles * kLines + kJournals ||
            !rows.Problems.empty()) {
            std::fprintf(stderr, "refresh %d: %zu rows, %zu problems %s\n", i, rows.Rows.size(),
                         rows.Problems.size(), problem.c_str());
            return 1;
        }
        const double resident = ResidentMiB();
        if (i == 9) residentEarly = resident;
        residentPeak = std::max(residentPeak, resident);
        if ((i + 1) % (refreshes / 8 > 0 ? refreshes / 8 : 1) == 0) samples.push_back(resident);
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-26s median %6.2f ms   p99 %6.2f ms   worst %6.2f ms\n", what,
                    ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    };
    std::printf("%d refreshes of %d results files x %d lines + %d journals (%s)\n", refreshes,
                kFiles, kLines, kJournals, folder.c_str());
    report("processor time, refresh", cpu);
    report("wall time, refresh", wall);
    std::printf(
        "resident memory            after 10 refreshes %.2f MiB   at the end %.2f MiB   "
        "peak %.2f MiB\n",
        residentEarly, ResidentMiB(), residentPeak);
    std::printf("resident memory, MiB, after each eighth of the refreshes:");
    for (double mib : samples) std::printf(" %.2f", mib);
    std::printf("\n");
    if (argc <= 3) fs::remove_all(folder);
    return 0;
}
