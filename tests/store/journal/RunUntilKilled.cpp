// A run in a program of its own, for tests that look at a run from another process: it starts
// a run in the working directory (`HOST` names the computer; "-" for this computer's own name),
// prints the host name and process id it runs under, reaches stage `STAGE` at 00:12:30, waits
// until that is on disk, and then waits to be killed.
//
//   erudion-test-run-until-killed HOST STAGE
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "store/RunJournal.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string host = std::string(argv[1]) == "-" ? erudion::HostName() : argv[1];
    std::printf("%s %ld\n", host.c_str(), erudion::ProcessId());
    std::fflush(stdout);
    erudion::RunJournal journal(".", host);
    journal.Start({"Петров Илья, Орлова Вера", "8", "27"}, {"1", "00:00:00", "   досрочно"},
                  "00:00:00");
    journal.Update({argv[2], "00:12:30", "   досрочно"}, "00:12:30");
    journal.Flush();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
