#include "SessionFixture.h"

#include "online/session/SyncConfigManager.h"

#include <condition_variable>
#include <map>

using namespace corvane::test;

namespace
{
const std::string backgroundAnnouncementsPath = "/v1/user_announcements";
const std::string backgroundPacksPath = "/v1/downloadable_packs";
const std::string popularPath = "/v1/usage_reports/popular";
const std::string assistantPath = "/v1/product_data_broadcast";

const char* const threeAnnouncements =
    R"([{"id": "1", "notification_type": "downloadable_pack", "seen": false},
        {"id": "2", "notification_type": "downloadable_pack", "seen": true},
        {"id": "3", "notification_type": "trace_pack", "preset": {"id": "p"}}])";

// Counts the session's broadcasts by text (on the message thread).
class MessageCounter : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override { ++counts[message.toStdString()]; }
    int operator[] (const std::string& message) const
    {
        const auto found = counts.find (message);
        return found == counts.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int> counts;
};

class BackgroundManagersTest : public SessionTest
{
protected:
    ~BackgroundManagersTest() override
    {
        gate.open();
        if (manager != nullptr)
            manager->removeActionListener (&messages);
    }

    void startSession()
    {
        start();
        manager->addActionListener (&messages);
    }

    // Answers `path` with the current text of `answer`, after the gate.
    void answer (const std::string& path, std::string body, int status = 200)
    {
        {
            const std::lock_guard<std::mutex> lock (answersMutex);
            answers[path] = { status, std::move (body) };
        }
        server.reply (path,
                      [this, path] (const RecordedRequest&)
                      {
                          gate.pass();
                          const std::lock_guard<std::mutex> lock (answersMutex);
                          return answers[path];
                      });
    }

    // Lets the pool finish and every broadcast arrive.
    void settle()
    {
        ASSERT_TRUE (manager->waitForJobs (10000));
        pumpMessagesUntil ([] { return false; }, 50);
    }

    bool waitForMessage (const std::string& message, int count)
    {
        return pumpMessagesUntil ([&] { return messages[message] >= count; }, 10000);
    }

    size_t requestsTo (const std::string& path) const { return server.requestsTo (path).size(); }

    AnnouncementManager& announcements() { return *manager; }
    DownloadableContentManager& downloadable() { return *manager; }
    PopularPacksManager& popular() { return *manager; }
    ProductDataBroadcastManager& assistant() { return *manager; }
    SyncConfigManager& store() { return *manager->getSyncConfigManager(); }

    MessageCounter messages;
    AnswerGate gate;
    std::mutex answersMutex;
    std::map<std::string, StandInReply> answers;
};
} // namespace

TEST_F (BackgroundManagersTest, AnnouncementChecksCountTheUnseenAndEmptyTheListOnFailure)
{
    startSession();
    answer (backgroundAnnouncementsPath, threeAnnouncements);
    announcements().triggerCheck();
    EXPECT_TRUE (announcements().isActive());
    EXPECT_EQ (announcements().getTimerInterval(), 28800000);
    ASSERT_TRUE (waitForMessage (NUM_NOTIFICATIONS_UPDATED, 1));
    settle();
    EXPECT_EQ (messages[NUM_NOTIFICATIONS_UPDATED], 1);
    EXPECT_EQ (announcements().numUnseenNotifications, 2);
    EXPECT_TRUE (announcements().announcementsReady);
    EXPECT_FALSE (announcements().requestRunning);
    ASSERT_EQ (announcements().getAnnouncements().size(), 3u);
    EXPECT_EQ (announcements().getAnnouncements()[2].preset->id, "p");

    // Every failure empties the list, zeroes the count and still tells the views; none blocks the
    // next check.
    const std::pair<std::string, int> failures[] = {
        { R"([{"notification_type": "news"}])", 200 },
        { R"({"items": []})", 200 },
        { R"({"detail": "Not now"})", 403 },
        { "[]", 500 },
    };
    auto expectedMessages = 1;
    for (const auto& [body, status] : failures)
    {
        answer (backgroundAnnouncementsPath, threeAnnouncements);
        announcements().triggerCheck();
        ASSERT_TRUE (waitForMessage (NUM_NOTIFICATIONS_UPDATED, ++expectedMessages));
        // The check broadcasts before it ends: a trigger meanwhile would join the running one.
        settle();
        ASSERT_EQ (announcements().numUnseenNotifications, 2);

        answer (backgroundAnnouncementsPath, body, status);
        announcements().triggerCheck();
        ASSERT_TRUE (waitForMessage (NUM_NOTIFICATIONS_UPDATED, ++expectedMessages)) << body;
        settle();
        EXPECT_EQ (announcements().numUnseenNotifications, 0) << body;
        EXPECT_TRUE (announcements().getAnnouncements().empty()) << body;
        EXPECT_FALSE (announcements().requestRunning) << body;
    }
    EXPECT_EQ (messages[NUM_NOTIFICATIONS_UPDATED], expectedMessages);
}

