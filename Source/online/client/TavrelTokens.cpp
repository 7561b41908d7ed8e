#include "online/client/TavrelClient.h"

#include "online/client/BoundedJson.h"

#include "framework/core/Base64.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// The bearer-token reader and the base64 wrapper need juce_core alone.
namespace TavrelClient
{
namespace
{
// Shortest-form UTF-8 only (no overlong forms, surrogates or code points past U+10FFFF): an overlong
// form would let outside bytes stand for characters such as "|" that the readers split on.
bool isWellFormedUtf8 (const unsigned char* bytes, size_t length)
{
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t count = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            count = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            count = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            count = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;

        if (length - i <= count)
            return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= count; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += count + 1;
    }
    return true;
}
} // namespace

std::optional<juce::String> textFromUtf8 (const void* data, size_t length)
{
    if (length == 0)
        return juce::String();
    if (length > static_cast<size_t> (std::numeric_limits<int>::max()))
        return std::nullopt;
    const auto* text = static_cast<const char*> (data);
    if (! isWellFormedUtf8 (static_cast<const unsigned char*> (data), length))
        return std::nullopt;
    return juce::String::fromUTF8 (text, static_cast<int> (length));
}

juce::var decodeTokenPayload (const juce::String& token)
{
    if (token.isEmpty())
        return {};

    const auto text = token.toStdString();
    const auto firstDot = text.find ('.');
    if (firstDot == std::string::npos)
        return {};
    const auto secondDot = text.find ('.', firstDot + 1);
    if (secondDot == std::string::npos || text.find ('.', secondDot + 1) != std::string::npos)
        return {};

    auto payload = text.substr (firstDot + 1, secondDot - firstDot - 1);
    for (auto& c : payload)
    {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (payload.size() % 4 != 0)
        payload += '=';

    size_t length = 0;
    auto* bytes = base64Decode (payload.data(), payload.size(), &length);
    if (bytes == nullptr)
        return {};
    const auto json = textFromUtf8 (bytes, length);
    std::free (bytes);

    juce::var value;
    if (! json || ! readJsonAnswer (*json, value))
        return {};
    return value;
}

void parseTokenClaims (ServiceCredentials& credentials, const juce::String& token, const juce::String& accountEmail,
                       const juce::String& userName)
{
    const juce::ScopedLock lock (credentials.mutex);
    credentials.token.clear();
    credentials.userId.clear();
    credentials.expiryMs = 0;

    const auto payload = decodeTokenPayload (token);
    const auto* claims = payload.getDynamicObject();
    if (claims == nullptr)
        return;
    const auto& subject = claims->getProperty ("sub");
    if (! subject.isString())
        return;
    const auto& expiry = claims->getProperty ("exp");
    if (! expiry.isInt() && ! expiry.isInt64())
        return;

    credentials.token = token;
    credentials.userId = subject.toString();
    credentials.accountEmail = accountEmail;
    credentials.userName = userName;
    credentials.expiryMs = static_cast<juce::int64> (expiry) * 1000;
}

unsigned char* base64Decode (const char* text, size_t length, size_t* decodedLength)
{
    if (decodedLength != nullptr)
        *decodedLength = 0;
    if (text == nullptr && length != 0)
        return nullptr;

    const auto bytes = Norvex::base64Decode (std::string_view (text == nullptr ? "" : text, length));
    if (! bytes)
        return nullptr;

    auto* buffer = static_cast<unsigned char*> (std::malloc (bytes->size() + 1));
    if (buffer == nullptr)
        return nullptr;
    if (! bytes->empty())
        std::memcpy (buffer, bytes->data(), bytes->size());
    buffer[bytes->size()] = 0;
    if (decodedLength != nullptr)
        *decodedLength = bytes->size();
    return buffer;
}
} // namespace TavrelClient
