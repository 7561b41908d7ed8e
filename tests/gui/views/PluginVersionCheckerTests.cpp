#include "UpdateCheckFixture.h"
#include "common/ProductFolders.h"
#include "common/ProductVersion.h"
#include "support/RawServer.h"
#include "support/TeardownWatch.h"

#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace plugin_version_checker_tests
{

namespace
{
using namespace corvane::test;

// Adds nothing to the fixture, but gives these tests a suite name of their own.
class VersionChecker : public UpdateCheckTest
{
};

TEST_F (VersionChecker, AChecksAnswersBecomeItsTextsAndItsListenersHearOfIt)
{
    CountingListener listener;
    auto checker = PluginVersionChecker::getInstance();
    // The literal and ProductVersion are both compared, so a change of the product's version has
    // to be made here as well.
    EXPECT_EQ (checker->getInstalledVersion(), "2.7.4 2025.12");
    EXPECT_EQ (checker->getInstalledVersion(), ProductVersion::releaseText());
    checker->addListener (&listener);
    ASSERT_TRUE (pumpUntil ([&] { return listener.updates == 1; }));

    EXPECT_EQ (checker->getLatestVersion(), "2.7.5 2026.01");
    EXPECT_EQ (checker->getLastUpdateSummary(), "Faster loading.");
    EXPECT_EQ (checker->getChangelog(), "2.7.5: faster loading.");
    EXPECT_EQ (checker->getUpdateState(), UpdateState::updateAvailable);

    for (const auto& path : { versionPath, changelogPath })
    {
        const auto requests = server.requestsTo (path);
        // Fatal, because the lines below read requests[0], which must exist.
        ASSERT_EQ (requests.size(), 1u) << path;
        EXPECT_EQ (requests[0].method, "GET");
        EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
    }
    checker->removeListener (&listener);
}

// Without an address set in the program, the user's override file names the update service (the
// test program's home points it at a closed port; here it names the stand-in).
TEST_F (VersionChecker, TheOverrideFileNamesTheServiceWhenNoAddressIsSet)
{
    const auto file = ProductFolders::getUserDocumentsProductFolder().getChildFile ("update_service_url.txt");
    // Kept so that the last line can put the file back for the tests that run later in this
    // process.
    const auto before = file.loadFileAsString();
    // The line break at the end is part of the case: the address has to be read without it.
    ASSERT_TRUE (file.replaceWithText (juce::String (server.baseUrl()) + "\n"));
    PluginVersionChecker::setServiceAddress ({});
    CountingListener listener;
    {
        // The inner scope lets the checker go before the file gets its old content back.
        auto checker = PluginVersionChecker::getInstance();
        checker->addListener (&listener);
        // Not a fatal check, unlike in the other tests: returning here would skip the line that
        // restores the file.
        EXPECT_TRUE (pumpUntil ([&] { return listener.updates == 1; }));
        EXPECT_EQ (checker->getLatestVersion(), "2.7.5 2026.01");
        checker->removeListener (&listener);
    }
    EXPECT_EQ (versionRequests(), 1u);
    file.replaceWithText (before);
}

TEST_F (VersionChecker, FailedAnswersEmptyTheVersionAndPutTheErrorTextInBothChangelogFields)
{
    const auto error = "There was an error getting the changelog from the update server.";
    struct Case
    {
        StandInReply version;
        StandInReply changelog;
        const char* latest;
        UpdateState state;
        const char* summary;
    };
    // The two answers are judged separately. In the second case the version reply is an array and
    // gives "" with connectionError, while the valid changelog still yields "S". The installed
    // version is "2.7.4 2025.12": the same text means upToDate, and a bare "2.7.4" is reported as
    // betaInstalled.
    const Case cases[] = {
        { { 200, R"({"version":"2.7.4 2025.12"})" },
          { 404, R"({"detail":"none"})" },
          "2.7.4 2025.12",
          UpdateState::upToDate,
          error },
        { { 200, R"(["2.7.5"])" },
          { 200, R"({"lastUpdateSummary":"S","content":"C"})" },
          "",
          UpdateState::connectionError,
          "S" },
        { { 503, R"({"version":"2.7.5"})" }, { 200, "[1, 2]" }, "", UpdateState::connectionError, error },
        { { 200, R"({"version":"2.7.4"})" }, { 200, "no json" }, "2.7.4", UpdateState::betaInstalled, error },
        { { 200, R"({})" },
          { 200, R"({"lastUpdateSummary":"S","content":"C"})" },
          "",
          UpdateState::connectionError,
          "S" },
        // Longer than the 1 MiB bodies are read to: a failed request.
        { { 200, "{\"version\":\"2.7.5\",\"pad\":\"" + std::string (1 << 20, 'x') + "\"}" },
          { 200, R"({"lastUpdateSummary":"S","content":"C"})" },
          "",
          UpdateState::connectionError,
          "S" },
    };
    for (const auto& c : cases)
    {
        // Both answers are in place before the checker of this round is created. That checker is
        // released at the end of the round, so the next round starts a new check.
        answerVersion (c.version);
        answerChangelog (c.changelog);
        CountingListener listener;
        auto checker = PluginVersionChecker::getInstance();
        checker->addListener (&listener);
        // The message is cut to 40 characters because one of the bodies is more than a mebibyte
        // long.
        ASSERT_TRUE (pumpUntil ([&] { return listener.updates == 1; })) << c.version.body.substr (0, 40);
        EXPECT_EQ (checker->getLatestVersion(), juce::String (c.latest)) << c.version.body.substr (0, 40);
        EXPECT_EQ (checker->getUpdateState(), c.state) << c.version.body.substr (0, 40);
        EXPECT_EQ (checker->getLastUpdateSummary(), juce::String (c.summary));
        // Wrapping one side in a String compares the characters. Two plain pointers would be
        // compared by address.
        if (juce::String (c.summary) == error)
        {
            EXPECT_EQ (checker->getChangelog(), error);
        }
        checker->removeListener (&listener);
    }
}

TEST_F (VersionChecker, ARefreshDuringACheckIsAbsorbedByIt)
{
    // Closed before the checker exists, so its first request is already held.
    gate.close();
    CountingListener first, second;
    auto checker = PluginVersionChecker::getInstance();
    checker->addListener (&first);
    // Once the server has seen the request, the check is certainly under way, and the calls below
    // fall inside it.
    ASSERT_TRUE (pumpUntil ([&] { return versionRequests() == 1; }));
    EXPECT_TRUE (checker->isRefreshing());

    checker->asyncRefresh();
    checker->asyncRefresh();
    // Registered while the check runs: it waits for that check's end, and a second registration
    // changes nothing.
    checker->addListener (&second);
    checker->addListener (&second);
    // Gives a premature trigger time to arrive, so the zero below means something.
    pumpFor (50);
    EXPECT_EQ (first.updates + second.updates, 0);

    gate.open();
    ASSERT_TRUE (pumpUntil ([&] { return first.updates == 1 && second.updates == 1; }));
    // Waiting for idle and pumping on would bring out a second check queued by the two refreshes,
    // or a second trigger from the double registration.
    waitUntilIdle (*checker);
    pumpFor (100);
    EXPECT_EQ (first.updates, 1);
    EXPECT_EQ (second.updates, 1);
    EXPECT_EQ (versionRequests(), 1u);

    // Once idle, a refresh is a new check.
    checker->asyncRefresh();
    ASSERT_TRUE (pumpUntil ([&] { return first.updates == 2 && second.updates == 2; }));
    EXPECT_EQ (versionRequests(), 2u);
    checker->removeListener (&first);
    checker->removeListener (&second);
}

// A listener that asks for another check as it first hears of one, noting whether the checker was
// still busy each time it heard.
struct AskingAgainListener : juce::AsyncUpdater
{
    // Keeps a reference, so the checker has to outlive the listener.
    explicit AskingAgainListener (PluginVersionChecker& checkerToAsk) : checker (checkerToAsk) {}
    // An AsyncUpdater must not be destroyed with an update pending, and the derived class is the
    // one that has to cancel it.
    ~AskingAgainListener() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override
    {
        // Noted before asking again, since the new check would make the checker busy.
        refreshingWhenHeard.push_back (checker.isRefreshing());
        // Asks on the first call alone. Asking on each one would start checks without end.
        if (refreshingWhenHeard.size() == 1)
            checker.asyncRefresh();
    }

    PluginVersionChecker& checker;
    std::vector<bool> refreshingWhenHeard;
};

TEST_F (VersionChecker, ACheckThatHasReportedNoLongerAbsorbsARefresh)
{
    auto checker = PluginVersionChecker::getInstance();
    AskingAgainListener listener (*checker);
    checker->addListener (&listener);
    // A second call can come only from the refresh asked for inside the first. Had the finished
    // check absorbed it, the size would stay at 1 and the wait would fail.
    ASSERT_TRUE (pumpUntil ([&] { return listener.refreshingWhenHeard.size() == 2; }));
    EXPECT_EQ (listener.refreshingWhenHeard, (std::vector<bool> { false, false }));
    EXPECT_EQ (versionRequests(), 2u);
    checker->removeListener (&listener);
}

TEST_F (VersionChecker, HoldersShareOneCheckerUntilTheLastLetsGo)
{
    // Declared outside the scope, so both listeners outlive the checker they are registered with.
    CountingListener early, late;
    {
        auto one = PluginVersionChecker::getInstance();
        auto two = PluginVersionChecker::getInstance();
        EXPECT_EQ (one, two);
        one->addListener (&early);
        ASSERT_TRUE (pumpUntil ([&] { return early.updates == 1; }));
        EXPECT_EQ (versionRequests(), 1u);

        // Registering while idle shows the last result at once, without a request.
        two->addListener (&late);
        ASSERT_TRUE (pumpUntil ([&] { return late.updates == 1; }));
        EXPECT_EQ (versionRequests(), 1u);
        one->removeListener (&early);
        two->removeListener (&late);
    }
    // Every holder let go: the next holder gets a new checker, which checks again.
    auto again = PluginVersionChecker::getInstance();
    // Two requests over the whole test: one from the first checker and one from this one, which
    // needed no listener to start.
    ASSERT_TRUE (pumpUntil ([&] { return versionRequests() == 2; }));
    waitUntilIdle (*again);
}

TEST_F (VersionChecker, ARemovedListenerIsNeverTriggered)
{
    gate.close();
    CountingListener kept, removed;
    auto checker = PluginVersionChecker::getInstance();
    checker->addListener (&kept);
    checker->addListener (&removed);
    ASSERT_TRUE (pumpUntil ([&] { return versionRequests() == 1; }));
    checker->removeListener (&removed);
    gate.open();
    // The kept listener shows that the check has reported. The extra pumping then leaves time for
    // a stray trigger of the removed one.
    ASSERT_TRUE (pumpUntil ([&] { return kept.updates == 1; }));
    pumpFor (50);
    EXPECT_EQ (removed.updates, 0);
    checker->removeListener (&kept);
}

TEST_F (VersionChecker, ACheckerClosedDuringAHeldRequestCancelsItAndLeavesItsListenersAlone)
{
    gate.close();
    CountingListener listener;
    {
        // The checker is destroyed at the end of this scope, with its request still held and the
        // listener still registered.
        auto checker = PluginVersionChecker::getInstance();
        checker->addListener (&listener);
        ASSERT_TRUE (pumpUntil ([&] { return versionRequests() == 1; }));
    }
    gate.open();
    pumpFor (200);
    EXPECT_EQ (listener.updates, 0);
    // The closed checker started no changelog request after the cancelled one.
    EXPECT_EQ (server.requestsTo (changelogPath).size(), 0u);
}
TEST_F (VersionChecker, ACheckerClosedWhileItsServiceNeverAnswersReturnsAtOnceAndKillsNothing)
{
    // Created before the checker, so that it covers the checker's whole life.
    ThreadKillLog log;
    RawServer silent ("");
    PluginVersionChecker::setServiceAddress (juce::String (silent.url ("")));
    auto checker = PluginVersionChecker::getInstance();
    ASSERT_TRUE (pumpUntil ([&] { return silent.requestsReceived() == 1; }));
    // This is the last holder, so the reset runs the destructor inside the timed call, while the
    // request is still waiting for its answer.
    EXPECT_TRUE (returnsWithin ([&] { checker.reset(); }, teardownBound));
    EXPECT_FALSE (log.sawKill());
}
} // namespace

} // namespace plugin_version_checker_tests
