#pragma once
// A fresh folder under the system's temporary directory, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace erudion::standings {

class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("erudion-standings-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `bytes` as they are to `relative`, creating the folders on the way.
    std::filesystem::path Write(const std::string& relative, std::string_view bytes) const {
        // UTF-8 names, as the program takes them (on Windows a plain string would be read in
        // the ANSI code page).
        std::filesystem::path file = path_ / std::u8string(relative.begin(), relative.end());
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), bytes.size());
        return file;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace erudion::standings
