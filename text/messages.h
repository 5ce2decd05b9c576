// The failure messages that both ladders print for a rejected statement.
#ifndef TEXT_MESSAGES_H
#define TEXT_MESSAGES_H

enum class Message { None, M1, M2, M3, M4, M5, M6, M7, M8, M9, M10 };

// The print format of a message; each takes the statement text as its one
// argument. Message::None has no format (null).
const char* MessageFormat(Message message);

// Prints the message with the statement text to stdout; prints nothing for
// Message::None.
void ReportFailure(Message message, const char* statement);

#endif
