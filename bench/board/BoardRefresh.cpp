// The live board's refresh, as erudion-standings --live does it every 2 seconds, in two folders:
//   today: 40 results files of 100 lines written today and 40 run journals;
//   years: 300 run journals beside 300 results files of 10,000 lines each from an earlier year
//          (a results folder used year after year), which the board does not open.
//   share: 30 run journals beside 5 results files of 40 lines: thirty PCs in play on a shared
//          folder (bench/share/board.sh runs it on the test bed's Samba share); run only when
//          named.
// Between two refreshes some journals are rewritten as the quizzes rewrite them (an answer, or
// the clock's refresh: every 10 s), so the board reads changing files; the data
// does not grow, so neither should the board's memory. The first refresh is timed apart: it
// reads what later ones find already read.
//   erudion_bench_board [REFRESHES (3600: two hours at one every 2 s)] [PAUSE_MS (0)] [FOLDER]
//                       [today|years (both)|share]
// Prints, for each folder, the processor time of a refresh (all threads of the process; median,
// 99th percentile, worst) and the resident memory after the first refreshes and at the end.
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

struct Scenario {
    const char* Name;
    int Files, Lines, Journals;
    int Rewritten;       // journals rewritten between two refreshes
    int AgeHours;        // how long ago the results files were last written
    bool Named = false;  // run only when named on the command line
};

constexpr Scenario kScenarios[] = {{"today", 40, 100, 40, 3, 0},
                                   {"years", 300, 10000, 300, 60, 24 * 300},
                                   {"share", 5, 40, 30, 3, 0, true}};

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

std::string JournalPath(const fs::path& folder, int j) {
    return (folder / erudion::JournalStem("PC" + std::to_string(j), erudion::RunIdText(0x1000 + j)))
        .string();
}

void MakeFolder(const fs::path& folder, const Scenario& scenario) {
    fs::create_directories(folder);
    const char* notes[] = {"   досрочно", "   Время истекло!", "   прервано"};
    const auto written = fs::file_time_type::clock::now() - std::chrono::hours(scenario.AgeHours);
    for (int f = 0; f < scenario.Files; ++f) {
        const std::string school = std::to_string(100 + f);
        std::string text;
        for (int l = 0; l < scenario.Lines; ++l) {
            const int stage = 1 + (f * 7 + l) % 21;
            const std::string stageText = stage == 21 ? "Эрудион завершен" : std::to_string(stage);
            text += "Участник " + std::to_string(l) + ", Сидорова Анна  " +
                    std::to_string(5 + l % 7) + "  " + school + "  Этап №" + stageText +
                    "  Время:" + erudion::ClockText(600 + (l * 37) % 2900) + notes[l % 3];
            text += "\r\n";
        }
        const fs::path file = folder / ("res_" + school + ".txt");
        std::ofstream(file, std::ios::binary) << erudion::Utf8ToCp1251(text);
        if (scenario.AgeHours > 0) fs::last_write_time(file, written);
    }
    for (int j = 0; j < scenario.Journals; ++j)
        std::ofstream(JournalPath(folder, j) + ".run", std::ios::binary) << JournalText(j, 0);
}

