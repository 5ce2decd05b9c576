// The statement runner and the transaction statements of the conversions.
#ifndef LADDER_RUNNER_H
#define LADDER_RUNNER_H

#include <string>

#include "db/velmodb.h"
#include "ladder/messages.h"

// Executes one statement; when it is rejected prints the message with the
// statement's text. Returns true on success. A null database fails like a
// database that did not open.
bool RunStatement(Database* database, const char* statement, Message onFailure);
bool RunStatement(Database* database, const std::string& statement, Message onFailure);

extern const char* const kBeginTransaction;
extern const char* const kCommitTransaction;

// Sends a statement with Execute alone: nothing printed. Returns true on
// success.
bool ExecuteQuietly(Database* database, const char* statement);
bool ExecuteQuietly(Database* database, const std::string& statement);

// Runs a query; returns the record set, or null when the query failed or gave
// none. A record set handed back along with a failure is released.
RecordSet* QueryRows(Database* database, const char* statement);
RecordSet* QueryRows(Database* database, const std::string& statement);

#endif
