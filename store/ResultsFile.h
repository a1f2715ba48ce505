#pragma once
// Appends a run's line to its school's results file: checks the file name, encodes the line in
// Windows-1251 with CR LF, and appends it through the system layer (SystemFile.h) so that a
// save leaves either its one whole line, flushed to disk, or the file exactly as it was. Waits
// a moment for a file another writer holds. Throws IoFailure on any failure, after which
// nothing is left open. Knows nothing of screens.
#include <functional>
#include <string>
#include <string_view>

#include "core/formats/ResultLine.h"
#include "core/formats/RunProtocol.h"
#include "core/quiz/RunState.h"
#include "sys/SystemFile.h"

namespace erudion {

// The error code that the school number (as typed) earns as the name of its results file, or 0
// if a save may use it: the one rule of every save and of the registration's start. The number
// as the line carries it (SchoolAsWritten) must hold none of the characters Windows refuses in a
// name (control characters, / \ : " * < > ? |) on every system, so that a results folder
// copied from PC to PC keeps its names; and the whole name "res_<number>.txt" must be one this
// system takes (CheckFileName: on Linux at most 255 bytes, on Windows at most 255 characters
// and within MAX_PATH with its folder).
int CheckSchoolNumber(std::string_view school);

// The school number as the results line carries it, and so as the file is named: through
// Windows-1251 and back, each character the code page lacks a "?" (which no file name takes).
std::string SchoolAsWritten(std::string_view school);

// A school number that can name a results file, made from one that may not (a run journal
// edited by hand, or written on another system): as written, with each character CheckSchoolNumber
// refuses replaced by "_", and cut short at its end while the name is still too long. A number
// a save may use comes back as written.
std::string SavableSchoolNumber(std::string_view school);

void SaveResult(const Registration& who, const RunState& run);
// The same through the given file (tests put one in front of the system's).
void SaveResult(const Registration& who, const RunState& run, SystemFile& file);

// The run's protocol record is saved with its line: under the results file's lock, before the
// line, the record (its registration and state made the line's, the school number as written)
// is added to protocol_<school>.csv, with the heading row when the file is new, unless a record of
// its run is there already (a save repeated after one that failed or was cut short between the
// two). The record is appended as the line is, whole and flushed or not at all, before the line;
// a link or a file of several names under the protocol's name is refused (SystemFile::
// OpenOwnFile), never written through. A record that cannot be written fails the save with its
// error, and no line is written. A school number whose protocol file could not be named here
// (one within a few characters of the longest results file name) gets no record. `beforeLine`
// (tests: FileSteps.h) is asked between the two; its error fails the save as the line's own would,
// with the record written.
void SaveResult(const Registration& who, const RunState& run, const ProtocolRecord& record);
void SaveResult(const Registration& who, const RunState& run, const ProtocolRecord* record,
                SystemFile& file, const std::function<int()>& beforeLine = {});
// A protocol file larger than this is not read, and no record goes into it (kFileTooLarge).
inline constexpr std::uint64_t kMaxProtocolBytes = 64 << 20;

// Appends `bytes` (whole lines) to the named file, the code of the first failure or 0. A file
// whose last line was never finished gets its line end first (a CR LF, or the LF alone after a
// CR that was written without it), so the fragment stays a line of its own and `bytes` stay
// whole; with no `bytes` that is all it does. Another writer holding the file is waited for, a
// little at a time, for up to 2 s before 32 is given up.
int AppendLines(SystemFile& file, const std::string& name, std::string_view bytes);
// The same through the system's file.
int AppendLines(const std::string& name, std::string_view bytes);

}  // namespace erudion
