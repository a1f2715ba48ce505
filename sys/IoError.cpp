/*
 * Turns an error code into a short message, which IoFailure takes as its own; a code without a
 * case, such as 112, gives "I/O error 112".
 */
#include "sys/IoError.h"

namespace erudion {

std::string IoErrorText(int code) {
    switch (code) {
        case kFileNotFound:
            return "File not found";
        case kInvalidFilename:
            return "Invalid filename";
        case kTooManyOpenFiles:
            return "Too many open files";
        case kAccessDenied:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(code);
    }
}

}  // namespace erudion
