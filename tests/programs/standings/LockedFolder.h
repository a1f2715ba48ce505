#pragma once
// A folder that no one may read. Root reads every folder all the same, so for a test run as
// root (as CI runs) the calling thread's file access is checked as an ordinary user's while
// the folder lives; other threads are not affected.
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>

namespace erudion::standings {

class LockedFolder {
  public:
    explicit LockedFolder(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_, std::filesystem::perms::none);
        if (geteuid() == 0) setfsuid(kNobody);
    }
    ~LockedFolder() {
        if (geteuid() == 0) setfsuid(0);
        std::error_code ignored;  // so that the test's folder can be removed
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    static constexpr uid_t kNobody = 65534;
    std::filesystem::path path_;
};

}  // namespace erudion::standings
