#include <windows.h>

#include "sys/FileIdentity.h"

namespace erudion {

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
    // No access asked for, only the file's information: another program's share mode does not
    // keep this out. Folders open only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace erudion
