#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <span>
#include <string>
#include <thread>

#include "sys/ErrorMap.h"
#include "sys/Files.h"
#include "sys/FilesShared.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

using files::ContentOf;
using files::RandomNameBeside;

// The largest file RenameNoReplace copies where there are no hard links: far more than a mark.
constexpr std::uint64_t kMostCopied = 16 << 20;

// How long a rename over a file held open elsewhere is tried again, and how often.
constexpr auto kBusyPatience = std::chrono::seconds(1);
constexpr auto kBusyPause = std::chrono::milliseconds(20);

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens `path` without waiting (O_NONBLOCK: a FIFO or a device must not stop the program inside
// open()) and keeps it only when it is a regular file: 0 and the descriptor, or the error.
// A name that is not there is kFileNotFound whatever the open answered: some shares (a FUSE SMB
// client, some NAS boxes) refuse the open of a missing name with EACCES, and only a look at the
// name itself tells it apart from a file that is there and refused.
int OpenRegular(const std::string& path, int flags, int* fd) {
    *fd = OpenRetrying(path, flags | O_NONBLOCK | O_NOCTTY);
    if (*fd < 0) {
        const int error = errno;
        struct stat named {};
        if (error != ENOENT && !(flags & O_CREAT) && lstat(path.c_str(), &named) != 0 &&
            errno == ENOENT)
            return kFileNotFound;
        return CodeOfSystemError(static_cast<unsigned long>(error));
    }
    struct stat info {};
    if (fstat(*fd, &info) == 0 && S_ISREG(info.st_mode)) return 0;
    close(*fd);
    *fd = -1;
    return kAccessDenied;
}

// Reads from `offset` to the end into `buffer`, a piece at a time, handing each piece to `take`,
// which answers 0 to go on or a code to stop with.
template <class Take>
int ReadPieces(int fd, std::uint64_t offset, std::span<char> buffer, Take take) {
    off_t at = static_cast<off_t>(offset);
    for (;;) {
        ssize_t n = pread(fd, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return CodeOfLastError();
        if (n == 0) return 0;
        if (int stop = take(std::string_view(buffer.data(), static_cast<size_t>(n)))) return stop;
        at += n;
    }
}

// Reads from `offset` to the end, refusing with kFileTooLarge once more than `maxBytes` come.
int ReadFrom(int fd, std::uint64_t offset, std::uint64_t maxBytes, std::string* bytes) {
    char buffer[16384];
    return ReadPieces(fd, offset, buffer, [&](std::string_view piece) {
        if (bytes->size() + piece.size() > maxBytes) {
            bytes->clear();
            return int{kFileTooLarge};
        }
        bytes->append(piece);
        return 0;
    });
}

// Locks `path`, opened (and created) with `flags`, as LockFile describes.
int OpenAndLock(const std::string& path, int flags, FileLock* lock) {
    // A holder removes the name before it lets go (UnlockFile), so a lock won on a file whose
    // name has meanwhile gone, or now names another file, guards nothing: then start again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = -1;
        if (int failure = OpenRegular(path, flags, &fd)) return failure;
        // An open-file-description lock: owned by this open, not by the process, so a second
        // open in this same process is refused too; it ends with the last close or the process.
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
            int error = errno;
            // A file system that takes no locks (some shares answer EIO or EOPNOTSUPP): the
            // refusal is reported, and a name this call created for the lock goes again.
            if ((flags & O_EXCL) && error != EACCES && error != EAGAIN) unlink(path.c_str());
            close(fd);
            return error == EACCES || error == EAGAIN ? kSharingViolation
                                                      : CodeOfSystemError(error);
        }
        struct stat opened {
        }, named{};
        if (fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            lock->handle = fd;
            lock->path = path;
            return 0;
        }
        close(fd);
    }
    return kSharingViolation;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return CodeOfLastError();
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes the folder that holds `path`, so that a rename in it lasts through a power cut.
void FlushFolderOf(const std::string& path) {
    int dir = OpenRetrying(FolderOf(path), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);  // some network file systems refuse this; the rename itself has succeeded
        close(dir);
    }
}

// Creates `temp`, which must be a new name (O_EXCL; O_NOFOLLOW: not even a dangling link is
// followed; O_NONBLOCK: nothing can make the open wait), mode 0666 less the umask, fills it
// through `content` and flushes it to disk. On a failure the name is removed again, unless it
// was never ours (`*taken` then tells that something had the name already).
int WriteNewFile(const std::string& temp, const FileContent& content, bool* taken) {
    *taken = false;
    const int fd =
        OpenRetrying(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *taken = errno == EEXIST;
        return CodeOfLastError();
    }
    int failure = 0;
    const int stopped = content([&](std::string_view bytes) {
        if (failure == 0) failure = WriteAll(fd, bytes);
        return failure;
    });
    if (failure == 0) failure = stopped;
    if (failure == 0 && fsync(fd) != 0) failure = CodeOfLastError();
    if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = CodeOfLastError();
    if (failure != 0) unlink(temp.c_str());
    return failure;
}

