// A test facility of the stand-in: VELMODB_POWER_LOG=FILE records every
// write, truncation and sync that reaches the operating system for the
// database files and their journals, every delete, and every sync of their
// folder, so that a test can rebuild the disk as a power cut at any moment
// would leave it. Off (and not even registered) unless the variable is set.
#ifndef VELMODB_POWER_LOSS_VFS_H
#define VELMODB_POWER_LOSS_VFS_H

// Registers the recording file layer over the default one and opens the
// record (appended to `path`). Returns the name to open database files with,
// or nullptr, said on stderr, when the record cannot be kept.
const char* StartPowerLog(const char* path);

// Marks in the record that the process's Execute number `number` starts, so
// that each piece of the record can be tied to a statement.
void PowerLogExecute(long number);

#endif
