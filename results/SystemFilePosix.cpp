#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "results/IoError.h"
#include "results/SystemFile.h"

namespace erudion {

namespace {

// errno onto the platform's codes. EIO would otherwise read as 5, "File access denied".
int CodeOf(int error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return kAccessDenied;
        case EAGAIN:
        case ETXTBSY:
            return kSharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case EIO:
            return kWriteFault;
        // The name is longer than this file system takes (255 bytes per name here).
        case ENAMETOOLONG:
            return kInvalidFilename;
        default:
            return error;
    }
}

// Exclusive write lock on the whole file, owned by this open file description, so a second
// writer (another process, or another open in this one) is refused instead of waiting.
int LockExclusive(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    return errno == EACCES || errno == EAGAIN ? kSharingViolation : CodeOf(errno);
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

}  // namespace

int AppendToFile(const std::string& name, std::string_view bytes) {
    // O_APPEND: every write lands after the last byte, whatever the file holds by then;
    // O_CREAT without O_TRUNC never empties a file that appeared since.
    int fd;
    do {
        fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return CodeOf(errno);

    int failure = LockExclusive(fd);
    if (failure == 0) failure = WriteAll(fd, bytes);
    if (failure == 0 && fsync(fd) != 0) failure = CodeOf(errno);
    // Closed on every path: a handle left open would refuse the participant's retry.
    if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = CodeOf(errno);
    return failure;
}

}  // namespace erudion
