#pragma once
// The program's error codes and their texts, for every file it writes or reads (the results
// file, the run journal, the master-key file, the standings tool's pages). The codes are
// Windows' own numbers on every system; sys/ErrorMap.h turns the system's errors into them.
// It makes no system call.
#include <stdexcept>
#include <string>

namespace erudion {

enum IoErrorCode : int {
    kFileNotFound = 2,
    kInvalidFilename = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kWriteFault = 29,
    kSharingViolation = 32,
    kDiskFull = 112,
};

// "File not found", "Invalid filename", "Too many open files", "File access denied", or
// "I/O error N" for any other code.
std::string IoErrorText(int code);

// A failed save, as it leaves SaveResult: the code, with IoErrorText(code) as its message.
class IoFailure : public std::runtime_error {
  public:
    explicit IoFailure(int code) : std::runtime_error(IoErrorText(code)), code_(code) {}
    int Code() const { return code_; }

  private:
    int code_;
};

}  // namespace erudion
