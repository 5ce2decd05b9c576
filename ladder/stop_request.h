// A request from outside (Ctrl-C, Ctrl-Break, a closed window, SIGTERM) to
// stop the run cleanly: the ladders look at it between statements, undo the
// step in progress and send nothing more.
#ifndef LADDER_STOP_REQUEST_H
#define LADDER_STOP_REQUEST_H

// Safe to call from a signal handler or another thread; a second request
// changes nothing.
void RequestStop();
bool StopRequested();

#endif
