#include "driver/interrupt.h"

#include "ladder/stop_request.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#endif

#if defined(_WIN32)

namespace {

HANDLE runEnded = nullptr;

// Windows ends the process when the handler of a close, logoff or shutdown
// event returns (after about five seconds at most): it waits for the run to
// stop first. Ctrl-C and Ctrl-Break only ask.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    RequestStop();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        if (runEnded) WaitForSingleObject(runEnded, 4500);
    }
    return TRUE;
}

}  // namespace

void CatchInterrupts() {
    runEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

void InterruptHandled() {
    if (runEnded) SetEvent(runEnded);
}

// A write to a closed pipe fails there without a signal.
void IgnoreClosedOutput() {}

#else

namespace {

// A second interrupt during the stop asks again and changes nothing.
void OnSignal(int) { RequestStop(); }

}  // namespace

void CatchInterrupts() {
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // A statement the engine is running is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void InterruptHandled() {}

void IgnoreClosedOutput() {
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

#endif
