#pragma once
// The run protocol: protocol_<school>.csv beside res_<school>.txt holds one record per run, for
// the jury (what happened inside the hour: when each stage was passed, with which answer, how
// many wrong answers, where the run went on). The file is in the dialect of standings.csv
// (core/formats/Csv.h): Windows-1251, ';', CR LF, the heading row first. This is the one place
// that knows a record's text, written and read back (UTF-8 here; the file adds the code page and
// the row end); store/ResultsFile.h writes it, the standings' report reads it. It reads and
// writes no file.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/Journal.h"
#include "core/quiz/RunState.h"
#include "core/quiz/Stages.h"

namespace erudion {

struct ProtocolRecord {
    std::string run;                 // the run's id (RunHistory::run)
    std::vector<std::string> hosts;  // every PC it went on ("pc": '/' between)
    Registration who;                // names, class, school as the results line has them
    std::string set;                 // the riddle set's name; empty for the built-in one
    std::string started, ended;      // the PC's local time, "YYYY-MM-DD HH:MM:SS"
    // Stage, time and note as in the results line (the note without its leading spaces).
    std::string stage, time, note;
    std::array<std::string, kStageCount> passed{};  // t01..t20: the clock, "" where not passed
    std::vector<int> master;                        // stages passed with the master answer
    std::array<int, kStageCount> wrong{};           // wrong answers per stage
    int away = 0;                                   // times the quiz was left for another program
    int awaySeconds = 0;                            // and the seconds away in all
    std::vector<std::string> resumed;               // each continuation, "HH:MM:SS@pc"
    int extraMinutes = 0;                           // extra minutes given
    bool operator==(const ProtocolRecord&) const = default;
};

inline constexpr std::string_view kProtocolFilePrefix = "protocol_";
inline constexpr std::string_view kProtocolFileExtension = ".csv";
// "protocol_" + school + ".csv": relative, in the working directory.
std::string ProtocolFileName(std::string_view school);

// The heading row and a record's row (UTF-8, without the row end).
std::string ProtocolHeading();
std::string FormatProtocolRecord(const ProtocolRecord& record);
// A row read back (UTF-8, without the row end); nothing when it is not a record's (the heading,
// another number of fields, a number that is none).
std::optional<ProtocolRecord> ParseProtocolRecord(std::string_view row);

// A record read in place, as the jury's report reads a whole folder of them: its texts are views
// into the row, or, for a row with quoted fields, into `unquoted` (the row's fields without
// their quotes, which the record's reader keeps, unchanged, as long as the record); the lists
// stay the row's texts, each read and checked.
struct ProtocolRow {
    std::string_view run;
    std::string_view hosts;  // '/' between
    std::string_view names, klass, school;
    std::string_view set, started, ended, stage, time, note;
    std::array<std::string_view, kStageCount> passed{};
    std::array<int, kStageCount> passedSeconds{};  // each clock's seconds; -1: empty, or no clock
    std::string_view master;  // stages' numbers, ' ' between, each from 1 to kStageCount
    std::array<int, kStageCount> wrong{};
    int away = 0, awaySeconds = 0;
    std::string_view resumed;  // ' ' between
    int extraMinutes = 0;
};
// The same reading as ParseProtocolRecord's; `unquoted` is left empty for a row without quotes.
std::optional<ProtocolRow> ReadProtocolRow(std::string_view row, std::string& unquoted);

// Each stage of a row's master field (checked when it was read), in the row's order.
template <typename Take>
void ForEachMasterStage(const ProtocolRow& row, Take take) {
    int stage = 0;
    for (char c : row.master) {
        if (c == ' ') {
            take(stage);
            stage = 0;
        } else {
            stage = stage * 10 + (c - '0');
        }
    }
    if (!row.master.empty()) take(stage);
}

// Whether the file's text (as it is on disk) holds a record of the run `run`.
bool ProtocolHoldsRun(std::string_view text, std::string_view run);

// The record of the run a journal record tells of, ended at the local time `ended`: its
// registration and state as the line is written from them, its history, `runId` where the
// history has no id (a journal of an older version).
ProtocolRecord ProtocolOf(const JournalRecord& record, std::string ended, std::string_view runId);

}  // namespace erudion
