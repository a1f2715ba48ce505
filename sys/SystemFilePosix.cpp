#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "sys/ErrorMap.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

namespace erudion {

namespace {

// A system call, made again while a signal interrupts it: its result, or -1 with errno set.
template <class Call>
auto Retrying(Call call) {
    decltype(call()) rc;
    do rc = call();
    while (rc < 0 && errno == EINTR);
    return rc;
}

// 0 or the code of errno, for calls that answer 0 or -1.
int CodeOfResult(int rc) { return rc == 0 ? 0 : CodeOfLastError(); }

class PosixFile final : public SystemFile {
  public:
    ~PosixFile() override { Close(); }

    int Open(const std::string& name) override { return OpenWith(name, 0); }

    int OpenOwnFile(const std::string& name) override {
        if (int failure = OpenWith(name, O_NOFOLLOW))
            return errno == ELOOP ? kAccessDenied : failure;
        struct stat st;
        if (fstat(fd_, &st) != 0) return CodeOfLastError();
        return st.st_nlink == 1 ? 0 : kAccessDenied;
    }

    // An open-file-description lock: owned by this open, so it also keeps out a second open in
    // this process, and it conflicts with other processes' fcntl locks of either kind.
    int TryLock() override {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        if (fcntl(fd_, F_OFD_SETLK, &lock) == 0) return 0;
        return errno == EACCES || errno == EAGAIN ? kSharingViolation : CodeOfLastError();
    }

    // The length as the file system has it now, not as this computer last heard it: the
    // kernel's SMB client (CIFS) keeps the length it got at the open, appends there (O_APPEND),
    // and asks the server again for a seek to the end. Taken under the lock, that is the end
    // another PC's save has moved, and the write lands after it.
    int Size(std::uint64_t& size) override {
        const off_t end = lseek(fd_, 0, SEEK_END);
        if (end < 0) return CodeOfLastError();
        size = static_cast<std::uint64_t>(end);
        return 0;
    }

    int ReadLastTwo(std::uint64_t size, std::string& last) override {
        if (!readable_) return kAccessDenied;
        char bytes[2];
        const size_t want = size < 2 ? static_cast<size_t>(size) : 2;
        ssize_t n =
            Retrying([&] { return pread(fd_, bytes, want, static_cast<off_t>(size - want)); });
        if (n < 0) return CodeOfLastError();
        last.assign(bytes, static_cast<size_t>(n));
        return 0;
    }

    int WriteAll(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t n = write(fd_, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return CodeOfLastError();
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return 0;
    }

    int Truncate(std::uint64_t size) override {
        return CodeOfResult(Retrying([&] { return ftruncate(fd_, static_cast<off_t>(size)); }));
    }

    int Flush() override {
        return CodeOfResult(Retrying([&] { return fsync(fd_); }));
    }

    int Close() override {
        if (fd_ < 0) return 0;
        const int fd = fd_;
        fd_ = -1;
        // Not retried on EINTR: the descriptor is gone either way on Linux.
        return close(fd) == 0 || errno == EINTR ? 0 : CodeOfLastError();
    }

  private:
    int OpenWith(const std::string& name, int extra) {
        // O_APPEND: every write lands after the last byte, whatever the file holds by then;
        // O_CREAT without O_TRUNC never empties a file that appeared since. O_NONBLOCK: a FIFO
        // or device must not stop the quiz inside open(); fstat then turns it away.
        const int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        auto open = [&](int access) {
            return Retrying([&] { return ::open(name.c_str(), access | flags | extra, 0666); });
        };
        fd_ = open(O_RDWR);
        readable_ = fd_ >= 0;
        // A file this account may append to but not read: appended to as it is.
        if (fd_ < 0 && errno == EACCES) fd_ = open(O_WRONLY);
        if (fd_ < 0) return CodeOfLastError();
        struct stat st;
        if (fstat(fd_, &st) != 0) return CodeOfLastError();
        return S_ISREG(st.st_mode) ? 0 : kAccessDenied;
    }

    int fd_ = -1;
    bool readable_ = false;
};

}  // namespace

std::unique_ptr<SystemFile> NewSystemFile() { return std::make_unique<PosixFile>(); }

int CheckFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return kInvalidFilename;
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return kInvalidFilename;
    // The working directory's file system decides how long a name may be, in bytes: 255 on
    // the usual ones, and open() would refuse a longer one with ENAMETOOLONG.
    long longest = pathconf(".", _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    return name.size() > static_cast<size_t>(longest) ? kInvalidFilename : 0;
}

}  // namespace erudion
