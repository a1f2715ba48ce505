#pragma once
// Error codes of the results file and their texts. One mapping, used for every failure.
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

}  // namespace erudion
