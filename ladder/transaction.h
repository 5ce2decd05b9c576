// Every transaction statement that the ladders send.
//
// A step lands whole or not at all: its rows run between "Begin
// Transaction;" and "Commit Transaction;", and the version record is moved
// past the step inside the same transaction. The conversions inside a step
// join its transaction; only when the step's begin was refused (a database
// that did not open, an engine without transactions) do they bracket their
// row loops themselves, as they always did.
#ifndef LADDER_TRANSACTION_H
#define LADDER_TRANSACTION_H

#include <string>

#include "ladder/run_state.h"

extern const char* const kBeginTransaction;
extern const char* const kCommitTransaction;
extern const char* const kRollbackTransaction;

// Opens the step's transaction. Returns false when the begin was refused:
// the step's statements then go out one by one.
bool BeginStepTransaction(LadderDatabase& database);

// Ends the step's transaction opened by BeginStepTransaction. When the rows
// stopped the database, rolls back. Otherwise, when the transaction still
// holds, sends `stamp` (if not empty) inside it and commits; a refused commit
// is rolled back and reported, and holds every later stamp. Returns true when
// the step's work landed.
bool EndStepTransaction(LadderDatabase& database, const std::string& stamp, int version);

// The bracket of a conversion's row loop: sent only outside a step's
// transaction. A refused begin does not stop the conversion: its statements
// then land one by one, which keeps at least what the database accepts.
void BeginConversionWork(LadderDatabase& database);
void EndConversionWork(LadderDatabase& database);

#endif
