#pragma once
// Windows only: what a console program of ours needs (erudion-standings, erudion-riddles). The
// arguments come as UTF-16 and the console shows UTF-16; the programs' text is UTF-8. It reads
// no typed line (Terminal.h does) and knows nothing of what the programs print.
#include <windows.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace erudion {

// The arguments after the program's name, in UTF-8 (the narrow argv is in the ANSI code page,
// which loses every character that page lacks).
std::vector<std::string> CommandLineArguments();

// A stream buffer over a standard handle: UTF-8 text goes to a console as UTF-16 (shown right
// whatever the console's code page: 866 on a Russian Windows), and to a file or pipe unchanged.
// Flushed by std::flush and at the end of the program.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(DWORD which);
    ~ConsoleBuffer() override;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    // Writes what is pending, up to the last whole UTF-8 character unless `all`.
    void Write(bool all);

    HANDLE handle_;
    bool console_ = false;
    std::string pending_;
};

// True when no other program shares this console: it was opened for this program and closes
// with it (a double-click in Explorer), rather than belonging to a command prompt.
bool OwnConsole();

// Asks for a key and waits for it, so that a console of its own does not close unread.
void WaitForKey(std::ostream& out);

}  // namespace erudion
