#pragma once
// The one translation of the system's error numbers into the program's codes (IoError.h), used by
// every file in sys/ that reports a failure: errno on POSIX (ErrorMapPosix.cpp), GetLastError()
// on Windows (ErrorMapWin32.cpp). A fault reads the same whichever file met it (the results
// file, a run journal, the board's page) and, where the systems have the same fault, on both
// systems. It knows only the number: a caller that knows more than the number tells (an open
// that creates a missing file cannot have been refused for "not found") turns the code into a
// closer one itself. Internal to sys/ and its tests.

namespace erudion {

// `error` (an errno value; a Windows error code) as the program's code: one of IoError.h's
// codes where the system's fault is one of them, otherwise the system's number, which
// IoErrorText shows as "I/O error N". On POSIX no errno comes out as a number that is one of
// the program's codes unless it is that fault (EIO is not 5, "File access denied").
int CodeOfSystemError(unsigned long error);

// The same for the calling thread's last error: errno; GetLastError().
int CodeOfLastError();

}  // namespace erudion
