#include "online/service/SessionIdentity.h"
#include "online/session/AutoLoginManager.h"

#include <gtest/gtest.h>

namespace
{
void setUserName (TavrelClient::ServiceCredentials& record, const char* name)
{
    const juce::ScopedLock lock (record.mutex);
    record.userName = name;
}

class SessionIdentityTest : public ::testing::Test
{
protected:
    SessionIdentityTest() { clear(); }
    ~SessionIdentityTest() override { clear(); }

    static void clear()
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }
};

TEST_F (SessionIdentityTest, TheFirstShowableNameWins)
{
    struct Case
    {
        const char* userName;
        const char* sessionName;
        const char* expected;
    };
    const Case cases[] = {
        { "alice", "bob", "alice" }, { "al#1", "bob", "bob" }, { "al#1", "b#2", "" },
        { "", "bob", "bob" },        { "", "", "" },           { "alice", "", "alice" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.userName) + " / " + c.sessionName);
        setUserName (TavrelClient::userCredentials, c.userName);
        setUserName (TavrelClient::serviceCredentials, c.sessionName);
        EXPECT_EQ (getSessionUserName(), c.expected);
    }
}

TEST_F (SessionIdentityTest, TheUserIdComesFromTheBackgroundSessionAlone)
{
    EXPECT_EQ (getSessionUserId(), "");
    {
        const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
        TavrelClient::serviceCredentials.userId = "anon-7";
    }
    {
        const juce::ScopedLock lock (TavrelClient::userCredentials.mutex);
        TavrelClient::userCredentials.userId = "registered-3";
    }
    EXPECT_EQ (getSessionUserId(), "anon-7");
    EXPECT_EQ (getCurrentServiceUserId(), "anon-7");
}
} // namespace
