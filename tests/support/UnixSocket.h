#pragma once
// A Unix socket bound at a path, for tests of what is done with a file name that names no
// regular file (POSIX only).
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace testsupport {

// 0 when a socket is bound at `path` (shorter than sun_path), else -1 as bind(2) says.
inline int BindSocket(const char* path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    return bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

}  // namespace testsupport
