#pragma once
// A page handed to the default browser: xdg-open here (BrowserPosix.cpp), the shell on Windows
// (BrowserWin32.cpp). It starts the browser and does not wait for it; the browser is not this
// program's, and nothing here knows what the page shows.
#include <filesystem>

namespace erudion {

// Opens `page` in the default browser and returns at once; on POSIX the browser runs in a
// session of its own, so a Ctrl+C meant for this program does not reach it. False when nothing
// could be started to open it (no xdg-open on the PATH; no program for the page on Windows):
// the page is on disk all the same, and the caller says so. Whether the browser then shows the
// page is not waited for.
bool OpenInBrowser(const std::filesystem::path& page);

}  // namespace erudion
