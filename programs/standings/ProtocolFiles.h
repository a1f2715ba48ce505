#pragma once
// The protocol files (core/formats/RunProtocol.h) beside the results files, as the standings
// and the jury's report read them: "res_<school>.txt" has its runs' records in
// "protocol_<school>.csv" in the same folder. A protocol lies in the pupils' folder like the
// results: a file that does not read is named, a row that is no record is left out, and neither
// stops the reading of the rest.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/formats/ResultLine.h"
#include "core/formats/RunProtocol.h"

namespace erudion::standings {

// "protocol_<school>.csv" beside the results file `results` (a results file's name).
std::filesystem::path ProtocolBeside(const std::filesystem::path& results);

struct ProtocolRead {
    std::vector<ProtocolRow> Records;  // in the file's order; views into Text and Unquoted
    std::string Problem;               // "path: reason" when the file is there and does not read
    size_t Unread = 0;                 // rows that are neither the heading nor a record
    // The file's text, and the fields of its rows with quotes: where the records' texts are
    // (each stays in its place while the reading is moved).
    std::unique_ptr<const std::string> Text;
    std::deque<std::string> Unquoted;
};

// The records of the protocol beside `results`: none, and no problem, where there is none.
ProtocolRead ReadProtocolBeside(const std::filesystem::path& results);

// Each line's record, or nothing: the record of the same registration, stage and time, each
// record taken once, the lines and the records in their orders (a results file's lines, and the
// records of the protocol beside it).
std::vector<const ProtocolRow*> PairWithRecords(const std::vector<const ResultEntry*>& lines,
                                                const std::vector<ProtocolRow>& records);

}  // namespace erudion::standings
