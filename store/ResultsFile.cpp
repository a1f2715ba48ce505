#include "store/ResultsFile.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "core/formats/Csv.h"
#include "sys/Cp1251.h"
#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

using Clock = std::chrono::steady_clock;

// Two PCs saving to a shared folder at the same instant (the hour ends for every team at about
// the same time) each hold the file for a few milliseconds: a short wait lets both through
// instead of making one participant press "Выход" again. A file held longer is still refused.
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr int kRetryMinMs = 5;
constexpr int kRetrySpreadMs = 20;

// What no results file's name holds on any system: the characters Windows refuses in a name.
// (Linux itself refuses only '/' and NUL, but the folder may go to a Windows PC.)
bool RefusedInName(unsigned char c) {
    return c < 32 ||
           std::string_view("/\\:\"*<>?|").find(static_cast<char>(c)) != std::string_view::npos;
}

int CheckWritten(std::string_view written) {
    if (std::any_of(written.begin(), written.end(), RefusedInName)) return kInvalidFilename;
    return CheckFileName(ResultsFileName(written));
}

// Opens the file and takes its lock, trying again while another writer holds it. The pauses
// are jittered so that writers that collided once do not collide again in step.
int OpenLocked(SystemFile& file, const std::string& name) {
    Clock::time_point giveUp{};
    std::minstd_rand jitter;
    for (;;) {
        int failure = file.Open(name);
        if (failure == 0) failure = file.TryLock();
        if (failure == 0) return 0;
        file.Close();
        if (failure != kSharingViolation) return failure;
        const Clock::time_point now = Clock::now();
        if (giveUp == Clock::time_point{}) {
            giveUp = now + kLockPatience;
            jitter.seed(static_cast<unsigned>(now.time_since_epoch().count()));
        }
        if (now >= giveUp) return failure;
        const auto pause = std::chrono::milliseconds(kRetryMinMs + jitter() % kRetrySpreadMs);
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
    }
}

// Under the lock: the length before writing is where a failed save cuts the file back to, so
// a retry finds neither a fragment nor, after a failed flush, a line it would write twice.
int AppendLocked(SystemFile& file, std::string_view bytes) {
    std::uint64_t size = 0;
    if (int failure = file.Size(size)) return failure;
    std::string mended;
    if (size > 0) {
        std::string last;
        int failure = file.ReadLastTwo(size, last);
        // A file that may only be appended to cannot be looked at: appended to as it is.
        if (failure == kAccessDenied)
            last = kLineEnd;
        else if (failure != 0)
            return failure;
        // A CR alone at the end is a line end cut short after its first byte.
        if (last != kLineEnd)
            bytes = mended.append(last.ends_with('\r') ? "\n" : kLineEnd).append(bytes);
    }
    int failure = file.WriteAll(bytes);
    if (failure == 0) failure = file.Flush();
    if (failure != 0) file.Truncate(size);
    return failure;
}

// Under the results file's lock: the record appended to its school's protocol file, unless the
// run has one there. The file is opened as one whose name may have been planted (OpenOwnFile),
// then appended to as a results file is: whole, flushed, or cut back to what it was.
int SaveRecordLocked(const std::string& school, const Registration& who, const RunState& run,
                     ProtocolRecord record) {
    const std::string name = ProtocolFileName(school);
    // A number that only just names its results file may make a protocol's name too long: the
    // line is what counts, and such a school's runs go without a record.
    if (CheckFileName(name) != 0) return 0;
    const std::unique_ptr<SystemFile> file = NewSystemFile();
    int failure = file->OpenOwnFile(name);
    std::uint64_t size = 0;
    if (failure == 0) failure = file->Size(size);
    // The records are looked through before the protocol's own lock is taken: that read opens
    // the file a second time, and on an SMB share a lock binds every open but its own (the
    // server refuses the read, "access denied"). Every save of the school holds the results
    // file's lock, so the protocol stays as it is read until this save appends to it.
    std::string text;
    if (failure == 0 && size > 0) {
        failure = ReadSmallFile(name, kMaxProtocolBytes, &text);
        if (failure == 0 && ProtocolHoldsRun(text, record.run)) {
            file->Close();
            return 0;
        }
    }
    if (failure == 0) failure = file->TryLock();
    if (failure != 0) {
        file->Close();
        return failure;
    }
    record.who = {who.Names, who.Class, school};
    JournalRecord line;
    line.who = record.who;
    line.run = run;
    const ProtocolRecord fromLine = ProtocolOf(line, {}, {});
    record.stage = fromLine.stage;
    record.time = fromLine.time;
    record.note = fromLine.note;
    std::string bytes;
    if (size == 0) bytes = Utf8ToCp1251(ProtocolHeading()).append(kCsvRowEnd);
    bytes.append(Utf8ToCp1251(FormatProtocolRecord(record))).append(kCsvRowEnd);
    failure = AppendLocked(*file, bytes);
    file->Close();
    return failure;
}

}  // namespace

int CheckSchoolNumber(std::string_view school) { return CheckWritten(SchoolAsWritten(school)); }

std::string SchoolAsWritten(std::string_view school) {
    // Plain ASCII comes back unchanged: no conversion on the usual school number.
    if (std::all_of(school.begin(), school.end(), [](unsigned char c) { return c < 0x80; }))
        return std::string(school);
    return Cp1251ToUtf8(Utf8ToCp1251(school));
}

std::string SavableSchoolNumber(std::string_view school) {
    std::string number = SchoolAsWritten(school);
    std::replace_if(number.begin(), number.end(), RefusedInName, '_');
    // Whole characters off the end, while there are any: "res_.txt" is a name wherever a
    // results file can be saved at all.
    auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (!number.empty() && CheckWritten(number) != 0) {
        while (!number.empty() && continuation(number.back())) number.pop_back();
        if (!number.empty()) number.pop_back();
    }
    return number;
}

int AppendLines(SystemFile& file, const std::string& name, std::string_view bytes) {
    int failure = OpenLocked(file, name);
    if (failure != 0) return failure;
    failure = AppendLocked(file, bytes);
    // After a successful flush the line is whole on the disk; a failing close changes nothing
    // there, and reporting it would make the participant write the line a second time.
    file.Close();
    return failure;
}

int AppendLines(const std::string& name, std::string_view bytes) {
    return AppendLines(*NewSystemFile(), name, bytes);
}

void SaveResult(const Registration& who, const RunState& run, const ProtocolRecord* record,
                SystemFile& file, const std::function<int()>& beforeLine) {
    const std::string school = SchoolAsWritten(who.School);
    int failure = CheckWritten(school);
    if (failure == 0) {
        std::string bytes = Utf8ToCp1251(FormatResultLine(who, run));
        bytes.append(kLineEnd);
        failure = OpenLocked(file, ResultsFileName(school));
        if (failure == 0 && record) failure = SaveRecordLocked(school, who, run, *record);
        if (failure == 0 && beforeLine) failure = beforeLine();
        if (failure == 0) failure = AppendLocked(file, bytes);
        // As in AppendLines: after a successful flush a failing close loses nothing.
        file.Close();
    }
    if (failure != 0) throw IoFailure(failure);
}

void SaveResult(const Registration& who, const RunState& run, SystemFile& file) {
    SaveResult(who, run, nullptr, file);
}

void SaveResult(const Registration& who, const RunState& run) {
    SaveResult(who, run, *NewSystemFile());
}

void SaveResult(const Registration& who, const RunState& run, const ProtocolRecord& record) {
    SaveResult(who, run, &record, *NewSystemFile());
}

}  // namespace erudion
