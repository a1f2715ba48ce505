#include <windows.h>

#include <string>
#include <string_view>

#include "sys/ErrorMap.h"
#include "sys/IoError.h"
#include "sys/SystemFile.h"

namespace erudion {

namespace {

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

// The results file through a Windows handle. The share mode is the lock: FILE_SHARE_READ lets
// others read the file while it is open but keeps every other writer out (another PC on a
// shared folder, or a second open in this program), who gets ERROR_SHARING_VIOLATION (32).
class Win32File : public SystemFile {
  public:
    ~Win32File() override { Close(); }

    int Open(const std::string& name) override { return OpenWith(name, 0); }

    // The reparse point itself is opened, not what it leads to, and then refused.
    int OpenOwnFile(const std::string& name) override {
        if (int failure = OpenWith(name, FILE_FLAG_OPEN_REPARSE_POINT)) return failure;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(file_, &info)) return CodeOfLastError();
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || info.nNumberOfLinks != 1)
            return kAccessDenied;
        return 0;
    }

    // The share mode taken by Open already keeps other writers out.
    int TryLock() override { return 0; }

    int Size(std::uint64_t& size) override {
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(file_, &length)) return CodeOfLastError();
        size = static_cast<std::uint64_t>(length.QuadPart);
        return 0;
    }

    int ReadLastTwo(std::uint64_t size, std::string& last) override {
        if (appendOnly_) return kAccessDenied;
        const std::uint64_t from = size < 2 ? 0 : size - 2;
        last.assign(static_cast<size_t>(size - from), '\0');
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(from);
        at.OffsetHigh = static_cast<DWORD>(from >> 32);
        DWORD read = 0;
        if (!ReadFile(file_, last.data(), static_cast<DWORD>(last.size()), &read, &at))
            return CodeOfLastError();
        last.resize(read);
        return 0;
    }

    int WriteAll(std::string_view bytes) override {
        // With FILE_WRITE_DATA a write goes where the file pointer is: at the end, which no
        // other writer can move while the share mode keeps them out.
        LARGE_INTEGER zero{};
        if (!appendOnly_ && !SetFilePointerEx(file_, zero, nullptr, FILE_END))
            return CodeOfLastError();
        while (!bytes.empty()) {
            const DWORD chunk =
                bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) return CodeOfLastError();
            if (written == 0) return kWriteFault;
            bytes.remove_prefix(written);
        }
        return 0;
    }

    int Truncate(std::uint64_t size) override {
        if (appendOnly_) return kAccessDenied;
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(size);
        if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file_))
            return CodeOfLastError();
        return 0;
    }

    int Flush() override { return FlushFileBuffers(file_) ? 0 : CodeOfLastError(); }

    int Close() override {
        if (file_ == INVALID_HANDLE_VALUE) return 0;
        const bool closed = CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
        return closed ? 0 : CodeOfLastError();
    }

  private:
    static HANDLE Create(const std::wstring& name, DWORD access, DWORD flags) {
        return CreateFileW(name.c_str(), access | SYNCHRONIZE, FILE_SHARE_READ, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    }

    int OpenWith(const std::string& name, DWORD flags) {
        std::wstring wide;
        if (!WideName(name, wide)) return kInvalidFilename;
        // Reading (for the last line end) and writing (to cut a failed save back) as well as
        // appending. OPEN_ALWAYS creates a missing file and never empties an existing one.
        appendOnly_ = false;
        file_ = Create(wide, FILE_READ_DATA | FILE_WRITE_DATA | FILE_APPEND_DATA, flags);
        if (file_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
            // A file whose permissions allow appending alone: appended to as it is.
            file_ = Create(wide, FILE_APPEND_DATA, flags);
            appendOnly_ = file_ != INVALID_HANDLE_VALUE;
        }
        if (file_ == INVALID_HANDLE_VALUE) {
            // OPEN_ALWAYS creates a missing file, so "not found" can only mean the name itself
            // was refused: Wine reports a name longer than the file system takes this way.
            const int failure = CodeOfLastError();
            return failure == kFileNotFound ? kInvalidFilename : failure;
        }
        // Only a file on a disk: nothing in a working folder should be anything else.
        if (GetFileType(file_) != FILE_TYPE_DISK) return kAccessDenied;
        return 0;
    }

    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool appendOnly_ = false;
};

}  // namespace

std::unique_ptr<SystemFile> NewSystemFile() { return std::make_unique<Win32File>(); }

namespace {

// A device's name, which names the device in every folder: with any extension ("nul.txt"),
// in any case, and with spaces before the dot ("CON .txt").
bool IsDeviceName(std::wstring_view name) {
    std::wstring_view base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    std::wstring upper(base);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL") return true;
    if (upper.size() != 4 || (upper.compare(0, 3, L"COM") != 0 && upper.compare(0, 3, L"LPT") != 0))
        return false;
    // COM1-COM9, LPT1-LPT9, and the superscript digits 1, 2 and 3 as well.
    const wchar_t digit = upper[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
           digit == L'\u00B3';
}

}  // namespace

int CheckFileName(std::string_view name) {
    std::wstring wide;
    if (!WideName(std::string(name), wide) || wide.size() > 255) return kInvalidFilename;
    for (wchar_t c : wide)
        if (c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            return kInvalidFilename;
    // Windows drops a last dot or space from a name, so the file would not have this one.
    if (wide.back() == L'.' || wide.back() == L' ' || IsDeviceName(wide)) return kInvalidFilename;
    // Without the long-path opt-in, the full path, its terminating NUL included, must fit in
    // MAX_PATH; the working directory's own length counts.
    const DWORD full = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    return full > MAX_PATH ? kInvalidFilename : 0;
}

}  // namespace erudion