TEST_F (BackgroundManagersTest, OneCheckAtATimeAndCachedCountsAreRebroadcast)
{
    startSession();
    answer (backgroundAnnouncementsPath, threeAnnouncements);
    gate.close();
    announcements().triggerCheck();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return requestsTo (backgroundAnnouncementsPath) == 1; }, 10000));
    announcements().triggerCheck();
    announcements().requestNotificationCheck (true);
    announcements().requestNotificationCheck (false); // nothing finished yet: no broadcast either
    gate.open();
    settle();
    EXPECT_EQ (requestsTo (backgroundAnnouncementsPath), 1u);
    EXPECT_EQ (messages[NUM_NOTIFICATIONS_UPDATED], 1);

    // Finished: asking without force broadcasts at once and sends nothing, as does a further
    // plug-in instance starting the announcements.
    const auto before = server.requests().size();
    announcements().requestNotificationCheck (false);
    announcements().startAnnouncements();
    EXPECT_TRUE (announcements().requestRunning == false);
    settle();
    EXPECT_EQ (messages[NUM_NOTIFICATIONS_UPDATED], 3);
    EXPECT_EQ (server.requests().size(), before);

    announcements().triggerCheck();
    ASSERT_TRUE (waitForMessage (NUM_NOTIFICATIONS_UPDATED, 4));
    EXPECT_EQ (requestsTo (backgroundAnnouncementsPath), 2u);
}

TEST_F (BackgroundManagersTest, DownloadableContentIsPolledDaily)
{
    startSession();
    answer (backgroundPacksPath, R"([{"id": "d", "title": "Pack", "_filename_in_bucket": "p.zip"}])");
    EXPECT_FALSE (downloadable().isTimerRunning());
    downloadable().triggerCheck();
    EXPECT_EQ (downloadable().getTimerInterval(), 86400000);
    ASSERT_TRUE (waitForMessage (DOWNLOADABLE_CONTENT_UPDATED, 1));
    settle();
    EXPECT_TRUE (downloadable().packsReady);
    ASSERT_EQ (downloadable().getDownloadablePacks().size(), 1u);
    EXPECT_EQ (downloadable().getDownloadablePacks()[0].filenameInBucket, "p.zip");

    answer (backgroundPacksPath, "{}");
    downloadable().requestDownloadableContentCheck (true);
    ASSERT_TRUE (waitForMessage (DOWNLOADABLE_CONTENT_UPDATED, 2));
    settle();
    EXPECT_TRUE (downloadable().getDownloadablePacks().empty());
    EXPECT_FALSE (downloadable().requestRunning);
    EXPECT_FALSE (announcements().isTimerRunning()) << "each manager has its own timer";
}

TEST_F (BackgroundManagersTest, PopularPacksAreFetchedWhenOlderThanAWeek)
{
    startSession();
    answer (popularPath, R"([{"name": "A", "count": 3}, "B"])");
    popular().requestPopularPacksCheck (false);
    EXPECT_TRUE (popular().isActive());
    ASSERT_TRUE (waitForMessage (POPULAR_PACKS_UPDATED, 1));
    settle();
    ASSERT_EQ (requestsTo (popularPath), 1u);
    EXPECT_EQ (server.requestsTo (popularPath)[0].target, popularPath + "?product_type=corvane");
    EXPECT_EQ (store().getItem ("local_def", "qx_popular_packs"),
               nlohmann::json::parse (R"([{"name": "A", "count": 3}, "B"])"));
    const auto storedAt = store().getItems ("local_def").at ("qx_popular_packs").timestamp;

    struct Case
    {
        juce::int64 age;
        size_t requests;
    };
    for (const auto& c : { Case { 604800000, 1 }, Case { 0, 1 }, Case { 604800001, 2 } })
    {
        popular().setClockForTesting ([storedAt, age = c.age] { return storedAt + age; });
        popular().requestPopularPacksCheck (false);
        settle();
        EXPECT_EQ (requestsTo (popularPath), c.requests) << c.age;
    }

    // A failure keeps the stored packs and still tells the views.
    answer (popularPath, R"({"detail": "No"})", 500);
    const auto messagesBefore = messages[POPULAR_PACKS_UPDATED];
    popular().requestPopularPacksCheck (true);
    ASSERT_TRUE (waitForMessage (POPULAR_PACKS_UPDATED, messagesBefore + 1));
    settle();
    EXPECT_EQ (requestsTo (popularPath), 3u);
    EXPECT_EQ (store().getItem ("local_def", "qx_popular_packs").size(), 2u);
    EXPECT_FALSE (popular().requestRunning);
}

