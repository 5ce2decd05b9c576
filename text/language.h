// Which language the tool speaks: the user's, or DBUPGRADE_LANG's.
#ifndef TEXT_LANGUAGE_H
#define TEXT_LANGUAGE_H

#include "text/tool_text.h"

// DBUPGRADE_LANG=zh or en when set; else Chinese when the user's language is
// Chinese (on Windows the user's interface language, or a console showing
// code page 936; here LC_ALL, LC_MESSAGES or LANG, the first that is set,
// starting with "zh"), else English.
Language ChosenLanguage();

#endif
