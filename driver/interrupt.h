// Ctrl-C, Ctrl-Break and a closed console window (SIGINT and SIGTERM here)
// become a request to stop cleanly instead of ending the process at once.
#ifndef DRIVER_INTERRUPT_H
#define DRIVER_INTERRUPT_H

// Installs the handlers for the rest of the run.
void CatchInterrupts();

// Standard output or error closed early (a pipe into a program that has
// exited) must not end the process: a write to it fails instead, and the run
// goes on to its verdict, its log and its exit code. Set before anything is
// printed.
void IgnoreClosedOutput();

// Called once the run has stopped and its log is closed: a closed window
// waits for this before the process may end.
void InterruptHandled();

#endif