TEST_F (BackgroundManagersTest, WithoutAServiceUserPopularPacksAreNeverStored)
{
    account.setSession ({}, {});
    startSession();
    answer (popularPath, "[1]");
    for (int i = 1; i <= 2; ++i)
    {
        popular().requestPopularPacksCheck (false);
        ASSERT_TRUE (waitForMessage (POPULAR_PACKS_UPDATED, i));
        settle();
    }
    EXPECT_EQ (requestsTo (popularPath), 2u);
    EXPECT_FALSE (store().hasItem ("local_def", "qx_popular_packs"));
}

TEST_F (BackgroundManagersTest, AssistantDataLivesAsLongAsTheServiceSays)
{
    startSession();
    const juce::int64 now = 1750000000123;
    assistant().setClockForTesting ([now] { return now; });
    answer (assistantPath, R"({"namespace": "assistant", "value": {"model": "m"}, "last_modified": 5,
                               "expire_in_seconds": 7.9})");

    // Stored 1000 s ago with a lifetime of 1000 s: fresh, the views hear about it at once.
    for (const auto& [age, requests] : { std::pair<juce::int64, size_t> { 1000, 0 }, { -50, 0 }, { 1001, 1 } })
    {
        store().setItem ("local_def", "qx_assistant_broadcast_data",
                         { { "last_modified", now / 1000 - age },
                           { "expire_in_seconds", 1000 },
                           { "_namespace", "assistant" },
                           { "value", nullptr } });
        const auto messagesBefore = messages[ASSISTANT_BROADCAST_DATA_UPDATED];
        assistant().requestAssistantBroadcastDataCheck (false);
        ASSERT_TRUE (waitForMessage (ASSISTANT_BROADCAST_DATA_UPDATED, messagesBefore + 1)) << age;
        settle();
        EXPECT_EQ (requestsTo (assistantPath), requests) << age;
    }
    const auto request = server.requestsTo (assistantPath).back();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.target, assistantPath + "?product_type=corvane&namespace=assistant");

    // The fetched item, "namespace" stored as "_namespace" and the lifetime's fraction cut off.
    EXPECT_EQ (store().getItem ("local_def", "qx_assistant_broadcast_data"),
               nlohmann::json::parse (R"({"_namespace": "assistant", "value": {"model": "m"}, "last_modified": 5,
                                          "expire_in_seconds": 7})"));
    ASSERT_TRUE (assistant().getAssistantBroadcastData().has_value());
    EXPECT_EQ (assistant().getAssistantBroadcastData()->expireInSeconds, 7);
    EXPECT_FALSE (assistant().getLastError().has_value());
}

