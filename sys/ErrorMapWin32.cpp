#include <windows.h>

#include "sys/ErrorMap.h"
#include "sys/IoError.h"

namespace erudion {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's winerror.h lacks.
constexpr DWORD kDiskQuotaExceeded = 1295;

}  // namespace

// The program's codes are Windows' own (ERROR_ACCESS_DENIED is 5, ERROR_DISK_FULL 112): a code
// passes through unless Windows has another code for the same fault, which is folded into the
// one the program names, so a fault reads the same as on Linux.
int CodeOfSystemError(unsigned long error) {
    switch (error) {
        // A name that is not there, or a folder on its way that is not.
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return kFileNotFound;
        // A name the file system does not take: a character it refuses, a name or path too long.
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BAD_PATHNAME:
            return kInvalidFilename;
        // A name that must be new and is not (CREATE_NEW, a rename that does not replace).
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
        case ERROR_WRITE_PROTECT:
            return kAccessDenied;
        // Another process's lock on the bytes.
        case ERROR_LOCK_VIOLATION:
            return kSharingViolation;
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded:
            return kDiskFull;
        default:
            return static_cast<int>(error);
    }
}

int CodeOfLastError() { return CodeOfSystemError(GetLastError()); }

}  // namespace erudion
