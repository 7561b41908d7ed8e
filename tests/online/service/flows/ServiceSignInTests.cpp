#include "online/service/flows/ServiceSignIn.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Kind
{
    const char* json;
    const char* text;    // what a text field keeps
    const char* message; // what a message field shows
};
const Kind kinds[] = {
    { R"("Annie")", "Annie", "Annie" },
    { R"({"a": 1})", "", "Unexpected response from server" },
    { R"(["Annie"])", "", "Unexpected response from server" },
    { "42", "42", "Unexpected response from server" },
    { "null", "", "Unexpected response from server" },
    { "true", "", "Unexpected response from server" },
};
} // namespace

// The user name of a sign-in or registration answer is kept only when it is text (a number as its
// digits); any other kind signs in without a name, never as "Object 0x..." or "[Array]".
TEST (ServiceSignInAnswers, UserNamesAreTakenOnlyFromTexts)
{
    for (const auto& kind : kinds)
    {
        const auto body = juce::String ("{\"username\": ") + kind.json + "}";
        for (const auto& outcome :
             { readServiceSignInAnswer (201, "Bearer T", body), readRegistrationAnswer (201, "Bearer T", body) })
        {
            EXPECT_EQ (outcome.kind, ServiceSignInOutcome::Kind::signedIn) << body;
            EXPECT_EQ (outcome.token, "T") << body;
            EXPECT_EQ (outcome.userName, kind.text) << body;
        }
    }
}

// A refused registration shows its "detail" only when it is text.
TEST (ServiceSignInAnswers, RegistrationDetailsAreShownOnlyWhenText)
{
    for (const auto& kind : kinds)
    {
        const auto body = juce::String ("{\"detail\": ") + kind.json + "}";
        const auto outcome = readRegistrationAnswer (409, {}, body);
        EXPECT_EQ (outcome.kind, ServiceSignInOutcome::Kind::failed) << body;
        EXPECT_EQ (outcome.error, kind.message) << body;
    }
}
