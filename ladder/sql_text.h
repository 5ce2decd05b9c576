// Building statements at run time.
#ifndef LADDER_SQL_TEXT_H
#define LADDER_SQL_TEXT_H

#include <cstddef>
#include <string>

#include "db/velmodb.h"

// Text read from a database, ready to stand between the single quotes of a
// statement: every single quote doubled. A null text gives "".
std::string QuoteDoubled(const char* text);

// printf-style formatting into a string that grows as needed, so that no
// statement is ever cut short.
std::string FormatSql(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Column text of the current row as an owned string; "no text" gives "".
std::string ColumnText(RecordSet* rows, int column);

// Code of a flag kept as a single character: the first byte of the text as a
// signed 8-bit number widened to int; an empty or missing text gives 0.
int FirstByteCode(const char* text);

// The longest start of a GBK text that is at most `limit` bytes and ends on
// a character boundary: a lead byte (0x81 to 0xFE) and the byte after it
// stay together.
std::size_t GbkPrefixLength(const std::string& text, std::size_t limit);

#endif
