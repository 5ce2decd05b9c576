// dbupgrade.log beside the databases: what each run printed, kept across
// runs, so that support staff can read back a run whose window has closed.
#ifndef FILES_RUN_LOG_H
#define FILES_RUN_LOG_H

#include <string>

extern const char* const kRunLogFile;
extern const char* const kOldRunLogFile;

// A log over this size at the start of a run becomes kOldRunLogFile
// (replacing an older one), and a new log begins.
const long long kRunLogRotateBytes = 1024 * 1024;

// Opens the log (rotating it first when it is too large) and appends the
// run's first line: local date and time, the tool's version, the library
// loaded (LoadDatabaseFactory has run), the argument.
// From then on everything printed through text/output.h is appended as it
// is printed, standard output turned from GBK into UTF-8. A log that cannot
// be written, or a name of either file that is not a regular file of one
// name (a link, a hard link, a folder, a device), is reported once on
// standard error and the run goes on without the log; a link is never
// followed.
void StartRunLog(const std::string& argument);

// Appends the last line, "exit N", and closes the log.
void EndRunLog(int exitCode);

// "2026-12-18T23:39:02+08:00": the local time with its offset from UTC.
std::string LocalTimeStamp();

#endif
