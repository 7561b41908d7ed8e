/*
 * Gives tests of the online client a common fixture: a local server and a service context whose
 * base address is that server's. Clearing the credential records at both ends keeps one test's
 * sign-in out of the next.
 */
#pragma once

#include "StandInServer.h"
#include "online/client/TavrelClient.h"

#include <gtest/gtest.h>

namespace corvane::test
{
inline TavrelClient::ServiceConfig makeTestConfig (const std::string& baseUrl, const juce::String& folder = {})
{
    return TavrelClient::buildServiceConfig ("corvane", juce::String (baseUrl), "Tolvaris Corvane", "2.7.4 2025.12",
                                             "2.7.4 2025.12", folder + "/.qx", folder + "/.dbqx",
                                             folder + "/img_cache");
}

// A stand-in service and a request context pointing at it; both process-wide credential records
// start and end empty.
class StandInServiceTest : public ::testing::Test
{
protected:
    StandInServiceTest() : context (makeTestConfig (server.baseUrl()))
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }

    ~StandInServiceTest() override
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }

    // Must stay declared before `context`: members are built in this order, and building the
    // context calls server.baseUrl().
    StandInServer server;
    TavrelClient::ServiceContext context;
};
} // namespace corvane::test
