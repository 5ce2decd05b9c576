#include "text/messages.h"

#include <string>

#include "text/output.h"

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

void ReportFailure(Message message, const char* statement) {
    const char* format = MessageFormat(message);
    if (!format) return;
    // Every format holds one %s and nothing else to fill in, so the
    // statement goes in as it stands, percent signs and all.
    std::string text(format);
    text.replace(text.find("%s"), 2, statement ? statement : "");
    PrintOut(text);
}