bool Run(const Scenario& scenario, int refreshes, int pauseMs, const fs::path& folder) {
    MakeFolder(folder, scenario);
    erudion::standings::LiveOptions options;
    options.Folder = folder.string();
    options.Open = false;
    erudion::standings::LiveBoard board(options);
    const size_t rows = size_t(scenario.AgeHours > 0 ? 0 : scenario.Files * scenario.Lines) +
                        size_t(scenario.Journals);

    std::vector<double> cpu, reading, wall;
    double firstCpu = 0, residentEarly = 0, residentPeak = 0;
    std::uint64_t firstBytes = 0, laterBytes = 0;
    std::vector<double> samples;  // resident memory after each eighth of the refreshes
    for (int i = 0; i < refreshes; ++i) {
        // The quizzes' part, not measured: journals replaced as the quiz replaces them, a new
        // file renamed over the old one (without the quiz's flush to disk, which would cost
        // the bench minutes and the board nothing).
        for (int k = 0; k < scenario.Rewritten; ++k) {
            const int j = (i * scenario.Rewritten + k) % scenario.Journals;
            const std::string stem = JournalPath(folder, j);
            std::ofstream(stem + ".run.tmp", std::ios::binary) << JournalText(j, i);
            fs::rename(stem + ".run.tmp", stem + ".run");
        }
        const double cpuStart = ProcessCpuMs();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto now = std::chrono::system_clock::now();
        const erudion::standings::Board made = board.Read(now);
        const double readCpu = ProcessCpuMs() - cpuStart;
        const std::string problem = board.Write(made, now, false);
        const double wallMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
                .count();
        const double cpuMs = ProcessCpuMs() - cpuStart;
        if (i == 0) {
            firstCpu = cpuMs;
            firstBytes = board.LastRead().BytesRead;
        } else {
            wall.push_back(wallMs);
            cpu.push_back(cpuMs);
            reading.push_back(readCpu);
            laterBytes += board.LastRead().BytesRead;
        }
        if (!problem.empty() || made.Rows.size() != rows || !made.Problems.empty()) {
            std::fprintf(stderr, "%s, refresh %d: %zu rows, %zu problems %s\n", scenario.Name, i,
                         made.Rows.size(), made.Problems.size(), problem.c_str());
            return false;
        }
        const double resident = ResidentMiB();
        if (i == 9) residentEarly = resident;
        residentPeak = std::max(residentPeak, resident);
        if ((i + 1) % (refreshes / 8 > 0 ? refreshes / 8 : 1) == 0) samples.push_back(resident);
        if (pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    auto report = [](const char* what, std::vector<double> ms) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        std::printf("  %-24s median %6.2f ms   p99 %6.2f ms   worst %6.2f ms\n", what,
                    ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
    };
    std::fflush(stdout);
    std::printf("%s: %d refreshes of %d results files x %d lines%s + %d journals (%s)\n",
                scenario.Name, refreshes, scenario.Files, scenario.Lines,
                scenario.AgeHours > 0 ? " of an earlier year" : "", scenario.Journals,
                folder.c_str());
    std::printf("  first refresh            processor %.2f ms, %llu bytes of results read\n",
                firstCpu, static_cast<unsigned long long>(firstBytes));
    report("processor time, later", cpu);
    report("  of it reading the folder", reading);
    report("wall time, later", wall);
    std::printf("  results bytes read by all later refreshes: %llu\n",
                static_cast<unsigned long long>(laterBytes));
    std::printf(
        "  resident memory          after 10 refreshes %.2f MiB   at the end %.2f MiB   "
        "peak %.2f MiB\n",
        residentEarly, ResidentMiB(), residentPeak);
    std::printf("  resident memory, MiB, after each eighth of the refreshes:");
    for (double mib : samples) std::printf(" %.2f", mib);
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int refreshes = argc > 1 ? std::stoi(argv[1]) : 3600;
    const int pauseMs = argc > 2 ? std::stoi(argv[2]) : 0;
    const bool kept = argc > 3 && std::string(argv[3]) != "-";  // "-": a temporary folder
    const fs::path base =
        kept ? fs::path(argv[3])
             : fs::temp_directory_path() / ("board-bench-" + std::to_string(getpid()));
    const std::string only = argc > 4 ? argv[4] : "";
    bool ok = true;
    for (const Scenario& scenario : kScenarios) {
        if (only.empty() ? scenario.Named : only != scenario.Name) continue;
        ok = ok && Run(scenario, refreshes, pauseMs, base / scenario.Name);
        if (!kept) fs::remove_all(base / scenario.Name);
    }
    if (!kept) fs::remove_all(base);
    return ok ? 0 : 1;
}
