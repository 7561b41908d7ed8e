#pragma once

#include "framework/core/String.h"

#include <cstdint>

namespace Norvex
{

// Splits a text at a delimiter. Callers test hasMoreTokens before each nextToken.
class StringTokenizer
{
public:
    // One delimiter character (its byte value taken as a code point); the text is trimmed of
    // leading and trailing delimiters; delimiters are not returned.
    StringTokenizer (const String& text, char delimiter);
    // A delimiter text. Without returnDelimiters the text is trimmed of leading and trailing whole
    // delimiters; with it the text is used as it is and every delimiter comes back as a token.
    StringTokenizer (const String& text, const String& delimiter, bool returnDelimiters);
    ~StringTokenizer() = default;

    bool hasMoreTokens() const noexcept { return position < text.length(); }
    String nextToken();

private:
    String text;
    String delimiter;
    int64_t position = 0;
    bool returnDelimiters = false;
};

} // namespace Norvex
