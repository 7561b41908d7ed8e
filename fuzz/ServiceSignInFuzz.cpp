// libFuzzer target: the service's sign-in and registration answers (status, "authorization" header
// value, body) are read into outcomes and must never crash: a token only from a 201 with the exact
// "Bearer " prefix, and a failure always with its text except for the sign-in's unknown user. The
// body, as the creator programme's enable answer and as a user record, gives a link only without an
// error, and a link is opened only as an http(s) address.

#include "RoundTripChecks.h"

#include "common/desktop/DesktopOpener.h"
#include "online/client/BoundedJson.h"
#include "online/service/flows/ServiceSignIn.h"
#include "online/service/flows/SignUpAnswers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using corvane::fuzz::check;
    if (size < 2)
        return 0;
    const int status = 100 + (data[0] | (data[1] << 8)) % 500;
    // The rest: the header value up to the first zero byte, then the body.
    const auto* rest = reinterpret_cast<const char*> (data + 2);
    const size_t restSize = size - 2;
    size_t split = 0;
    while (split < restSize && rest[split] != 0)
        ++split;
    // Bytes that are not UTF-8 reach the readers as an empty text, as the transport hands them on: a
    // header left out, a body not read.
    const auto text = [] (const char* bytes, size_t count)
    {
        const auto length = static_cast<int> (count);
        return juce::CharPointer_UTF8::isValidString (bytes, length) ? juce::String::fromUTF8 (bytes, length)
                                                                     : juce::String();
    };
    const auto header = text (rest, split);
    const auto body = split < restSize ? text (rest + split + 1, restSize - split - 1) : juce::String();

    const auto outcome = readServiceSignInAnswer (status, header, body);
    switch (outcome.kind)
    {
        case ServiceSignInOutcome::Kind::signedIn: check (status == 201 && header == "Bearer " + outcome.token); break;
        case ServiceSignInOutcome::Kind::unknownUser: check (status == 404 && outcome.error.isEmpty()); break;
        case ServiceSignInOutcome::Kind::failed: check (outcome.error.isNotEmpty() && outcome.token.isEmpty()); break;
    }

    const auto registration = readRegistrationAnswer (status, header, body);
    if (registration.kind == ServiceSignInOutcome::Kind::signedIn)
        check (status == 201 && header == "Bearer " + registration.token);
    else
        check (registration.kind == ServiceSignInOutcome::Kind::failed && registration.error.isNotEmpty());

    // The body read as every answer is read.
    juce::var parsed;
    TavrelClient::readJsonAnswer (body, parsed);
    const auto enabled = readMonetizationAnswer (header, parsed);
    check (enabled.error.isEmpty() || enabled.setupLink.isEmpty());
    check (header.isEmpty() || enabled.error == header);
    if (DesktopOpener::isWebLink (enabled.setupLink))
        check (enabled.setupLink.startsWithIgnoreCase ("http://")
               || enabled.setupLink.startsWithIgnoreCase ("https://"));
    TavrelClient::TavrelUserInfo user;
    const auto recordError = readUserRecordAnswer ({}, parsed, user);
    check (parsed.isObject() || recordError == "Invalid response");
    return 0;
}
