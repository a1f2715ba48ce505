#pragma once
// Windows only: the programs' UTF-8 text out through a standard handle, for the console
// programs (Console.h) and erudion.exe's lines to a script or a command prompt (Terminal.h) alike.
// A console shows UTF-16; redirected to a file or a pipe, the text is what `type`, `more` and
// Notepad read: the console's OEM code page (866 on a Russian Windows) with CR LF. Needs no
// shell32, which erudion.exe does not load.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace erudion {

// UTF-8 text in code page `codePage` (GetOEMCP()), each LF as CR LF (`afterCr`: the text
// before it ended with a CR, which its LF then ends); nothing when a character of it is not in
// that page (no look-alike stands in for it).
std::optional<std::string> InCodePage(std::string_view utf8, UINT codePage, bool afterCr = false);

// A stream buffer over a standard handle (or another handle of the console or a file). UTF-8
// text goes to a console as UTF-16 (shown right whatever the console's code page). To a file
// or a pipe it goes in the OEM code page with CR LF; if a character is not in that page, the
// whole stream is UTF-8 with a byte-order mark (and CR LF) instead. A stream's first write
// decides which: the text is held until then (until std::flush, a tied stream's output or the
// end of the program), so the decision sees a whole report. A character the page lacks after
// that first write in it comes out as "?".
// Flushed by std::flush and at the end of the program.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(DWORD which);
    explicit ConsoleBuffer(HANDLE handle);
    ~ConsoleBuffer() override;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    // Writes what is pending, up to the last whole UTF-8 character unless `all`.
    void Write(bool all);
    // How much text waits before it is written without a flush.
    size_t HeldAtMost() const;

    HANDLE handle_;
    bool console_ = false;
    std::string pending_;
    // Redirected: whether the first write decided, and for what; whether the last byte out
    // was a CR.
    enum class Encoding { kUndecided, kOem, kUtf8 } encoding_ = Encoding::kUndecided;
    bool afterCr_ = false;
};

}  // namespace erudion
