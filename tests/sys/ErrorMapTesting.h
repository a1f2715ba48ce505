#pragma once
// The one error map's table, as both systems' tests state it: a named case, the system's error
// number and the program's code it must give, both as a number and as the thread's last error.
// Each system's test file (SystemPosixTest.cpp, SystemWin32Test.cpp) gives its own rows and
// sets the last error its system's way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sys/ErrorMap.h"

namespace erudion::errormaptest {

struct Mapped {
    const char* name;
    unsigned long error;
    int code;
};

inline std::ostream& operator<<(std::ostream& out, const Mapped& m) { return out << m.name; }

inline std::string CaseName(const testing::TestParamInfo<Mapped>& info) { return info.param.name; }

// Makes `error` the calling thread's last error (errno; SetLastError).
void SetLastSystemError(unsigned long error);

class ErrorMap : public testing::TestWithParam<Mapped> {};

TEST_P(ErrorMap, GivesTheProgramsCode) {
    EXPECT_EQ(CodeOfSystemError(GetParam().error), GetParam().code);
    SetLastSystemError(GetParam().error);
    EXPECT_EQ(CodeOfLastError(), GetParam().code);
}

}  // namespace erudion::errormaptest
