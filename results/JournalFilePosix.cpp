#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "results/IoError.h"
#include "results/JournalFile.h"

namespace erudion {

namespace {

// Only the journal's own outcomes need telling apart; everything else is reported by number.
int CodeOf(int error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
            return kAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        default:
            return error;
    }
}

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0666) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return CodeOf(errno);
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

int LockFile(const std::string& path, FileLock* lock) {
    // A holder removes the name before it lets go (UnlockFile), so a lock won on a file whose
    // name has meanwhile gone, or now names another file, guards nothing: then start again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = OpenRetrying(path, O_RDWR | O_CREAT);
        if (fd < 0) return CodeOf(errno);
        // An open-file-description lock: owned by this open, not by the process, so a second
        // open in this same process is refused too; it ends with the last close or the process.
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
            int error = errno;
            close(fd);
            return error == EACCES || error == EAGAIN ? kSharingViolation : CodeOf(error);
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

void UnlockFile(FileLock* lock, bool remove) {
    if (!lock->Held()) return;
    if (remove) unlink(lock->path.c_str());
    close(static_cast<int>(lock->handle));
    lock->handle = -1;
}

int ReplaceFileAtomically(const std::string& path, const std::string& temp,
                          std::string_view bytes) {
    int fd = OpenRetrying(temp, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return CodeOf(errno);
    int failure = WriteAll(fd, bytes);
    if (failure == 0 && fsync(fd) != 0) failure = CodeOf(errno);
    if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = CodeOf(errno);
    if (failure != 0) {
        unlink(temp.c_str());
        return failure;
    }
    if (rename(temp.c_str(), path.c_str()) != 0) return CodeOf(errno);
    // The rename lives in the folder: flush it too, or a power cut may bring back the old name.
    int dir = OpenRetrying(FolderOf(path), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);  // some network file systems refuse this; the rename itself has succeeded
        close(dir);
    }
    return 0;
}

int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes) {
    bytes->clear();
    int fd = OpenRetrying(path, O_RDONLY);
    if (fd < 0) return CodeOf(errno);
    char buffer[16384];
    int failure = 0;
    off_t at = static_cast<off_t>(offset);
    for (;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = CodeOf(errno);
            break;
        }
        if (n == 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
        at += n;
    }
    close(fd);
    return failure;
}

int FileSize(const std::string& path, std::uint64_t* size) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        *size = 0;
        return errno == ENOENT ? 0 : CodeOf(errno);
    }
    *size = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

int RemoveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    return CodeOf(errno);
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    // link + unlink never replaces `to`; where the file system has no hard links, a checked
    // rename is the best there is.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST) return kAccessDenied;
    if (FileExists(to)) return kAccessDenied;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : CodeOf(errno);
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
