/*
 * Gives each Message its printf format and prints refused statements through it. The formats
 * differ in case, spacing and line breaks, so they are not interchangeable.
 */
#include "ladder/messages.h"

#include <cstdio>

const char* MessageFormat(Message message) {
    switch (message) {
        case Message::None: return nullptr;
        case Message::M1: return "\n Execute sql fail: [%s]";
        case Message::M2: return "\n Execute Sql fail: [%s]";
        case Message::M3: return "\n Execute sql fail:[%s]";
        case Message::M4: return "\n Execute Sql fail:[%s]";
        case Message::M5: return "Execute Sql fail -[%s].\n";
        case Message::M6: return "Execute Sql fail -[%s]";
        case Message::M7: return "ExeSql fail.[%s]";
        case Message::M8: return "ExeSql fail. [%s]";
        case Message::M9: return "Exesql fail. [%s]";
        case Message::M10: return "Execute Sql fail -[%s]. \n";
    }
    return nullptr;
}

// Each format takes exactly one %s, filled by the statement; a new format must do the same.
// Message::None has no format and prints nothing.
void ReportFailure(Message message, const char* statement) {
    const char* format = MessageFormat(message);
    if (!format) return;
    std::printf(format, statement ? statement : "");
}
