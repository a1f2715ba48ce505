#include <windows.h>

#include "sys/StopRequest.h"

namespace erudion {

namespace {

// Set by the console's control handler (on a thread of its own); waited on by the board.
HANDLE stopEvent = nullptr;
// Set once the last page is written, so that a console being closed waits for it.
HANDLE doneEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD type) {
    SetEvent(stopEvent);
    // Closing the console, logging off or shutting down ends the program once this returns:
    // the board gets a few seconds to write its last page first.
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(doneEvent, 4000);
    return TRUE;
}

}  // namespace

StopRequest::StopRequest() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopRequest::~StopRequest() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    Done();
}

bool StopRequest::Wait(std::chrono::milliseconds timeout) {
    if (stopped_) return true;
    // Only Ctrl+C, Ctrl+Break or the console's closing stop the board: a key pressed by chance on
    // the keyboard of the PC that shows it does not.
    if (WaitForSingleObject(stopEvent, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0)
        stopped_ = true;
    return stopped_;
}

void StopRequest::Done() {
    if (doneEvent) SetEvent(doneEvent);
}

std::string StopRequest::How() { return "Ctrl+C или закройте окно"; }

}  // namespace erudion
