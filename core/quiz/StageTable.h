#pragma once
// The 20 stages in their fixed order: heading, keyword and what CurrentStage becomes when the
// stage is passed, and the default master answer. This is the one readable list of the answers.
// The build turns it into salted digests (KeywordDigests), the tests and the picture generator
// read it; the quiz program itself never includes it, so no answer can be read out of the
// program file. Headings and next values the program derives itself (Stages.h).
//
// Only targets that say they may read it (ERUDION_KEYWORD_TABLE, given by erudion_keyword_table)
// can include it, so the program cannot take it in by mistake.
#ifndef ERUDION_KEYWORD_TABLE
#error \
    "core/quiz/StageTable.h holds the answers in the clear: link erudion_keyword_table to read it"
#endif
#include <array>
#include <string_view>

#include "core/quiz/Stages.h"

namespace erudion {

struct StageRow {
    int stage;                 // 1..20
    std::string_view heading;  // "Этап №k"
    std::string_view keyword;  // UTF-8, compared byte for byte
    std::string_view next;     // CurrentStage after the stage is passed
};

inline constexpr std::array<StageRow, kStageCount> kStageTable{{
    {1, "Этап №1", "графический редактор", "2"},
    {2, "Этап №2", "46", "3"},
    {3, "Этап №3", "холодильник", "4"},
    {4, "Этап №4", "Коморские острова", "5"},
    {5, "Этап №5", "4162", "6"},
    {6, "Этап №6", "планшет", "7"},
    {7, "Этап №7", "вставка", "8"},
    {8, "Этап №8", "4568", "9"},
    {9, "Этап №9", "штанга", "10"},
    {10, "Этап №10", "60", "11"},
    {11, "Этап №11", "4,8,10", "12"},
    {12, "Этап №12", "14", "13"},
    {13, "Этап №13", "драйвер", "14"},
    {14, "Этап №14", "14,11,9,6,5,3,2", "15"},
    {15, "Этап №15", "12659381114132710", "16"},
    {16, "Этап №16", "2458", "17"},
    {17, "Этап №17", "2", "18"},
    {18, "Этап №18", "принтер", "19"},
    {19, "Этап №19", "7", "20"},
    {20, "Этап №20", "notAorBandD->notC", "Эрудион завершен"},
}};

// What every stage accepts besides its keyword, unless the organisers set another.
inline constexpr std::string_view kDefaultMasterAnswer = "r4837v";

// Row of stage k, 1 <= k <= 20.
constexpr const StageRow& StageRowOf(int stage) { return kStageTable.at(stage - 1); }

}  // namespace erudion
