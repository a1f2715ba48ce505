#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "sys/ErrorMap.h"
#include "sys/Files.h"
#include "sys/FilesShared.h"
#include "sys/IoError.h"
#include "sys/Utf16.h"

namespace erudion {

namespace {

using files::ContentOf;
using files::RandomNameBeside;

// How long a replace waits for a reader of the file to let go: up to a second.
constexpr int kReplaceAttempts = 20;
constexpr DWORD kReplaceAttemptMs = 50;

// The journal's names add some 45 characters to the results folder's path, which may itself be
// close to MAX_PATH: a path that would pass the limit is made absolute and given the \\?\ form,
// which Windows takes at any length (a share's \\server\... becomes \\?\UNC\server\...).
std::wstring SystemPath(const std::string& utf8) {
    std::wstring path = Wide(utf8);
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);  // with its NUL
    if (needed == 0 || needed <= MAX_PATH) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    if (full.rfind(L"\\\\?\\", 0) == 0) return full;
    if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Every open lets the others read, write and delete: the lock, not the share mode, is what
// keeps a second holder out, and the journal must stay replaceable while it is read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The files a run makes are hidden, as their names starting with a dot make them elsewhere.
constexpr DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;

HANDLE Open(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, disposition, kHidden,
                       nullptr);
}

// Keeps `file` only when it is a file on a disk: a folder is refused by CreateFileW itself
// (ERROR_ACCESS_DENIED), and a pipe, a console or a device reached through a link is turned
// away here, so nothing waits on it. 0, or kAccessDenied with the handle closed.
int KeepRegular(HANDLE file) {
    if (GetFileType(file) == FILE_TYPE_DISK) return 0;
    CloseHandle(file);
    return kAccessDenied;
}

// Opens a run file for reading, as Open does, and keeps it only when it is a regular file. A
// name that is not there is kFileNotFound whatever the open answered: some shares refuse the
// open of a missing name ("access denied"), and only a look at the name itself tells it apart
// from a file that is there and refused.
int OpenForReading(const std::string& path, HANDLE* file) {
    *file = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (*file == INVALID_HANDLE_VALUE) {
        const int failure = CodeOfLastError();
        if (failure != kFileNotFound &&
            GetFileAttributesW(SystemPath(path).c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND)
            return kFileNotFound;
        return failure;
    }
    return KeepRegular(*file);
}

// Reads from `offset` to the end into `buffer`, a piece at a time, handing each piece to `take`,
// which answers 0 to go on or a code to stop with.
template <class Take>
int ReadPieces(HANDLE file, std::uint64_t offset, std::span<char> buffer, Take take) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return CodeOfLastError();
    const DWORD most = buffer.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(buffer.size());
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer.data(), most, &n, nullptr)) return CodeOfLastError();
        if (n == 0) return 0;
        if (int stop = take(std::string_view(buffer.data(), n))) return stop;
    }
}

// Reads from `offset` to the end, refusing with kFileTooLarge once more than `maxBytes` come.
int ReadFrom(HANDLE file, std::uint64_t offset, std::uint64_t maxBytes, std::string* bytes) {
    char buffer[16384];
    return ReadPieces(file, offset, buffer, [&](std::string_view piece) {
        if (bytes->size() + piece.size() > maxBytes) {
            bytes->clear();
            return int{kFileTooLarge};
        }
        bytes->append(piece);
        return 0;
    });
}

// A file time (100-nanosecond intervals since 1601-01-01, which is 11644473600 seconds before
// 1970) as seconds since 1970 and the nanoseconds beyond.
void UnixTimeOf(const FILETIME& time, std::int64_t* seconds, std::int32_t* nanoseconds) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    *seconds = static_cast<std::int64_t>(ticks / 10000000) - 11644473600LL;
    if (nanoseconds) *nanoseconds = static_cast<std::int32_t>(ticks % 10000000) * 100;
}

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

int WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return CodeOfLastError();
        if (written == 0) return kWriteFault;
        bytes.remove_prefix(written);
    }
    return 0;
}

