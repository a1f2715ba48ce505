#pragma once
// A page handed to the default browser: xdg-open here (BrowserPosix.cpp), the shell on Windows
// (BrowserWin32.cpp). It starts the browser and does not wait for it; the browser is not this
// program's, and nothing here knows what the page shows.
#include <filesystem>

namespace erudion {

// Opens `page` in the default browser and returns at once; on POSIX the browser runs in a
// session of its own, so a Ctrl+C meant for this program does not reach it. A browser that
// cannot be started is not reported: the page is on disk all the same.
void OpenInBrowser(const std::filesystem::path& page);

}  // namespace erudion
