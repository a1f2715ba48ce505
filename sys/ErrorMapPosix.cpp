#include <cerrno>

#include "sys/ErrorMap.h"
#include "sys/Files.h"
#include "sys/IoError.h"

namespace erudion {

int CodeOfSystemError(unsigned long error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        // The name is longer than the file system takes (255 bytes per name on the usual ones).
        case ENAMETOOLONG:
            return kInvalidFilename;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        // A name that must be new and is not (O_EXCL): refused as Windows refuses it.
        case EEXIST:
        // A folder, a FIFO with no other end, a device with no driver: not a file of ours.
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return kAccessDenied;
        case EIO:
            return kWriteFault;
        // Held: another process's lock (EAGAIN), a program being run (ETXTBSY), a file another
        // program has open that a share will not replace (EBUSY).
        case EAGAIN:
        case ETXTBSY:
        case EBUSY:
            return kSharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        default:
            break;
    }
    // Any other errno passes through by number, except one whose number is one of the program's
    // codes and would read as that fault (on Linux ESPIPE as 29, EPIPE as 32, EHOSTDOWN as 112):
    // a fault of the device or of the connection to it.
    switch (error) {
        case kFileNotFound:
        case kInvalidFilename:
        case kTooManyOpenFiles:
        case kAccessDenied:
        case kWriteFault:
        case kSharingViolation:
        case kDiskFull:
        case kFileTooLarge:
            return kWriteFault;
        default:
            return static_cast<int>(error);
    }
}

int CodeOfLastError() { return CodeOfSystemError(static_cast<unsigned long>(errno)); }

}  // namespace erudion