// Creates `temp`, which must be a new name (CREATE_NEW; FILE_FLAG_OPEN_REPARSE_POINT: a link is
// never followed), with `attributes`, fills it through `content` and flushes it to disk. On a
// failure the name is removed again, unless it was never ours (`*taken` then tells that
// something had the name already).
int WriteNewFile(const std::string& temp, DWORD attributes, const FileContent& content,
                 bool* taken) {
    *taken = false;
    HANDLE file = CreateFileW(SystemPath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return CodeOfSystemError(error);
    }
    int failure = KeepRegular(file);
    if (failure != 0) {
        DeleteFileW(SystemPath(temp).c_str());
        return failure;
    }
    const int stopped = content([&](std::string_view bytes) {
        if (failure == 0) failure = WriteAll(file, bytes);
        return failure;
    });
    if (failure == 0) failure = stopped;
    if (failure == 0 && !FlushFileBuffers(file)) failure = CodeOfLastError();
    if (!CloseHandle(file) && failure == 0) failure = CodeOfLastError();
    if (failure != 0) DeleteFileW(SystemPath(temp).c_str());
    return failure;
}

// Locks `path`, opened with `disposition`, as LockFile describes.
int OpenAndLock(const std::string& path, DWORD disposition, FileLock* lock) {
    // As on other systems: a lock won on a file whose name has meanwhile gone to another file
    // guards nothing, so the name is checked after the lock.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE | DELETE, disposition);
        if (file == INVALID_HANDLE_VALUE) return CodeOfLastError();
        if (int failure = KeepRegular(file)) return failure;
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &whole)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                       ? kSharingViolation
                       : CodeOfSystemError(error);
        }
        HANDLE named = Open(path, 0, OPEN_EXISTING);
        const bool same = named != INVALID_HANDLE_VALUE && SameFile(file, named);
        if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
        if (same) {
            lock->handle = reinterpret_cast<std::intptr_t>(file);
            lock->path = path;
            return 0;
        }
        CloseHandle(file);
    }
    return kSharingViolation;
}

}  // namespace

std::string HostName() {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return {};
    return Utf8(name);
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

std::string WorkingFolder() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0) return {};
    std::wstring path(n, L'\0');
    if (GetCurrentDirectoryW(n, path.data()) == 0) return {};
    return Utf8(path.c_str());
}

int ChangeWorkingFolder(const std::string& folder) {
    return SetCurrentDirectoryW(Wide(folder).c_str()) ? 0 : CodeOfLastError();
}

std::uint64_t RandomNumber() {
    std::uint64_t number = 0;
    if (BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&number), sizeof number,
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return number;
    // No random source: the clock and the process. Names are created exclusively, so a number
    // that comes again costs only another one.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15u ^ GetCurrentProcessId();
}

int LockFile(const std::string& path, FileLock* lock) {
    return OpenAndLock(path, OPEN_ALWAYS, lock);
}

int CreateLockedFile(const std::string& path, FileLock* lock) {
    return OpenAndLock(path, CREATE_NEW, lock);
}

void UnlockFile(FileLock* lock, bool remove) {
    if (!lock->Held()) return;
    HANDLE file = reinterpret_cast<HANDLE>(lock->handle);
    if (remove) {
        // Deleted through the locked handle itself: the name goes while the lock is held.
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof dispose);
    }
    CloseHandle(file);
    lock->handle = -1;
}

int ReplaceFileAtomically(const std::string& path, const std::string& temp,
                          std::string_view bytes) {
    // The name is this writer's own: whatever has it (a leftover, or a link planted there) goes,
    // and the file is made anew. A name taken again meanwhile is cleared once more.
    int failure = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        DeleteFileW(SystemPath(temp).c_str());
        bool taken = false;
        failure = WriteNewFile(temp, kHidden, ContentOf(bytes), &taken);
        if (!taken) break;
        failure = kAccessDenied;
    }
    if (failure != 0) return failure;
    return RenameReplacing(temp, path);
}

int WriteWholeFile(const std::string& path, const FileContent& content) {
    for (int attempt = 0;; ++attempt) {
        const std::string temp = RandomNameBeside(path);
        bool taken = false;
        if (int failure = WriteNewFile(temp, FILE_ATTRIBUTE_NORMAL, content, &taken)) {
            if (taken && attempt < 8) continue;
            return failure;
        }
        if (int failure = RenameReplacing(temp, path)) {
            DeleteFileW(SystemPath(temp).c_str());
            return failure;
        }
        return 0;
    }
}

