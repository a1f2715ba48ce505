// One answer check against a riddle set (a PBKDF2 digest of the count erudion-riddles writes):
// the quiz does it at every «Далее» on a set's stage, so it must stay well under 50 ms; and the
// count is chosen so that it takes about 20 ms, which makes guessing against riddles.txt slow.
//   erudion_bench_riddle_check [ITERATIONS] [CHECKS]
// Prints the processor time of each check's fastest, median and slowest, and the count that
// would take 20 ms here.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/quiz/SlowDigest.h"
#include "programs/riddles/Cli.h"

namespace {

// Processor time of this thread: other programs on a shared machine do not count.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t iterations = argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 10))
                                              : erudion::riddles::kSetIterations;
    const int checks = argc > 2 ? std::atoi(argv[2]) : 50;
    const erudion::SlowDigest digest = erudion::MakeSlowDigest("подсолнух", iterations);
    std::vector<double> ms;
    int passed = 0;
    for (int i = 0; i < checks; ++i) {
        const double start = ThreadMs();
        passed += erudion::SlowDigestMatches(digest, i % 2 ? "подсолнух" : "ромашка");
        ms.push_back(ThreadMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf(
        "%u iterations, %d checks (%d passed): fastest %.2f ms, median %.2f ms, "
        "slowest %.2f ms\n",
        iterations, checks, passed, ms.front(), median, ms.back());
    std::printf("about 20 ms here: %.0f iterations\n", iterations * 20.0 / median);
    return median < 50.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
