#pragma once
// The results file's whole contact with the operating system: append a block of bytes to a
// named file in the working directory, creating it if needed, under an exclusive lock that
// refuses a second writer at once, flushed to disk before returning, and always closed again.
// Failures come back as error codes in the platform's numbering (see IoError.h). A port to
// another system replaces SystemFilePosix.cpp and nothing else.
#include <string>
#include <string_view>

namespace erudion {

// 0 on success, else the error code of the first failure.
int AppendToFile(const std::string& name, std::string_view bytes);

}  // namespace erudion