TEST_F (BackgroundManagersTest, FailedAssistantFetchesReplaceTheStoredItemWithNull)
{
    startSession();
    struct Case
    {
        const char* body;
        int status;
        const char* error;
    };
    const Case cases[] = {
        { R"({"value": {}, "last_modified": 5, "expire_in_seconds": 7})", 200, "Invalid response" },
        { R"({"_namespace": "a", "value": {}, "last_modified": 5, "expire_in_seconds": 7})", 200, "Invalid response" },
        { R"({"namespace": "a", "value": {}, "last_modified": "5", "expire_in_seconds": 7})", 200, "Invalid response" },
        { R"([{"namespace": "a"}])", 200, "Invalid response" },
        { R"({"detail": "Closed"})", 403, "Closed" },
    };
    const char* const good = R"({"namespace": "assistant", "value": 1, "last_modified": 5, "expire_in_seconds": 7})";
    auto messagesSoFar = 0;
    for (const auto& c : cases)
    {
        answer (assistantPath, good);
        assistant().requestAssistantBroadcastDataCheck (true);
        ASSERT_TRUE (waitForMessage (ASSISTANT_BROADCAST_DATA_UPDATED, ++messagesSoFar));
        settle();
        ASSERT_TRUE (assistant().getAssistantBroadcastData().has_value());

        answer (assistantPath, c.body, c.status);
        assistant().requestAssistantBroadcastDataCheck (true);
        ASSERT_TRUE (waitForMessage (ASSISTANT_BROADCAST_DATA_UPDATED, ++messagesSoFar)) << c.body;
        settle();
        EXPECT_EQ (assistant().getLastError(), std::optional<std::string> (c.error)) << c.body;
        EXPECT_TRUE (store().hasItem ("local_def", "qx_assistant_broadcast_data")) << c.body;
        EXPECT_TRUE (store().getItem ("local_def", "qx_assistant_broadcast_data").is_null()) << c.body;
        EXPECT_FALSE (assistant().getAssistantBroadcastData().has_value()) << c.body;
        EXPECT_FALSE (assistant().requestRunning) << c.body;
    }
}

// A fetch that signs in first (on the pool) stores its item for the user who just signed in, although
// the message thread, which has not run since, has not yet told the store of the new user.
TEST_F (BackgroundManagersTest, AFetchBehindASignInIsStoredForTheUserWhoSignedIn)
{
    account.setSession ({}, {});
    startSession();
    ASSERT_TRUE (getCurrentServiceUserId().empty());
    EXPECT_FALSE (store().hasItem ("local_def", "qx_assistant_broadcast_data")) << "no user, no namespaces";
    answer (assistantPath, R"({"namespace": "assistant", "value": {"model": "m"}, "last_modified": 5,
                               "expire_in_seconds": 7})");

    // The fetch's sign-in and its answer come on the pool; no message is delivered meanwhile.
    account.setSession ("a@b.c", juce::String (tokenExpiringIn (3600, "account")));
    assistant().requestAssistantBroadcastDataCheck (true);
    ASSERT_TRUE (manager->waitForJobs (10000));
    ASSERT_FALSE (getCurrentServiceUserId().empty());
    EXPECT_EQ (messages[ASSISTANT_BROADCAST_DATA_UPDATED], 0);
    EXPECT_EQ (store().getItem ("local_def", "qx_assistant_broadcast_data")["value"],
               nlohmann::json ({ { "model", "m" } }));

    // What a view reads on the broadcast, after the store has taken the sign-in's message too.
    ASSERT_TRUE (waitForMessage (ASSISTANT_BROADCAST_DATA_UPDATED, 1));
    settle();
    ASSERT_TRUE (assistant().getAssistantBroadcastData().has_value());
    EXPECT_EQ (assistant().getAssistantBroadcastData()->value, nlohmann::json ({ { "model", "m" } }));
    EXPECT_FALSE (assistant().getLastError().has_value());
}

TEST_F (BackgroundManagersTest, ASignInFetchesAgainForActiveManagersOnly)
{
    startSession();
    answer (backgroundAnnouncementsPath, "[]");
    answer (popularPath, "[]");
    answer (backgroundPacksPath, "[]");
    answer (assistantPath, "{}");
    announcements().triggerCheck();
    popular().requestPopularPacksCheck (false);
    settle();
    ASSERT_EQ (requestsTo (backgroundAnnouncementsPath), 1u);
    ASSERT_EQ (requestsTo (popularPath), 1u);

    account.sendAccountMessage ({ AccountNotifier::accountSignedIn, {} });
    settle();
    EXPECT_EQ (requestsTo (backgroundAnnouncementsPath), 2u);
    EXPECT_EQ (requestsTo (popularPath), 2u) << "fresh packs are fetched again on a sign-in";
    EXPECT_EQ (requestsTo (backgroundPacksPath), 0u);
    EXPECT_EQ (requestsTo (assistantPath), 0u);
    EXPECT_FALSE (downloadable().isActive() || assistant().isActive());
    EXPECT_FALSE (downloadable().isTimerRunning());

    // Sign-out restarts nothing.
    account.sendAccountMessage ({ AccountNotifier::accountSignedOut, {} });
    settle();
    EXPECT_EQ (requestsTo (backgroundAnnouncementsPath), 2u);
}
