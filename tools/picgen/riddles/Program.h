#pragma once
// Stage 10: a short program that prints a sequence. The picture lists the program and its
// output with some members covered and one asked for.
#include <array>
#include <string_view>

namespace erudion::riddles {

struct Operand {
    char var;   // 0 for a constant
    int value;  // the constant
};

struct Statement {
    enum class Kind { Write, Assign } kind;
    char target;  // Assign only
    Operand lhs;  // Write prints lhs
    char op;      // '+', '-', '*'; 0 when the right side is lhs alone
    Operand rhs;
};

struct Program {
    std::array<std::pair<char, int>, 2> init;
    char loop_var;
    int from;
    int to;
    std::array<Statement, 3> body;
};

inline constexpr Program kProgram{
    {{{'a', 5}, {'d', 7}}},
    'i',
    1,
    7,
    {{
        {Statement::Kind::Write, 0, {'a', 0}, 0, {0, 0}},
        {Statement::Kind::Assign, 'a', {'a', 0}, '+', {'d', 0}},
        {Statement::Kind::Assign, 'd', {'d', 0}, '+', {0, 2}},
    }},
};

// The output line as shown: a number, "" for a covered member, "?" for the one asked for.
inline constexpr std::array<std::string_view, 7> kShownOutput{{"5", "12", "21", "", "", "?", "77"}};

}  // namespace erudion::riddles
