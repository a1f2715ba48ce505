#pragma once
// Files in the results folder, for the run journal (store/RunJournal.cpp, store/Recovery.cpp),
// the master-key file and the standings tool (its reading, its board): who we are (host), random
// run identifiers, an exclusive lock on a file that is refused at once when another process holds
// it, a file replaced atomically (temporary file, flush, rename, flush of the folder), the
// rename over an existing name, and the few plain reads, times and removals the start-up
// recovery and the standings tool need. Failures come back as error codes (IoError.h) through the
// one map of sys/ (ErrorMap.h), the same the results file (SystemFile.h) uses. One file per system:
// FilesPosix.cpp, FilesWin32.cpp. It knows no file format and no results-file policy.
//
// Every open of a run file is one that cannot wait (O_NONBLOCK on POSIX: a FIFO with no other
// end would otherwise stop the program inside open()) and keeps only a regular file: a folder,
// a pipe, a socket or a device under a run file's name is refused with kAccessDenied, as the
// results file refuses it.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys/FileIdentity.h"

namespace erudion {

// This computer's name as the system reports it ("" if it has none).
std::string HostName();
// This process's id.
long ProcessId();
// A number from the system's random source (getrandom; BCryptGenRandom on Windows).
std::uint64_t RandomNumber();
// The working directory, as an absolute path in UTF-8 ("" if it cannot be told).
std::string WorkingFolder();
// Makes `folder` the working directory; 0 or the error code.
int ChangeWorkingFolder(const std::string& folder);

// A lock held on a file, released by UnlockFile or by the process's end (however it ends).
struct FileLock {
    std::intptr_t handle = -1;
    std::string path;
    bool Held() const { return handle != -1; }
};

// Opens (creating it if needed) and locks `path` exclusively without waiting: 0 and the lock,
// kSharingViolation while another process (or another open in this one) holds it, or the error
// (a file system that takes no locks answers its own, EIO on some shares).
int LockFile(const std::string& path, FileLock* lock);
// The same for a name that must be new: creates `path` exclusively (O_EXCL, CREATE_NEW) and
// locks it. kAccessDenied when anything has that name already. A file it created and could not
// lock is removed again.
int CreateLockedFile(const std::string& path, FileLock* lock);
// Releases and closes the lock; with `remove`, first removes the file's name while the lock is
// still held, so no other process can lock a name that is about to vanish.
void UnlockFile(FileLock* lock, bool remove);

// Replaces `path` with `bytes` so that a reader, or the next start after a power cut, finds
// either the old content or the new one, never a mixture: the bytes go to `temp`, are flushed to
// disk, and `temp` is renamed over `path`; then the folder is flushed so the rename lasts. For a
// temporary name others read (the journal's, which recovery looks at): whatever has the name
// `temp` is removed first and `temp` is created exclusively, never through a link, as
// WriteWholeFile creates its own. When
// the bytes are on disk but the rename is refused (on Windows, while another program has `path`
// open), `temp` stays, whole: it holds the newer content.
int ReplaceFileAtomically(const std::string& path, const std::string& temp, std::string_view bytes);

// Writes the whole file `path`: what `content` hands to `put` (each call 0, or the code that
// stops the writing) goes to a new file beside `path` with a random name, created exclusively and
// never through a link (O_CREAT|O_EXCL|O_NOFOLLOW without waiting; CREATE_NEW with the
// reparse-point flag), flushed to disk and renamed over `path`. Whatever has the name `path` (a
// link, a hard link to another file, a FIFO) is replaced, never written through; no existing file
// is opened to be emptied. On a failure the temporary file is removed and `path` is as it was.
// A character device at `path` (/dev/null, /dev/full: only the system's administrator makes one)
// is written into as it is. 0, or the code of the step that failed.
using FileContent = std::function<int(const std::function<int(std::string_view)>& put)>;
int WriteWholeFile(const std::string& path, const FileContent& content);
int WriteWholeFile(const std::string& path, std::string_view bytes);

// The readers below answer kFileNotFound for a name that is not there, whatever the open
// answered (some shares refuse the open of a missing name with EACCES).
// The whole file from byte `offset` on. kFileNotFound when it does not exist.
int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes);
// The whole file, read a piece at a time into `piece` (not empty), each piece handed to `take`
// as it comes: a file of any size costs one piece of memory. kFileNotFound when it does not
// exist; a failure may come after some pieces were handed over.
int ReadFileInPieces(const std::string& path, std::span<char> piece,
                     const std::function<void(std::string_view)>& take);
