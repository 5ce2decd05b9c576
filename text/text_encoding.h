// The one place where the terminal's GBK text becomes UTF-8 (for the log).
#ifndef TEXT_TEXT_ENCODING_H
#define TEXT_TEXT_ENCODING_H

#include <string>

// GBK (code page 936) to UTF-8. A byte or pair that is no GBK character
// becomes U+FFFD, so any stored text converts without loss of the rest.
std::string GbkToUtf8(const std::string& gbk);

#endif