int WriteWholeFile(const std::string& path, std::string_view bytes) {
    return WriteWholeFile(path, ContentOf(bytes));
}

int ReadFileFrom(const std::string& path, std::uint64_t offset, std::string* bytes) {
    bytes->clear();
    HANDLE file = INVALID_HANDLE_VALUE;
    if (int failure = OpenForReading(path, &file)) return failure;
    const int failure = ReadFrom(file, offset, bytes->max_size(), bytes);
    CloseHandle(file);
    return failure;
}

int ReadFileInPieces(const std::string& path, std::span<char> piece,
                     const std::function<void(std::string_view)>& take) {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (int failure = OpenForReading(path, &file)) return failure;
    const int failure = ReadPieces(file, 0, piece, [&](std::string_view bytes) {
        take(bytes);
        return 0;
    });
    CloseHandle(file);
    return failure;
}

int ReadFileInPiecesFrom(const std::string& path,
                         const std::function<std::uint64_t(const OpenedFile&)>& from,
                         std::span<char> piece, const std::function<void(std::string_view)>& take) {
    HANDLE file = INVALID_HANDLE_VALUE;
    if (int failure = OpenForReading(path, &file)) return failure;
    BY_HANDLE_FILE_INFORMATION info{};
    int failure = GetFileInformationByHandle(file, &info) ? 0 : CodeOfLastError();
    if (failure == 0) {
        // The same identity as IdentityOf (FileIdentityWin32.cpp) gives.
        const OpenedFile opened{{info.dwVolumeSerialNumber,
                                 (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow},
                                (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
        failure = ReadPieces(file, from(opened), piece, [&](std::string_view bytes) {
            take(bytes);
            return 0;
        });
    }
    CloseHandle(file);
    return failure;
}

int ReadSmallFile(const std::string& path, std::uint64_t maxBytes, std::string* bytes,
                  std::int64_t* seconds, std::int32_t* nanoseconds) {
    bytes->clear();
    HANDLE file = INVALID_HANDLE_VALUE;
    if (int failure = OpenForReading(path, &file)) return failure;
    LARGE_INTEGER size{};
    int failure = GetFileSizeEx(file, &size) ? 0 : CodeOfLastError();
    if (failure == 0 && static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        failure = kFileTooLarge;
    FILETIME written{};
    if (failure == 0 && seconds && !GetFileTime(file, nullptr, nullptr, &written))
        failure = CodeOfLastError();
    if (failure == 0 && seconds) UnixTimeOf(written, seconds, nanoseconds);
    // It may still grow while it is read: the reading stops at the limit all the same. Room
    // for what it holds now is made at once, not again and again as the pieces come.
    if (failure == 0) {
        bytes->reserve(static_cast<size_t>(size.QuadPart));
        failure = ReadFrom(file, 0, maxBytes, bytes);
    }
    CloseHandle(file);
    return failure;
}

int FileSize(const std::string& path, std::uint64_t* size) {
    *size = 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) {
        const int failure = CodeOfLastError();
        return failure == kFileNotFound ? 0 : failure;
    }
    *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesW(SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int FileModifiedTime(const std::string& path, std::int64_t* seconds, std::int32_t* nanoseconds) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data))
        return CodeOfLastError();
    UnixTimeOf(data.ftLastWriteTime, seconds, nanoseconds);
    return 0;
}

int RemoveFile(const std::string& path) {
    if (DeleteFileW(SystemPath(path).c_str())) return 0;
    const int failure = CodeOfLastError();
    return failure == kFileNotFound ? 0 : failure;
}

int RenameReplacing(const std::string& from, const std::string& to) {
    // A file that is open, even only for reading, cannot be replaced: such a reader is given a
    // moment to let go.
    for (int attempt = 0;; ++attempt) {
        // WRITE_THROUGH: returns once the rename itself is on disk.
        if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            attempt == kReplaceAttempts)
            return CodeOfSystemError(error);
        Sleep(kReplaceAttemptMs);
    }
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` is refused.
    return MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH)
               ? 0
               : CodeOfLastError();
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(SystemPath(folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = Utf8(entry.cFileName);
        if (name != "." && name != "..") names.push_back(std::move(name));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

}  // namespace erudion
