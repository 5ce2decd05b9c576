#include "text/text_encoding.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// How many bytes the GBK character at `at` takes: a lead byte (0x81 to 0xFE)
// and the byte after it, or one byte.
std::size_t CharacterWidth(const std::string& text, std::size_t at) {
    unsigned char byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x81 && byte <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

#if defined(_WIN32)

// One character through the code page; empty when it is none.
std::string ConvertCharacter(const std::string& character) {
    wchar_t wide[2];
    int count = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, character.data(),
                                    static_cast<int>(character.size()), wide, 2);
    if (count <= 0) return std::string();
    char utf8[8];
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, count, utf8, sizeof utf8, nullptr, nullptr);
    return length > 0 ? std::string(utf8, static_cast<std::size_t>(length)) : std::string();
}

#else

std::string ConvertCharacter(const std::string& character) {
    static iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    character.copy(in, character.size());
    char out[8];
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = character.size();
    std::size_t outLeft = sizeof out;
    if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0)
        return std::string();
    return std::string(out, static_cast<std::size_t>(outAt - out));
}

#endif

}  // namespace

std::string GbkToUtf8(const std::string& gbk) {
    std::string utf8;
    utf8.reserve(gbk.size() + gbk.size() / 2);
    for (std::size_t at = 0; at < gbk.size();) {
        unsigned char byte = static_cast<unsigned char>(gbk[at]);
        if (byte < 0x80) {
            utf8 += gbk[at++];
            continue;
        }
        std::size_t width = CharacterWidth(gbk, at);
        std::string converted = ConvertCharacter(gbk.substr(at, width));
        if (converted.empty() && width == 2) {
            // A lead byte whose second byte does not pair with it: only the
            // lead byte is lost, the next byte is read again on its own.
            width = 1;
            converted = ConvertCharacter(gbk.substr(at, 1));
        }
        utf8 += converted.empty() ? kReplacement : converted;
        at += width;
    }
    return utf8;
}
