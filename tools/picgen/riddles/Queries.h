#pragma once
// Stage 12: a table of pupils with height and weight, and queries over it. The picture gives
// the record counts of some queries; the count of the last one is asked for.
#include <string>
#include <vector>

namespace erudion::riddles {

struct Pupil {
    std::string surname;
    int height_cm;
    int weight_kg;
};

enum class Field { Height, Weight };
enum class Cmp { Greater, LessOrEqual };

struct Condition {
    Field field;
    Cmp cmp;
    int value;
};

struct Query {
    std::vector<Condition> conditions;
    bool joined_by_and;  // AND or OR between the conditions
    bool asked;          // the one whose count is asked for
};

const std::vector<Pupil>& PupilTable();
const std::vector<Query>& Queries();

// The count printed next to a query.
int CountMatching(const Query& query);
// The query's text as printed, e.g. "Рост > 170 ИЛИ Вес > 65".
std::string QueryText(const Query& query);

}  // namespace erudion::riddles
