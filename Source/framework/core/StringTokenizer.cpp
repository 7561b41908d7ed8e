#include "framework/core/StringTokenizer.h"

namespace Norvex
{

namespace
{

String delimiterText (char delimiter)
{
    char encoded[5];
    encodeCodePoint (static_cast<unsigned char> (delimiter), encoded, true);
    return String (encoded);
}

} // namespace

StringTokenizer::StringTokenizer (const String& source, char delimiterChar)
    : text (source), delimiter (delimiterText (delimiterChar))
{
    if (text.isNull())
        return;
    const auto delimiterCodePoint = static_cast<int32_t> (delimiter.getCodePointAt (0));
    int64_t i = text.length();
    int64_t j = 0;
    while (j < i - 1 && text.getCodePointAt (j) == delimiterCodePoint)
        ++j;
    while (i > j && text.getCodePointAt (i - 1) == delimiterCodePoint)
        --i;
    text = text.substring (j, i);
}

StringTokenizer::StringTokenizer (const String& source, const String& delimiterString, bool returnDelimiterTokens)
    : text (source), delimiter (delimiterString), returnDelimiters (returnDelimiterTokens)
{
    if (returnDelimiters || text.isNull() || delimiter.isEmpty())
        return;
    const int64_t size = delimiter.length();
    while (text.startsWith (delimiter) && ! text.isEmpty())
        text = text.substringFrom (size);
    while (text.length() >= size && text.endsWith (delimiter))
        text = text.substring (0, text.length() - size);
}

String StringTokenizer::nextToken()
{
    const int64_t d = text.indexOf (delimiter, position);
    const int64_t textLength = text.length();
    if (returnDelimiters)
    {
        if (d == position)
        {
            position += delimiter.length();
            return delimiter;
        }
        const int64_t end = d < 0 ? textLength : d;
        String token = text.substring (position, end);
        position = end;
        return token;
    }

    const int64_t end = d < 0 ? textLength : d;
    String token = text.substring (position, end);
    position = d < 0 ? textLength : d + delimiter.length();
    while (position < textLength && text.substringFrom (position).startsWith (delimiter) && ! delimiter.isEmpty())
        position += delimiter.length();
    return token;
}

} // namespace Norvex
