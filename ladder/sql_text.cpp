/*
 * Turns values into statement text and database text into C++ values. The functions share no
 * state, and a null column text comes out as an empty string or 0.
 */
#include "ladder/sql_text.h"

#include <cstdarg>
#include <cstdio>

std::string QuoteDoubled(const char* text) {
    std::string out;
    if (!text) return out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        if (*p == '\'') out += '\'';
    }
    return out;
}

std::string FormatSql(const char* format, ...) {
    std::string out(1024, '\0');
    va_list args;
    va_start(args, format);
    va_list retry;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(retry, args);
    int length = std::vsnprintf(&out[0], out.size(), format, args);
    va_end(args);
    if (length < 0) {
        va_end(retry);
        return std::string();
    }
    if (static_cast<size_t>(length) >= out.size()) {
        // One more for the terminating NUL: a length of exactly 1024 already needs 1025 bytes.
        out.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(&out[0], out.size(), format, retry);
    }
    va_end(retry);
    out.resize(static_cast<size_t>(length));
    return out;
}

std::string ColumnText(RecordSet* rows, int column) {
    const char* text = rows->GetString(column);
    return text ? std::string(text) : std::string();
}

int FirstByteCode(const char* text) {
    if (!text) return 0;
    return static_cast<int>(static_cast<signed char>(text[0]));
}

std::size_t GbkPrefixLength(const std::string& text, std::size_t limit) {
    std::size_t at = 0;
    while (at < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[at]);
        std::size_t width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;
        if (at + width > limit) break;
        at += width;
    }
    // A lead byte that ends the text still counts as two, so `at` can pass the end when the limit
    // allows it.
    return at < text.size() ? at : text.size();
}
