#pragma once
// The results file's whole contact with the operating system: one open file and the few calls
// a save makes on it. What a save does with them (waiting for a held file, mending a last line
// that was never finished, cutting a failed save back) is store/ResultsFile.cpp's and the same
// on every system; a port implements this class in one file (SystemFilePosix.cpp,
// SystemFileWin32.cpp) and nothing else. Tests put their own in front of it to make a call fail.
//
// Every call answers 0 or an error code (IoError.h), the system's error told through the one
// map of sys/ (ErrorMap.h), the same the run journal's files use: 2 not found, 3 a name the
// file system does not take, 4 no handles left, 5 access denied (also: not a regular file),
// 29 a write fault (EIO), 32 held by another writer, 112 disk full, and the system's own code
// for anything else. Close follows every Open, the failed ones too; the other calls are made
// only on an open file.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace erudion {

class SystemFile {
  public:
    // Closes the file if it is still open.
    virtual ~SystemFile() = default;

    // Opens `name`, relative to the working directory, for appending, creating it if it does
    // not exist and never emptying it: every write goes after the last byte. It is opened for
    // reading too, except where its permissions allow appending alone: then ReadLastTwo answers
    // 5. Only a regular file is opened: a folder, FIFO, device or socket of that name gives 5,
    // and opening never waits (a FIFO with no reader, a device that would block). A file held
    // by another writer may give 32 here (Windows: share modes), or in TryLock (POSIX).
    virtual int Open(const std::string& name) = 0;
    // As Open, for a name that may have been planted: a link under it (a symbolic link; on
    // Windows any reparse point) is never followed, and a file with more than one name (a hard
    // link to a file elsewhere) is not written to: both give 5. What is written goes into the
    // file that has this name and no other.
    virtual int OpenOwnFile(const std::string& name) = 0;

    // Takes an exclusive lock for writing on the whole file, held until Close and owned by this
    // open file, not by the process, so a second open in the same process is kept out as well.
    // Readers are not kept out. Never waits: 32 at once when another holds it.
    virtual int TryLock() = 0;

    // The file's length in bytes.
    virtual int Size(std::uint64_t& size) = 0;

    // The last min(2, size) bytes of a file `size` bytes long, into `last`.
    virtual int ReadLastTwo(std::uint64_t size, std::string& last) = 0;

    // Writes all the bytes after the file's last byte, in as few writes as the system allows.
    // A failure may leave a part of them written.
    virtual int WriteAll(std::string_view bytes) = 0;

    // Cuts the file back to `size` bytes (Open asks for the right to).
    virtual int Truncate(std::uint64_t size) = 0;

    // Returns once everything written is on the disk, data and length.
    virtual int Flush() = 0;

    // Releases the lock and closes; does nothing when the file is not open. After a
    // successful Flush a failure here loses nothing.
    virtual int Close() = 0;
};

// The operating system's file, not yet open.
std::unique_ptr<SystemFile> NewSystemFile();

// Whether this system takes `name` (UTF-8, one name, no folder) for a file in the working
// directory: 0, or kInvalidFilename for a name the system refuses, told from the name alone
// (and on Windows the working directory's path), so nothing is opened or created. POSIX
// refuses "", "." and "..", '/' and NUL, and more bytes than the folder's file system takes in
// one name; Windows refuses "", what is not UTF-8, the characters < > : " / \ | ? * and those
// below 32, a name ending in a dot or a space, the device names (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, with any extension), more than 255 UTF-16 units, and a full path longer than
// MAX_PATH allows (the program does not ask for long paths).
int CheckFileName(std::string_view name);

}  // namespace erudion
