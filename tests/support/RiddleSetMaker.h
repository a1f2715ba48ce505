#pragma once
// Riddle sets made by the tests themselves: riddles.txt written as the riddle tool writes it
// (FormatRiddleSet, a salted slow digest per keyword), with few iterations so that a check costs
// microseconds instead of the 20 ms of a real set, and the pictures' bytes as the test gives them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/formats/RiddleSet.h"
#include "core/quiz/SlowDigest.h"
#include "support/TempDir.h"

namespace testsupport {

inline constexpr std::uint32_t kTestSetIterations = 1000;

// The keyword of stage k in a test's set: Cyrillic, with a space, none of them a built-in one.
inline std::string SetKeyword(int stage) { return "сова " + std::to_string(stage * 7); }

// With answer rules, each keyword's digest is made of it with the rules applied, as the riddle
// tool makes it.
inline std::string MakeRiddleSetText(const std::string& name,
                                     const erudion::AnswerRules& rules = {}) {
    erudion::RiddleSetText set;
    set.name = name;
    set.rules = rules;
    for (int k = 1; k <= erudion::kStageCount; ++k) {
        set.keywords[k - 1] = erudion::MakeSlowDigest(
            erudion::ApplyAnswerRules(rules, SetKeyword(k)), kTestSetIterations);
        if (rules.Any())
            set.ruleChecks[k - 1] =
                erudion::MakeRuleChecks(rules, {SetKeyword(k)}, kTestSetIterations);
    }
    return erudion::FormatRiddleSet(set);
}

// A whole set in `folder` (created): riddles.txt named `name` (with `rules`), and stageNN.jpg
// holding picture(k) for each stage.
inline void MakeRiddleSet(const std::filesystem::path& folder, const std::string& name,
                          const std::function<std::string(int)>& picture,
                          const erudion::AnswerRules& rules = {}) {
    std::filesystem::create_directories(folder);
    WriteBytes(folder / "riddles.txt", MakeRiddleSetText(name, rules));
    for (int k = 1; k <= erudion::kStageCount; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "stage%02d.jpg", k);
        WriteBytes(folder / file, picture(k));
    }
}

}  // namespace testsupport
