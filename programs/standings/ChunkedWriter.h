#pragma once
// Output text gathered in pieces of about 64 KiB, each cut at the end of a row and handed to a
// stream, so that no output of the standings is held in memory whole. A piece may be turned
// into other bytes on its way out (the CSV file's code page); a row is never split.
#include <ostream>
#include <string>
#include <string_view>

namespace erudion::standings {

class ChunkedWriter {
  public:
    using Convert = std::string (*)(std::string_view);

    explicit ChunkedWriter(std::ostream& out, Convert convert = nullptr)
        : out_(out), convert_(convert) {
        text_.reserve(kPiece + kPiece / 4);
    }

    // Where the text goes; call RowEnd() after each row and Flush() at the end.
    std::string& Text() { return text_; }

    void RowEnd() {
        if (text_.size() >= kPiece) Flush();
    }

    void Flush() {
        if (convert_) {
            std::string bytes = convert_(text_);
            out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } else {
            out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        }
        text_.clear();
    }

  private:
    static constexpr size_t kPiece = 64 * 1024;
    std::ostream& out_;
    Convert convert_;
    std::string text_;
};

}  // namespace erudion::standings
