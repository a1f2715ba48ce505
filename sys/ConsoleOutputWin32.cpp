/*
 * Buffers UTF-8 text and sends it to a Windows handle: as UTF-16 to a console, otherwise as OEM
 * code page bytes or as UTF-8 with a byte order mark. Single characters and blocks both collect in
 * pending_, and Write runs once HeldAtMost is reached, or sooner on a flush or destruction. The
 * first non-empty write to a file or pipe settles encoding_ for good, and afterCr_ carries the
 * line-ending state from one write to the next.
 */
#include <windows.h>

#include "sys/ConsoleOutput.h"
#include "sys/Utf16.h"

namespace erudion {

namespace {

// Each LF not already after a CR as CR LF.
std::string WithCrLf(std::string_view text, bool afterCr) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // "a\nb" becomes "a\r\nb". The flag starts from the caller's previous text, so a CR LF
        // split between two calls gains no second CR.
        if (c == '\n' && !afterCr) lines += '\r';
        lines += c;
        afterCr = c == '\r';
    }
    return lines;
}

// The text in `codePage`, a character the page lacks as "?" (and `lost` set).
std::string Encoded(std::string_view utf8, UINT codePage, bool afterCr, bool& lost) {
    const std::string lines = WithCrLf(utf8, afterCr);
    lost = false;
    // WideCharToMultiByte refuses a used-default pointer for CP_UTF8, so that page must not reach
    // the calls below.
    if (codePage == CP_UTF8) return lines;
    const std::wstring wide = Wide(lines);
    if (wide.empty()) return {};
    BOOL usedDefault = FALSE;
    const int size = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         int(wide.size()), nullptr, 0, "?", &usedDefault);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    usedDefault = FALSE;
    if (size <= 0 ||
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                            bytes.data(), size, "?", &usedDefault) != size) {
        lost = true;  // a code page the system cannot convert to
        return {};
    }
    // Invalid UTF-8 came through as U+FFFD, which no OEM page has: `lost` tells it too.
    lost = usedDefault != FALSE;
    return bytes;
}

bool Valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// Held back before a stream's first write out (its encoding is decided then), and after it.
constexpr size_t kHeldBeforeDeciding = 1 << 16;
constexpr size_t kHeld = 4096;

}  // namespace

// All or nothing: one character the page lacks gives nullopt, while empty text gives an empty
// string.
std::optional<std::string> InCodePage(std::string_view utf8, UINT codePage, bool afterCr) {
    bool lost = false;
    std::string bytes = Encoded(utf8, codePage, afterCr, lost);
    if (lost) return std::nullopt;
    return bytes;
}

ConsoleBuffer::ConsoleBuffer(DWORD which) : ConsoleBuffer(GetStdHandle(which)) {}

ConsoleBuffer::ConsoleBuffer(HANDLE handle) : handle_(handle) {
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe, so redirected output leaves console_ false.
    console_ = Valid(handle_) && GetConsoleMode(handle_, &mode);
}

ConsoleBuffer::~ConsoleBuffer() { Write(true); }

ConsoleBuffer::int_type ConsoleBuffer::overflow(int_type c) {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pending_.push_back(char(c));
    if (pending_.size() >= HeldAtMost()) Write(false);
    return traits_type::not_eof(c);
}

std::streamsize ConsoleBuffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<size_t>(n));
    if (pending_.size() >= HeldAtMost()) Write(false);
    return n;
}

int ConsoleBuffer::sync() {
    Write(false);
    return 0;
}

size_t ConsoleBuffer::HeldAtMost() const {
    // Until the encoding is settled, up to 65536 bytes gather so that the choice rests on more
    // text; a flush settles it on whatever is there.
    return !console_ && encoding_ == Encoding::kUndecided ? kHeldBeforeDeciding : kHeld;
}

void ConsoleBuffer::Write(bool all) {
    // Up to the last whole UTF-8 character: the rest waits for the bytes that complete it.
    size_t end = pending_.size();
    if (!all) {
        // Steps back over at most three continuation bytes to the last lead byte. With E2 82 at
        // the end, the lead asks for 3 bytes and only 2 are there, so both stay in pending_ for
        // the next write.
        size_t lead = end;
        while (lead > 0 && end - lead < 3 && (pending_[lead - 1] & 0xC0) == 0x80) --lead;
        if (lead > 0) {
            const unsigned char c = pending_[lead - 1];
            const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < length) end = lead - 1;
        }
    }
    const std::string_view text(pending_.data(), end);
    if (Valid(handle_) && !text.empty()) {
        DWORD done = 0;
        if (console_) {
            const std::wstring wide = Wide(text);
            WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
        } else {
            std::string bytes;
            if (encoding_ != Encoding::kUtf8) {
                bool lost = false;
                bytes = Encoded(text, GetOEMCP(), afterCr_, lost);
                // Only the first write chooses. Later text in the OEM page keeps its "?" for lost
                // characters, since the bytes already out cannot be re-encoded.
                if (encoding_ == Encoding::kUndecided)
                    encoding_ = lost ? Encoding::kUtf8 : Encoding::kOem;
                if (encoding_ == Encoding::kUtf8) bytes = "\xEF\xBB\xBF" + WithCrLf(text, afterCr_);
            } else {
                bytes = WithCrLf(text, afterCr_);
            }
            afterCr_ = text.back() == '\r';
            std::string_view rest(bytes);
            // WriteFile may take only part of the bytes, as a pipe can, so the remainder is
            // offered again until an error or no progress.
            while (
                !rest.empty() &&
                WriteFile(handle_, rest.data(), static_cast<DWORD>(rest.size()), &done, nullptr) &&
                done > 0)
                rest.remove_prefix(done);
        }
    }
    pending_.erase(0, end);
}

}  // namespace erudion
