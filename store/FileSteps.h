#pragma once
// The steps the run journal's writer, take-over and recovery take on the results folder's files,
// each one call of Files.h (or the results file's append) under the same name and signature.
// A watcher, when one is set, is told of every step before it is taken and may say that it is
// not taken: then the step has no effect on disk and fails (kAccessDenied, false, nothing read),
// except that a lock is still let go of (without removing its file), as a program's end does.
// No watcher is set in the programs; a test sets one to run several programs' steps in an order
// of its choosing, and to end a program between any two of them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/RunProtocol.h"
#include "core/quiz/RunState.h"
#include "sys/Files.h"

namespace erudion::step {

struct Step {
    std::string_view what;  // the call's name: "RemoveFile", "RenameNoReplace", ...
    std::string path;       // the name it reads or changes
    std::string other;      // a second name it changes (a rename's target, a temporary file)
    bool changes = false;   // whether it changes anything (else it only reads)
};
// True: the step is taken. Called on whichever thread takes it.
using Watcher = std::function<bool(const Step&)>;
// Sets the watcher (empty: none); not while a step may be under way.
void Watch(Watcher watcher);

int ReadSmallFile(const std::string& path, std::uint64_t maxBytes, std::string* bytes);
int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes);
int FileSize(const std::string& path, std::uint64_t* size);
bool FileExists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& folder);
int ReplaceFileAtomically(const std::string& path, const std::string& temp, std::string_view bytes);
int RenameNoReplace(const std::string& from, const std::string& to);
int RemoveFile(const std::string& path);
int LockFile(const std::string& path, FileLock* lock);
int CreateLockedFile(const std::string& path, FileLock* lock);
void UnlockFile(FileLock* lock, bool remove);
// The results file's append (store/ResultsFile.h): throws IoFailure as SaveResult does. With a
// protocol record, the line's append after the record is a step of its own ("AppendLine"), so
// that a program can be ended between the two.
void SaveResult(const Registration& who, const RunState& run,
                const ProtocolRecord* record = nullptr);
int AppendLines(const std::string& name, std::string_view bytes);

}  // namespace erudion::step
