#include "text/language.h"

#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

bool StartsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// The first of these variables that is set and not empty decides, as the
// C library's own lookup of the message language does.
bool UserLanguageIsChinese() {
#if defined(_WIN32)
    const unsigned kChineseCodePage = 936;
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ||
           GetConsoleOutputCP() == kChineseCodePage;
#else
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return StartsWith(value, "zh");
    }
    return false;
#endif
}

}  // namespace

Language ChosenLanguage() {
    const char* forced = std::getenv("DBUPGRADE_LANG");
    if (forced && StartsWith(forced, "zh")) return Language::Chinese;
    if (forced && StartsWith(forced, "en")) return Language::English;
    return UserLanguageIsChinese() ? Language::Chinese : Language::English;
}