// Whether link() failed because the file system makes no hard links at all (a FAT or exFAT
// drive shared from a PC, some NAS boxes, a FUSE SMB client), as such file systems answer it.
// EACCES is the kernel's SMB client passing on a Samba server's refusal (its folder's EPERM
// reaches the client as "access denied"); a folder that does refuse this account refuses the
// exclusive copy that follows with the same code.
bool RefusesLinks(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EOPNOTSUPP:
        case ENOSYS:
        case EINVAL:
        case EIO:
        case EXDEV:
        case EMLINK:
            return true;
        default:
            return false;
    }
}

// RenameNoReplace where there are no hard links: `to` is created exclusively (never through a
// link), given `from`'s bytes and flushed, and then `from` goes. A reader may find `to` empty or
// partial for a moment while it is written; one that must not take it so reads it again.
int CopyNoReplace(const std::string& from, const std::string& to) {
    int source = -1;
    if (int failure = OpenRegular(from, O_RDONLY, &source)) return failure;
    bool taken = false;
    const int failure = WriteNewFile(
        to,
        [&](const std::function<int(std::string_view)>& put) {
            char buffer[16384];
            return ReadPieces(source, 0, buffer, put);
        },
        &taken);
    close(source);
    if (taken) return kAccessDenied;
    if (failure != 0) return failure;
    unlink(from.c_str());
    return 0;
}

}  // namespace

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

long ProcessId() { return static_cast<long>(getpid()); }

std::string WorkingFolder() {
    std::string path(PATH_MAX, '\0');
    if (!getcwd(path.data(), path.size())) return {};
    path.resize(path.find('\0'));
    return path;
}

int ChangeWorkingFolder(const std::string& folder) {
    return chdir(folder.c_str()) == 0 ? 0 : CodeOfLastError();
}

std::uint64_t RandomNumber() {
    std::uint64_t number = 0;
    ssize_t n;
    do n = getrandom(&number, sizeof number, 0);
    while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof number)) return number;
    // No random source (a kernel older than getrandom): the clock and the process. Names are
    // created exclusively, so a number that comes again costs only another one.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15u ^
           static_cast<std::uint64_t>(getpid());
}

int LockFile(const std::string& path, FileLock* lock) {
    return OpenAndLock(path, O_RDWR | O_CREAT, lock);
}

int CreateLockedFile(const std::string& path, FileLock* lock) {
    return OpenAndLock(path, O_RDWR | O_CREAT | O_EXCL, lock);
}

void UnlockFile(FileLock* lock, bool remove) {
    if (!lock->Held()) return;
    if (remove) unlink(lock->path.c_str());
    close(static_cast<int>(lock->handle));
    lock->handle = -1;
}

int ReplaceFileAtomically(const std::string& path, const std::string& temp,
                          std::string_view bytes) {
    // The name is this writer's own: whatever has it (a leftover, or a link, a hard link or a
    // FIFO planted there) goes, and the file is made anew. A name taken again meanwhile is
    // cleared once more.
    int failure = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        unlink(temp.c_str());
        bool taken = false;
        failure = WriteNewFile(temp, ContentOf(bytes), &taken);
        if (!taken) break;
        failure = kAccessDenied;
    }
    if (failure != 0) return failure;
    if (int failure = RenameReplacing(temp, path)) return failure;
    FlushFolderOf(path);
    return 0;
}

int WriteWholeFile(const std::string& path, const FileContent& content) {
    // A character device (/dev/null, /dev/full) is made by the system's administrator alone, never
    // planted by a user: it is written into as it is, and never replaced.
    struct stat named {};
    if (lstat(path.c_str(), &named) == 0 && S_ISCHR(named.st_mode)) {
        const int fd = OpenRetrying(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return CodeOfLastError();
        int failure = 0;
        const int stopped = content([&](std::string_view bytes) {
            if (failure == 0) failure = WriteAll(fd, bytes);
            return failure;
        });
        if (failure == 0) failure = stopped;
        if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = CodeOfLastError();
        return failure;
    }
    for (int attempt = 0;; ++attempt) {
        const std::string temp = RandomNameBeside(path);
        bool taken = false;
        if (int failure = WriteNewFile(temp, content, &taken)) {
            if (taken && attempt < 8) continue;
            return failure;
        }
        if (int failure = RenameReplacing(temp, path)) {
            unlink(temp.c_str());
            return failure;
        }
        FlushFolderOf(path);
        return 0;
    }
}

int WriteWholeFile(const std::string& path, std::string_view bytes) {
    return WriteWholeFile(path, ContentOf(bytes));
}

int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes) {
    bytes->clear();
    int fd = -1;
    if (int failure = OpenRegular(path, O_RDONLY, &fd)) return failure;
    const int failure = ReadFrom(fd, offset, bytes->max_size(), bytes);
    close(fd);
    return failure;
}

