// Ctrl-C, Ctrl-Break and a closed console window (SIGINT and SIGTERM here)
// become a request to stop cleanly instead of ending the process at once.
#ifndef DRIVER_INTERRUPT_H
#define DRIVER_INTERRUPT_H

// Installs the handlers for the rest of the run.
void CatchInterrupts();

// Called once the run has stopped and its log is closed: a closed window
// waits for this before the process may end.
void InterruptHandled();

#endif
