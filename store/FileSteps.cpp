/*
 * Puts a checkpoint in front of file operations: a wrapper describes the operation to Take, which
 * asks the watcher if there is one, and then either forwards to the function of the same name in
 * the outer namespace or reports a refusal in that function's own way. The forwarding calls are
 * qualified with erudion:: because an unqualified name would find the wrapper itself and recurse.
 */
#include "store/FileSteps.h"

#include <atomic>
#include <memory>

#include "core/formats/ResultLine.h"
#include "store/ResultsFile.h"
#include "sys/IoError.h"

namespace erudion::step {

namespace {

// Set only while no step is under way, and read by every step: a pointer that is null in the
// programs costs one load.
std::atomic<const Watcher*> watcher{nullptr};
// Owns what `watcher` points to; steps go through the atomic pointer alone.
std::unique_ptr<const Watcher> owned;

bool Take(std::string_view what, const std::string& path, bool changes,
          const std::string& other = {}) {
    // Acquire pairs with the release in Watch: a step that sees the pointer also sees the complete
    // function behind it.
    const Watcher* w = watcher.load(std::memory_order_acquire);
    return w == nullptr || (*w)(Step{what, path, other, changes});
}

}  // namespace

void Watch(Watcher w) {
    std::unique_ptr<const Watcher> next =
        w ? std::make_unique<const Watcher>(std::move(w)) : nullptr;
    // The pointer is switched before the next line destroys the old watcher, so it is not left
    // dangling in between. A step already inside the old watcher is not waited for.
    watcher.store(next.get(), std::memory_order_release);
    owned = std::move(next);
}

int ReadSmallFile(const std::string& path, std::uint64_t maxBytes, std::string* bytes) {
    if (!Take("ReadSmallFile", path, false)) return kAccessDenied;
    return erudion::ReadSmallFile(path, maxBytes, bytes);
}

int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes) {
    if (!Take("ReadFileFrom", path, false)) return kAccessDenied;
    return erudion::ReadFileFrom(path, offset, bytes);
}

int FileSize(const std::string& path, std::uint64_t* size) {
    if (!Take("FileSize", path, false)) return kAccessDenied;
    return erudion::FileSize(path, size);
}

bool FileExists(const std::string& path) {
    // A refused step looks like an absent file, and the disk is not asked.
    return Take("FileExists", path, false) && erudion::FileExists(path);
}

std::vector<std::string> ListFolder(const std::string& folder) {
    if (!Take("ListFolder", folder, false)) return {};
    return erudion::ListFolder(folder);
}

int ReplaceFileAtomically(const std::string& path, const std::string& temp,
                          std::string_view bytes) {
    if (!Take("ReplaceFileAtomically", path, true, temp)) return kAccessDenied;
    return erudion::ReplaceFileAtomically(path, temp, bytes);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    // The step carries the new name in `path` and the old one in `other`.
    if (!Take("RenameNoReplace", to, true, from)) return kAccessDenied;
    return erudion::RenameNoReplace(from, to);
}

int RemoveFile(const std::string& path) {
    if (!Take("RemoveFile", path, true)) return kAccessDenied;
    return erudion::RemoveFile(path);
}

int LockFile(const std::string& path, FileLock* lock) {
    if (!Take("LockFile", path, true)) return kAccessDenied;
    return erudion::LockFile(path, lock);
}

int CreateLockedFile(const std::string& path, FileLock* lock) {
    if (!Take("CreateLockedFile", path, true)) return kAccessDenied;
    return erudion::CreateLockedFile(path, lock);
}

void UnlockFile(FileLock* lock, bool remove) {
    if (!lock->Held()) return;
    // Asked even when `remove` is false, so that the watcher hears of the release of any held
    // lock; its answer decides only whether the file may go.
    const bool taken = Take("UnlockFile", lock->path, true);
    erudion::UnlockFile(lock, remove && taken);
}

void SaveResult(const Registration& who, const RunState& run, const ProtocolRecord* record) {
    const std::string results = ResultsFileName(who.School);
    if (!Take("SaveResult", results, true)) throw IoFailure(kAccessDenied);
    if (!record) return erudion::SaveResult(who, run);
    // With a record the watcher is asked twice about the same results file: above, before anything
    // is written, and in this callback, where 0 lets the line's append go ahead and an error code
    // stops it.
    erudion::SaveResult(who, run, record, *NewSystemFile(),
                        [&] { return Take("AppendLine", results, true) ? 0 : kAccessDenied; });
}

int AppendLines(const std::string& name, std::string_view bytes) {
    // Empty bytes are a step too: recovery passes them to give an unfinished last line its end.
    if (!Take("AppendLines", name, true)) return kAccessDenied;
    return erudion::AppendLines(name, bytes);
}

}  // namespace erudion::step