int ReadFileInPieces(const std::string& path, std::span<char> piece,
                     const std::function<void(std::string_view)>& take) {
    int fd = -1;
    if (int failure = OpenRegular(path, O_RDONLY, &fd)) return failure;
    const int failure = ReadPieces(fd, 0, piece, [&](std::string_view bytes) {
        take(bytes);
        return 0;
    });
    close(fd);
    return failure;
}

int ReadFileInPiecesFrom(const std::string& path,
                         const std::function<std::uint64_t(const OpenedFile&)>& from,
                         std::span<char> piece, const std::function<void(std::string_view)>& take) {
    int fd = -1;
    if (int failure = OpenRegular(path, O_RDONLY, &fd)) return failure;
    struct stat info {};
    int failure = fstat(fd, &info) != 0 ? CodeOfLastError() : 0;
    if (failure == 0) {
        const OpenedFile opened{
            {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)},
            static_cast<std::uint64_t>(info.st_size)};
        failure = ReadPieces(fd, from(opened), piece, [&](std::string_view bytes) {
            take(bytes);
            return 0;
        });
    }
    close(fd);
    return failure;
}

int ReadSmallFile(const std::string& path, std::uint64_t maxBytes, std::string* bytes,
                  std::int64_t* seconds, std::int32_t* nanoseconds) {
    bytes->clear();
    int fd = -1;
    if (int failure = OpenRegular(path, O_RDONLY, &fd)) return failure;
    struct stat info {};
    int failure = fstat(fd, &info) != 0 ? CodeOfLastError() : 0;
    if (failure == 0 && static_cast<std::uint64_t>(info.st_size) > maxBytes)
        failure = kFileTooLarge;
    if (failure == 0 && seconds) *seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    if (failure == 0 && nanoseconds) *nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
    // It may still grow while it is read: the reading stops at the limit all the same. Room
    // for what it holds now is made at once, not again and again as the pieces come.
    if (failure == 0) {
        bytes->reserve(static_cast<size_t>(info.st_size));
        failure = ReadFrom(fd, 0, maxBytes, bytes);
    }
    close(fd);
    return failure;
}

int FileSize(const std::string& path, std::uint64_t* size) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        *size = 0;
        return errno == ENOENT ? 0 : CodeOfLastError();
    }
    *size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

int FileModifiedTime(const std::string& path, std::int64_t* seconds, std::int32_t* nanoseconds) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return CodeOfLastError();
    *seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    if (nanoseconds) *nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
    return 0;
}

int RemoveFile(const std::string& path) {
    // A share may refuse to remove a file another program has open (EBUSY): waited for as a
    // rename over it is.
    const auto giveUp = std::chrono::steady_clock::now() + kBusyPatience;
    for (;;) {
        if (unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
        if (errno != EBUSY || std::chrono::steady_clock::now() >= giveUp) return CodeOfLastError();
        std::this_thread::sleep_for(kBusyPause);
    }
}

int RenameReplacing(const std::string& from, const std::string& to) {
    // A share may refuse a rename over a file another program has open (EBUSY) for as long as
    // it stays open: that program is given up to a second to let go, as on Windows.
    const auto giveUp = std::chrono::steady_clock::now() + kBusyPatience;
    for (;;) {
        if (rename(from.c_str(), to.c_str()) == 0) return 0;
        if (errno != EBUSY || std::chrono::steady_clock::now() >= giveUp) return CodeOfLastError();
        std::this_thread::sleep_for(kBusyPause);
    }
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    // link + unlink never replaces `to`. A file system without hard links refuses the link; there
    // the one step that cannot replace is an exclusive creation, and `to` is made as a copy.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return kAccessDenied;
    if (!RefusesLinks(errno)) return CodeOfLastError();
    // No file system links a folder (EPERM), and a FIFO or socket cannot be copied; nor is a
    // file of more than any mark or journal (a planted one being set aside) copied byte by
    // byte. These go by a rename after a look at the name: it could replace only what took the
    // name in between, and only one program at a time sets a run's files aside.
    struct stat source {};
    if (lstat(from.c_str(), &source) == 0 &&
        (!S_ISREG(source.st_mode) || static_cast<std::uint64_t>(source.st_size) > kMostCopied)) {
        if (FileExists(to)) return kAccessDenied;
        return rename(from.c_str(), to.c_str()) == 0 ? 0 : CodeOfLastError();
    }
    return CopyNoReplace(from, to);
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    closedir(dir);
    return names;
}

}  // namespace erudion
