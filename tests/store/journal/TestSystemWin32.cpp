// clang-format off
#include <windows.h>
#include <psapi.h>
#include <sddl.h>
#include <winioctl.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <memory>

#include "TestSystem.h"

namespace testsupport {

namespace {

std::filesystem::path ProgramFolder() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

std::wstring Quoted(const std::wstring& arg) { return L"\"" + arg + L"\""; }

// The folder's access list as text; "" if it cannot be read.
std::wstring AccessList(const std::filesystem::path& folder) {
    DWORD size = 0;
    GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::string descriptor(size, '\0');
    if (size == 0 || !GetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                                       size, &size))
        return {};
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    std::wstring out = text;
    LocalFree(text);
    return out;
}

bool SetAccessList(const std::filesystem::path& folder, const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return false;
    const bool ok = SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return ok;
}

// The most memory this process has taken so far, in bytes (0 where it cannot be told).
std::uint64_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PeakPagefileUsage;
}

}  // namespace

void Bounded(const std::function<void()>& body, int seconds, std::uint64_t extraMegabytes) {
    const std::uint64_t before = PeakMemory();
    // Detached, so a body that waits for ever cannot hold this program at its end either.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([body, done] {
        body();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "still running after " << seconds << " s: it waited";
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 1);
    }
    const std::uint64_t after = PeakMemory();
    EXPECT_LE(after, before + (extraMegabytes << 20)) << "bytes at the most, before: " << before;
}

bool MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    // Not every file system (nor Wine) takes this; SetEndOfFile then leaves what it can.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool made = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return made;
}

OtherProgram::OtherProgram(const std::string& name, const std::vector<std::string>& args) {
    const std::wstring path = (ProgramFolder() / (name + ".exe")).wstring();
    std::wstring line = Quoted(path);
    for (const std::string& arg : args) line += L" " + Quoted(std::filesystem::path(arg).wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handle of this test program is passed on: the other program has only its own.
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return;
    CloseHandle(process.hThread);
    id_ = static_cast<long>(process.dwProcessId);
    handle_ = reinterpret_cast<std::intptr_t>(process.hProcess);
}

OtherProgram::~OtherProgram() { Kill(); }

void OtherProgram::Kill() {
    if (id_ == 0) return;
    HANDLE process = reinterpret_cast<HANDLE>(handle_);
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    id_ = 0;
}

// Everyone, the owner included, may read and list the folder and nothing more; the owner keeps
// the right to give the old list back.
ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    saved_ = AccessList(folder_);
    SetAccessList(folder_, L"D:P(A;;FRFXRCWD;;;OW)(A;;FRFX;;;WD)");
}

ReadOnlyFolder::~ReadOnlyFolder() {
    SetAccessList(folder_, saved_.empty() ? L"D:(A;OICI;FA;;;WD)" : saved_);
}

bool ReadOnlyFolder::Binds() const {
    const std::filesystem::path probe = folder_ / "probe";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return true;
    CloseHandle(file);
    return false;
}

}  // namespace testsupport
