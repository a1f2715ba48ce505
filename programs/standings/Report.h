#pragma once
// The jury's report after the hour (--report): from the protocol files (core/formats/
// RunProtocol.h) beside the results files of a folder and its subfolders, one self-contained page
// (report.html: no script, no file beside it) and the per-stage table as CSV (report.csv, the
// dialect of standings.csv). Per stage: the teams that reached it and passed it, the median
// (the lower middle one), fastest and slowest time spent on it, wrong answers, master-answer
// passes, with an inline SVG bar chart of the 20 stages; per team, its place as the standings
// rank it and, for the first teams of each school, its timeline (stage against clock); the
// jury's flags. A results line's record is the one paired with it in the protocol beside its file
// (ProtocolFiles.h); runs with a results line and no record (an older version wrote them) are
// ranked as ever and listed «без протокола». The files are read, and the page made, a share at a
// time on the threads of a worker pool.
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/formats/ResultLine.h"
#include "core/formats/RunProtocol.h"
#include "core/quiz/Stages.h"
#include "programs/standings/ProtocolFiles.h"

namespace erudion::standings {

struct StageReport {
    int reached = 0, passed = 0;
    int median = -1, fastest = -1, slowest = -1;  // seconds spent on it; -1 when none passed
    int wrong = 0, master = 0;
};
std::array<StageReport, kStageCount> StageReportOf(const std::vector<const ProtocolRow*>& records);

// A run of the report: the line's place and entry, the record where there is one.
struct ReportRun {
    size_t place = 0;
    const ResultEntry* entry = nullptr;
    const ProtocolRow* record = nullptr;
};

struct ReportData {
    std::vector<ResultEntry> entries;               // the lines read
    std::vector<ProtocolRead> files;                // each results file's protocol
    std::vector<const ProtocolRow*> records;        // into files: file by file, in the scan's order
    std::vector<ReportRun> runs;                    // in the standings' order, into entries
    std::array<StageReport, kStageCount> stages{};  // StageReportOf(records)
};

// The page (UTF-8) and the table (in its code page), each in pieces to be written in their order.
std::vector<std::string> ReportHtml(const ReportData& data);
std::vector<std::string> ReportCsv(const ReportData& data);

// --report: reads `folder` (as the standings read it) and writes the page to `page` and the table
// beside it (report.csv in the page's folder). Problems go to `err`, one line each, after
// `program` and ": "; the exit status of the program (Cli.h).
int RunReport(const std::string& folder, const std::string& page, std::ostream& err);

}  // namespace erudion::standings
