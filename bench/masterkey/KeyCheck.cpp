// What the master answer's key file costs: one check of a typed text against its digest (what
// every wrong answer on a stage pays, and the organiser's key), and reading the file at start.
// Prints the median and the worst of a few rounds, in milliseconds. Built for Linux (libcrypto)
// and for Windows (BCrypt; run it under Wine or on Windows itself).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <variant>
#include <vector>

#include "core/quiz/AnswerCheck.h"
#include "store/MasterKeyFile.h"

using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <class F>
void Time(const char* what, int rounds, F f) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        ms.push_back(Since(start));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %8.2f ms   worst %8.2f ms   (%d rounds)\n", what, ms[ms.size() / 2],
                ms.back(), rounds);
}

}  // namespace

int main() {
    using namespace erudion;
    const SlowDigest digest = MakeSlowDigest("сова", kMasterKeyIterations);
    const AnswerCheck check(digest);
    bool sink = false;
    std::printf("PBKDF2-HMAC-SHA256, %u iterations\n", unsigned(kMasterKeyIterations));
    Time("wrong answer on a stage", 9, [&] { sink ^= check.Accepts(5, "филин"); });
    Time("the master answer on a stage", 9, [&] { sink ^= check.Accepts(5, "сова"); });
    Time("right keyword (no slow check)", 9, [&] { sink ^= check.Accepts(2, "46"); });

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "erudion-bench-masterkey";
    std::filesystem::create_directories(folder);
    const std::string where = folder.string();
    WriteMasterKeyFile(where, digest);
    Time("reading the key file at start", 9, [&] {
        sink ^= std::holds_alternative<AnswerCheck>(ChooseMasterAnswer(std::nullopt, where));
    });
    Time("writing it (new salt and digest)", 5,
         [&] { WriteMasterKeyFile(where, MakeSlowDigest("сова", kMasterKeyIterations)); });
    std::filesystem::remove_all(folder);
    return sink ? 0 : 0;
}
