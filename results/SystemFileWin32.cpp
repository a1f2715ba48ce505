#include <windows.h>

#include <string>

#include "results/IoError.h"
#include "results/SystemFile.h"

namespace erudion {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's winerror.h lacks.
constexpr DWORD kDiskQuotaExceeded = 1295;

// GetLastError values are already the codes the results file reports; a few of Windows' other
// codes for the same faults are folded into them, so a fault reads the same as on Linux.
int CodeOf(DWORD error) {
    switch (error) {
        // OPEN_ALWAYS creates a missing file, so "not found" can only mean the name itself was
        // refused: Wine reports a name longer than the file system takes this way, Windows as
        // an invalid name, a path too long, or a bad path name.
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BAD_PATHNAME:
            return kInvalidFilename;
        case ERROR_WRITE_PROTECT:
            return kAccessDenied;
        case ERROR_LOCK_VIOLATION:
            return kSharingViolation;
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded:
            return kDiskFull;
        default:
            return static_cast<int>(error);
    }
}

int LastCode() { return CodeOf(GetLastError()); }

// The file name as Windows takes it. Text from the registration boxes is always well-formed
// UTF-8; anything else cannot name a file.
bool WideName(const std::string& utf8, std::wstring& wide) {
    if (utf8.empty()) return false;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return false;
    wide.assign(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
    return true;
}

int WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastCode();
        if (written == 0) return kWriteFault;
        bytes.remove_prefix(written);
    }
    return 0;
}

}  // namespace

int AppendToFile(const std::string& name, std::string_view bytes) {
    std::wstring wide;
    if (!WideName(name, wide)) return kInvalidFilename;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write lands after the last byte, whatever
    // the file holds by then. FILE_SHARE_READ: others may read the file while it is open, but a
    // second writer (another PC on a shared folder) is refused at once with 32. OPEN_ALWAYS
    // creates a missing file and never empties an existing one.
    HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastCode();

    int failure = WriteAll(file, bytes);
    if (failure == 0 && !FlushFileBuffers(file)) failure = LastCode();
    // Closed on every path: a handle left open would refuse the participant's retry.
    if (!CloseHandle(file) && failure == 0) failure = LastCode();
    return failure;
}

}  // namespace erudion
