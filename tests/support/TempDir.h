#pragma once
// A scratch folder that is the working directory for the duration of a test.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// A path's text in UTF-8 on every system (on Windows, string() would go through the ANSI page).
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class ScratchDir {
  public:
    ScratchDir() {
        // A new folder of a random name: create_directory says whether it was there already.
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0;; ++attempt) {
            path_ = std::filesystem::temp_directory_path() /
                    ("erudion-" + std::to_string(random() % 1000000000000ULL));
            if (std::filesystem::create_directory(path_)) break;
            if (attempt == 100) throw std::runtime_error("no scratch folder");
        }
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

    // Names of the entries in the folder, sorted; without a live run's journal files
    // (".erudion-<host>-<pid>.*") when `runFiles` is false.
    std::string Listing(bool runFiles = true) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            if (runFiles || Utf8(e.path().filename()).rfind(".erudion-", 0) != 0)
                names.push_back(Utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& n : names) out += n + ";";
        return out;
    }

  private:
    std::filesystem::path path_, old_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Windows-1251 bytes of a UTF-8 text made of ASCII, Russian letters and "№", written out
// independently of the program's converter so the tests can check its output.
inline std::string ExpectedCp1251(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        unsigned cp;
        if (c < 0x80) {
            cp = c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            i += 2;
        } else {
            cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            i += 3;
        }
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp >= 0x410 && cp <= 0x44F)
            out.push_back(static_cast<char>(0xC0 + cp - 0x410));
        else if (cp == 0x401)
            out.push_back(static_cast<char>(0xA8));
        else if (cp == 0x451)
            out.push_back(static_cast<char>(0xB8));
        else if (cp == 0x2116)
            out.push_back(static_cast<char>(0xB9));
        else
            throw std::runtime_error("test text outside the expected alphabet");
    }
    return out;
}

}  // namespace testsupport
