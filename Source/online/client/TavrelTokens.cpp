#include "online/client/TavrelClient.h"

#include "online/client/BoundedJson.h"

#include "framework/core/Base64.h"

#include <cstdlib>
#include <cstring>

// The bearer-token reader and the base64 wrapper need juce_core alone.
namespace TavrelClient
{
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
