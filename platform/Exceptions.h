#pragma once
// Failures that may leave an event handler. The application's dispatch catches them and shows
// the default error report: the message followed by a full stop.
#include <stdexcept>
#include <string>

namespace vcl {

class Exception : public std::runtime_error {
  public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A failed file operation, with the operating system's error code in the platform's numbering
// (2 file not found, 3 invalid filename, 4 too many open files, 5 access denied, 32 sharing
// violation, 112 disk full).
class EInOutError : public Exception {
  public:
    EInOutError(int errorCode, const std::string& message)
        : Exception(message), ErrorCode(errorCode) {}
    int ErrorCode;
};

}  // namespace vcl
