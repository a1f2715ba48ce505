#pragma once
// What the results file's tests share on every system: a run to save, the line it gives, a save
// that answers its error code, two writers' lines, and the one question each system answers in
// its own way (is the file still held open?).
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "store/ResultsFile.h"
#include "support/TempDir.h"
#include "sys/IoError.h"

namespace erudion::resultstest {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

inline const RunState kLeftOnStage12{"12", "00:41:07", "   досрочно"};

inline Registration School(std::string school) {
    return {"Петров Илья, Орлова Вера", "8", std::move(school)};
}

// The error code SaveResult fails with, or 0.
inline int Save(const Registration& who, const RunState& run = kLeftOnStage12) {
    try {
        SaveResult(who, run);
        return 0;
    } catch (const IoFailure& e) {
        EXPECT_EQ(e.what(), IoErrorText(e.Code()));
        return e.Code();
    }
}

inline std::string Line(const std::string& utf8) {
    return testsupport::ExpectedCp1251(utf8) + "\r\n";
}

inline const std::string kLine12 =
    Line("Петров Илья, Орлова Вера  8  27  Этап №12  Время:00:41:07   досрочно");

// Two writers saving at once, A and B: the i-th run of writer `id`, a line long enough that a
// mix of two would show.
inline Registration WriterRun(char id, int i) {
    return {std::string(1, id) + " участник " + std::to_string(i), std::string(200, id), "27"};
}

// The file both writers saved `runs` runs each to holds every line whole, and each writer's
// lines in the order they were saved.
inline void ExpectWholeLinesInOrder(const std::string& bytes, int runs) {
    std::map<char, std::vector<int>> numbers;
    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line, '\n')) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        const char id = line[0];
        const std::string head = testsupport::ExpectedCp1251(std::string(1, id) + " участник ");
        const std::string tail =
            "  " + std::string(200, id) +
            testsupport::ExpectedCp1251("  27  Этап №12  Время:00:41:07   досрочно") + "\r";
        ASSERT_EQ(line.compare(0, head.size(), head), 0) << line;
        ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << line;
        numbers[id].push_back(std::stoi(line.substr(head.size())));
    }
    std::vector<int> inOrder(static_cast<size_t>(runs));
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(numbers['A'], inOrder);
    EXPECT_EQ(numbers['B'], inOrder);
}

// Whether the file `name` (in the working directory) is still held open: on POSIX one of this
// process's descriptors is on it; on Windows some handle keeps an exclusive open out. Each
// system's test file defines it.
bool HeldOpen(const std::string& name);

}  // namespace erudion::resultstest
