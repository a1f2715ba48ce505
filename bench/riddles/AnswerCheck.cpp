// One answer check against a riddle set, at the count `erudion-riddles make` chooses on this PC
// (programs/riddles/SetIterations.h: the one that takes about 20 ms here, within its bounds) or
// at the count given: the quiz does it at every «Далее» on a set's stage, so it must stay well
// under 50 ms. Then the quiz's own check of a stage with five answers under all three answer
// rules, right and wrong answers in turn: one derivation too, since the stage's answers share
// its salt.
//   erudion_bench_riddle_check [ITERATIONS] [CHECKS]
// Prints the count make chooses here, the processor time of each check's fastest, median and
// slowest, and the count that would take 20 ms of it; fails when a median is 50 ms or more.
#include "core/quiz/AnswerCheck.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/quiz/AnswerRules.h"
#include "core/quiz/SlowDigest.h"
#include "programs/riddles/SetIterations.h"

namespace {

// Processor time of this thread: other programs on a shared machine do not count.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The median of `checks` runs of `check(i)`, with the fastest and slowest printed after `what`.
template <typename Check>
double Median(const char* what, int checks, const Check& check) {
    std::vector<double> ms;
    int passed = 0;
    for (int i = 0; i < checks; ++i) {
        const double start = ThreadMs();
        passed += check(i);
        ms.push_back(ThreadMs() - start);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%s, %d checks (%d passed): fastest %.2f ms, median %.2f ms, slowest %.2f ms\n",
                what, checks, passed, ms.front(), median, ms.back());
    return median;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace erudion;
    const riddles::SetIterations chosen = riddles::ChooseSetIterations();
    std::printf(
        "make chooses %u iterations here (%.1f ms a check by its measure; bounds %u to %u)\n",
        chosen.iterations, chosen.checkMs, riddles::kMinSetIterations, riddles::kMaxSetIterations);
    const std::uint32_t iterations =
        argc > 1 ? std::uint32_t(std::strtoul(argv[1], nullptr, 10)) : chosen.iterations;
    const int checks = argc > 2 ? std::atoi(argv[2]) : 50;
    std::printf("%u iterations\n", iterations);
    const SlowDigest digest = MakeSlowDigest("подсолнух", iterations);
    const double one = Median("one digest", checks, [&](int i) {
        return SlowDigestMatches(digest, i % 2 ? "подсолнух" : "ромашка");
    });
    std::printf("about 20 ms here: %.0f iterations\n", iterations * 20.0 / one);

    // Stage 1 with five answers, as erudion-riddles make writes them, the others with one.
    const AnswerRules rules{.anyCase = true, .yo = true, .spaces = true};
    const char* answers[] = {"Толстой", "Лев Толстой", "Л. Н. Толстой", "Лев Николаевич Толстой",
                             "граф Толстой"};
    std::array<SlowDigest, kStageCount> keywords;
    std::array<std::vector<SlowDigestBytes>, kStageCount> more;
    for (int k = 2; k <= kStageCount; ++k)
        keywords[k - 1] = MakeSlowDigest("слово " + std::to_string(k), iterations);
    keywords[0] = MakeSlowDigest(ApplyAnswerRules(rules, answers[0]), iterations);
    for (int k = 1; k < 5; ++k)
        more[0].push_back(
            SlowDigestWithSalt(ApplyAnswerRules(rules, answers[k]), keywords[0].salt, iterations)
                .digest);
    AnswerCheck check = AnswerCheck::BuiltInDefault();
    check.UseKeywords(keywords);
    check.UseAnswerRules(rules, more);
    const double five = Median("a stage of 5 answers, 3 rules", checks, [&](int i) {
        return check.Accepts(1, i % 2 ? "  ЛЕВ НИКОЛАЕВИЧ  толстой" : "Пётр Первый");
    });
    return one < 50.0 && five < 50.0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