// What a reading from an offset found the file to be once it had it open.
struct OpenedFile {
    FileIdentity Identity;
    std::uint64_t Size = 0;
};
// The file from the byte `from` answers for the file opened on, read as ReadFileInPieces reads:
// the identity and size are those of the very file that is then read, so a reader that follows
// a growing file tells a file put in its place since the last reading (another identity, or
// fewer bytes than were read before) from the one it was reading.
int ReadFileInPiecesFrom(const std::string& path,
                         const std::function<std::uint64_t(const OpenedFile&)>& from,
                         std::span<char> piece, const std::function<void(std::string_view)>& take);
// ERROR_FILE_TOO_LARGE, in the same numbering: a file larger than its reader takes.
inline constexpr int kFileTooLarge = 223;
// The whole file, when it has at most `maxBytes`; kFileTooLarge, with nothing read, when it has
// more (its size is looked at first: a file of gigabytes costs no memory and no time).
// With `seconds` (and `nanoseconds`), also when the very file read was last written, as
// FileModifiedTime tells it: a reader that judges a file by its age gets the age of the bytes
// it has, even when the file was replaced just before or after.
int ReadSmallFile(const std::string& path, std::uint64_t maxBytes, std::string* bytes,
                  std::int64_t* seconds = nullptr, std::int32_t* nanoseconds = nullptr);
// The size in bytes; 0 for a file that does not exist.
int FileSize(const std::string& path, std::uint64_t* size);
// Whether a file (or anything else) has that name.
bool FileExists(const std::string& path);
// When the file was last written, in seconds since 1970-01-01 UTC, as the file system that holds
// it stamped it (on a shared folder, the file server's clock, the same for every PC), looked up
// without opening the file (no share mode can be in the way). With `nanoseconds`, also the part
// of the second beyond, as finely as the file system keeps it (0 to 999999999).
int FileModifiedTime(const std::string& path, std::int64_t* seconds,
                     std::int32_t* nanoseconds = nullptr);
// Removes the name; a name that is already gone is not an error. A share that refuses to remove
// a file another program has open (EBUSY) is given up to a second, as RenameReplacing is.
int RemoveFile(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing it: a reader finds the old file or the
// new one, whole. On Windows, where a file another program has open (even only to read: a
// browser, an editor, a virus scanner) cannot be replaced, and on a share that refuses the same
// (EBUSY), that program is given up to a second to let go; then the error (kSharingViolation),
// with `to` as it was. The folder is not flushed (ReplaceFileAtomically does that).
int RenameReplacing(const std::string& from, const std::string& to);
// Renames, refusing to replace an existing `to` (kAccessDenied then). Where the file system has
// no hard links (link() refused: EPERM, EOPNOTSUPP, ENOSYS and the like) `to` is created
// exclusively, never through a link, given `from`'s bytes and flushed, and `from` removed: of
// programs doing this at once exactly one succeeds, but a reader may find `to` empty or partial
// for a moment. What cannot or should not be copied there (a folder, a FIFO, a file of more than
// 16 MiB) is renamed after a look at the name `to`.
int RenameNoReplace(const std::string& from, const std::string& to);
// The names of the entries in a folder ("." and ".." left out).
std::vector<std::string> ListFolder(const std::string& folder);

}  // namespace erudion
