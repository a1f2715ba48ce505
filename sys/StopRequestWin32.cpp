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

// Whether a key was pressed in the console since the last look; the input is taken out.
bool KeyPressed(HANDLE input) {
    DWORD count = 0;
    bool pressed = false;
    while (GetNumberOfConsoleInputEvents(input, &count) && count > 0) {
        INPUT_RECORD records[16];
        DWORD read = 0;
        if (!ReadConsoleInputW(input, records, 16, &read) || read == 0) break;
        for (DWORD i = 0; i < read; ++i)
            pressed |= records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown;
    }
    return pressed;
}

HANDLE ConsoleInput() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)
               ? input
               : nullptr;
}

}  // namespace

StopRequest::StopRequest() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    doneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    if (HANDLE input = ConsoleInput()) FlushConsoleInputBuffer(input);
}

StopRequest::~StopRequest() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    Done();
}

bool StopRequest::Wait(std::chrono::milliseconds timeout) {
    if (stopped_) return true;
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    HANDLE input = ConsoleInput();
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= end ? 0 : static_cast<DWORD>(end - now);
        HANDLE handles[2] = {stopEvent, input};
        const DWORD woken = WaitForMultipleObjects(input ? 2 : 1, handles, FALSE, left);
        if (woken == WAIT_OBJECT_0) return stopped_ = true;
        if (woken == WAIT_OBJECT_0 + 1) {
            if (KeyPressed(input)) return stopped_ = true;
            continue;  // other console input (the mouse, a resize): wait on
        }
        return false;
    }
}

void StopRequest::Done() {
    if (doneEvent) SetEvent(doneEvent);
}

std::string StopRequest::How() { return "Ctrl+C или любая клавиша"; }

}  // namespace erudion
