#include "../session/SessionFixture.h"
#include "online/session/DbStorage.h"
#include "online/session/SyncConfigManager.h"
#include "support/BoundedWait.h"

#include <condition_variable>

using namespace corvane::test;

namespace
{
const std::string syncPath = "/v1/user_config_sync";
const std::string packs = "corvane_artist_pack_favourites";
const std::string presets = "corvane_artist_preset_favourites";

// A clock the test moves by hand.
struct HandMovedClock
{
    // Atomic because the store's worker reads the clock while the test thread advances it.
    std::atomic<int64_t> offsetMs { 0 };
    std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();

    // Time stands still between calls to advance(): after advance (121 s) each call gives origin
    // plus 121000 ms, however long the test really took.
    std::chrono::steady_clock::time_point now() const { return origin + std::chrono::milliseconds (offsetMs.load()); }
    void advance (std::chrono::seconds by)
    {
        offsetMs += std::chrono::duration_cast<std::chrono::milliseconds> (by).count();
    }
};

// Reads the row directly from the database, past the store's own memory. The session must already
// have the database open, because weakInstance.lock() gives a null pointer otherwise. A missing
// row gives "<no row>", which can't be confused with a row holding "{}".
std::string storedItems (const std::string& userId, const std::string& space)
{
    const auto storage = DbStorage::weakInstance.lock();
    DbStorage::Connection connection (*storage);
    DbStorage::Statement select (connection,
                                 "SELECT mItems FROM config_namespaces WHERE mUserId = ? AND mNamespace = ?");
    select.bind (1, userId).bind (2, space);
    return select.step() ? select.text (0) : std::string ("<no row>");
}

class SyncConfigTest : public SessionTest
{
protected:
    SyncConfigTest()
    {
        server.reply (syncPath,
                      [this] (const RecordedRequest& request)
                      {
                          // With no hold the predicate is true at once and the answer goes out
                          // without a wait. The answer is read only after the wait, so a test may
                          // still replace it while a request is held.
                          std::unique_lock<std::mutex> lock (answerMutex);
                          // Bounded: the fixture releases at its end, whatever happened before.
                          answerReleased.wait_for (lock, std::chrono::seconds (60), [this] { return ! holdAnswers; });
                          // Recorded after the wait, so lastBody() doesn't show a request that is
                          // still held; waitForRequest() is the way to see that one.
                          sentBodies.push_back (request.body);
                          return StandInReply { 200, answer };
                      });
    }

    ~SyncConfigTest() override
    {
        // Released before the store goes, so that an exchange still held need not run into the 60
        // s limit. The store is then dropped while the clock its timing refers to still exists.
        release();
        store.reset();
    }

    void startStore()
    {
        start();
        SyncConfigTiming timing;
        timing.idleSleep = std::chrono::milliseconds (2);
        timing.clock = [this] { return clock.now(); };
        store = SyncConfigManager::create (*manager, timing);
    }

    // Waits until the store has finished `count` exchanges in all.
    void waitForExchanges (uint64_t count)
    {
        waitUntil ([&] { return store->getCompletedExchanges() >= count; });
        // The wait may end by running out of time, so the count is checked again here. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_GE (store->getCompletedExchanges(), count);
    }

    // Lets 120 s pass and reports whether the store then sends something within `patience`. The
    // worker looks every 2 ms: a request it sends reaches the stand-in well within a second, but a
    // loaded machine may take longer, so a send that is expected is waited for much longer.
    bool sendsAgain (std::chrono::milliseconds patience = std::chrono::seconds (30))
    {
        // Both counts are taken before the clock moves. The worker may send immediately
        // afterwards, and a count that already included that request would leave the wait below
        // with nothing new to see.
        const auto before = store->getCompletedExchanges();
        const auto requests = server.requestsTo (syncPath).size();
        clock.advance (std::chrono::seconds (121));
        // False means only that nothing arrived within the patience; the clock stays advanced.
        if (! waitUntil ([&] { return server.requestsTo (syncPath).size() != requests; }, patience))
            return false;
        // One more than before is the right target only if no exchange was running at the call, so
        // tests first wait for the earlier one to finish.
        waitForExchanges (before + 1);
        return true;
    }

    // Waits (bounded) until the stand-in has received a request.
    bool waitForRequest()
    {
        // Looks at received requests, not completed exchanges, so it also works while answers are
        // held.
        return waitUntil ([&] { return ! server.requestsTo (syncPath).empty(); });
    }

    void hold()
    {
        const std::lock_guard<std::mutex> lock (answerMutex);
        holdAnswers = true;
    }

    void release()
    {
        {
            // The flag changes under the mutex, so a handler that has just tested it can't go to
            // sleep and miss the notification.
            const std::lock_guard<std::mutex> lock (answerMutex);
            holdAnswers = false;
        }
        answerReleased.notify_all();
    }

    std::string lastBody()
    {
        const std::lock_guard<std::mutex> lock (answerMutex);
        return sentBodies.empty() ? std::string() : sentBodies.back();
    }

    HandMovedClock clock;
    // Tests assign this before the start, while answers are held, or between exchanges. For a held
    // answer, release() takes the mutex after the assignment, which makes the new text visible to
    // the handler.
    std::string answer = "[]";
    std::mutex answerMutex;
    std::condition_variable answerReleased;
    bool holdAnswers = false;
    std::vector<std::string> sentBodies;
    std::shared_ptr<SyncConfigManager> store;
};
} // namespace

TEST (SyncConfigItemsTest, TheItemMapTextIsCompactAndStrict)
{
    SyncConfigItems items;
    // The value comes first here, but the text has "timestamp" first because JSON object keys are
    // written in sorted order.
    items["k"] = { true, 5 };
    EXPECT_EQ (itemsToText (items), R"({"k":{"timestamp":5,"value":true}})");
    EXPECT_EQ (itemsToText ({}), "{}");
    // A fractional timestamp is cut, not rounded: 5.9 becomes 5. The value may be any JSON type,
    // here an array.
    EXPECT_EQ (itemsFromText (R"({"k":{"timestamp":5.9,"value":[1]}})").at ("k").timestamp, 5);
    EXPECT_EQ (itemsFromText (R"({"b":{"timestamp":1,"value":2},"a":{"timestamp":3,"value":"x"}})").size(), 2u);
    // In turn: not an object, an item that is no object, a missing timestamp, one that is text,
    // one that is a boolean, one beyond 64 bits, and broken JSON.
    for (const auto* bad : { "[]", R"({"k":1})", R"({"k":{"value":1}})", R"({"k":{"timestamp":"5","value":1}})",
                             R"({"k":{"timestamp":true,"value":1}})", R"({"k":{"timestamp":1e30,"value":1}})", "{" })
        EXPECT_THROW (itemsFromText (bad), nlohmann::json::exception) << bad;
}

TEST (SyncConfigItemsTest, NewerItemsWinAndTiesKeepTheLocalOne)
{
    SyncConfigNamespace local { "n", {}, "u", false, true };
    local.mItems["same"] = { 1, 10 };
    local.mItems["older"] = { 1, 10 };
    local.mItems["mine"] = { 1, 10 };
    SyncConfigNamespace server { "n", {}, "u", false, true };
    server.mItems["same"] = { 2, 10 };
    server.mItems["older"] = { 2, 9 };
    SyncConfigNamespace other = server;
    // Nothing is taken over: "same" ties at 10, "older" has 9 against the local 10, and "mine" is
    // unknown to the other side. The namespace therefore stays clean.
    local.merge (server);
    EXPECT_FALSE (local.mDirty);
    // An item with no local counterpart is added, which makes the local namespace dirty and brings
    // it to four items.
    server.mItems["newer"] = { 2, 11 };
    local.merge (server);
    EXPECT_TRUE (local.mDirty);
    EXPECT_EQ (local.mItems.at ("same").value, 1);
    EXPECT_EQ (local.mItems.at ("older").value, 1);
    EXPECT_EQ (local.mItems.at ("newer").value, 2);
    EXPECT_EQ (local.mItems.size(), 4u);

    // Another user's namespace is ignored as a whole, even though "x" has a far newer timestamp
    // and no local rival.
    other.mUserId = "someone else";
    other.mItems["x"] = { 3, 99 };
    local.merge (other);
    EXPECT_EQ (local.mItems.count ("x"), 0u);
}

TEST_F (SyncConfigTest, WithoutAUserNothingIsHeldOrWritten)
{
    account.setSession ({}, {});
    startStore();
    EXPECT_FALSE (store->hasItem (packs, "p"));
    store->setItem (packs, "p", true);
    EXPECT_FALSE (store->hasItem (packs, "p"));
    EXPECT_TRUE (store->getItem (packs, "p").is_null());
    EXPECT_TRUE (store->getItems (packs).empty());
    EXPECT_EQ (storedItems ("", packs), "<no row>");
}

TEST_F (SyncConfigTest, AFavouriteIsOnDiskAtOnceAndBackAfterAReload)
{
    // With the answer held, no finished exchange can have written the row; what is found comes
    // from setItem() alone.
    hold();
    startStore();
    store->setItem (packs, "Pack One", true);
    const auto items = itemsFromText (storedItems ("svc-user", packs));
    ASSERT_EQ (items.count ("Pack One"), 1u);
    EXPECT_EQ (items.at ("Pack One").value, true);

    // Changing to no user empties the memory but leaves the row, which the second reload reads
    // back.
    store->reloadForUser ({}, {}, {});
    EXPECT_FALSE (store->hasItem (packs, "Pack One"));
    store->reloadForUser ("svc-user", {}, {});
    EXPECT_EQ (store->getItem (packs, "Pack One"), true);
    EXPECT_EQ (store->getItems (presets).size(), 0u);
}

TEST_F (SyncConfigTest, AMalformedStoredTextFailsTheReload)
{
    hold();
    startStore();
    {
        const auto storage = DbStorage::weakInstance.lock();
        DbStorage::Connection connection (*storage);
        // "[1]" is valid JSON but not an object, hence a type error and not a parse error. The row
        // must already exist: an UPDATE that matched nothing would let the reload succeed.
        connection.execute ("UPDATE config_namespaces SET mItems = '[1]' WHERE mNamespace = 'local_def'");
    }
    EXPECT_THROW (store->reloadForUser ("svc-user", {}, {}), nlohmann::json::type_error);
}

TEST_F (SyncConfigTest, TheFirstExchangeSendsEverySynchronisedNamespaceAtOnce)
{
    startStore();
    waitForExchanges (1);
    // Both namespaces are sent although they are empty, and the local one is left out.
    EXPECT_EQ (lastBody(), R"([{"items":{},"name":")" + packs + R"("},{"items":{},"name":")" + presets + R"("}])");
    const auto request = server.requestsTo (syncPath).front();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.header ("Content-Type"), "application/json");

    // Sent and absent from the answer: clean. A local-only change is never sent.
    store->setItem (SyncConfigManager::localNamespace, "qx_popular_packs", { { "packs", 3 } });
    // No send is expected, so the whole patience is spent when the test passes; that is why it is
    // short.
    EXPECT_FALSE (sendsAgain (std::chrono::seconds (1)));
    EXPECT_EQ (lastBody().find ("local_def"), std::string::npos);
}

TEST_F (SyncConfigTest, TheServersNewerItemsReplaceLocalOnesAndAreSentAgain)
{
    hold();
    startStore();
    store->setItem (presets, "kept", "local");
    store->setItem (presets, "tie", "local");
    store->setItem (presets, "replaced", "local");
    // The answer is built around the timestamps the store really gave: one below, one equal and
    // one above. "added" gets by with 1 because there is no local item to beat.
    const auto items = store->getItems (presets);
    const auto item = [] (int64_t timestamp) {
        return nlohmann::json { { "timestamp", timestamp }, { "value", "server" } };
    };
    const nlohmann::json answered {
        { { "name", presets },
          { "items",
            { { "kept", item (items.at ("kept").timestamp - 1) },
              { "tie", item (items.at ("tie").timestamp) },
              { "replaced", item (items.at ("replaced").timestamp + 1) },
              { "added", item (1) } } } },
        { { "name", "elsewhere_artist_pack_favourites" }, { "items", { { "x", item (1) } } } },
    };
    answer = answered.dump();
    release();
    waitForExchanges (1);

    EXPECT_EQ (store->getItem (presets, "kept"), "local");
    EXPECT_EQ (store->getItem (presets, "tie"), "local");
    EXPECT_EQ (store->getItem (presets, "replaced"), "server");
    EXPECT_EQ (store->getItem (presets, "added"), "server");
    EXPECT_EQ (store->getItems ("elsewhere_artist_pack_favourites").size(), 0u);
    EXPECT_EQ (itemsFromText (storedItems ("svc-user", presets)).at ("replaced").value, "server");

    answer = "[]";
    ASSERT_TRUE (sendsAgain());
    EXPECT_NE (lastBody().find (R"("replaced":{"timestamp":)"), std::string::npos);
    // Only the preset namespace is dirty, so the request leaves the other one out.
    EXPECT_EQ (lastBody().find (packs), std::string::npos) << "the pack namespace was clean";
    EXPECT_FALSE (sendsAgain (std::chrono::seconds (1)));
}

TEST_F (SyncConfigTest, InvalidAnswersChangeNothing)
{
    answer = "[3]";
    startStore();
    waitForExchanges (1);
    for (const auto* invalid :
         { R"({"items":{},"name":"x"})", R"([{"name":"corvane_artist_pack_favourites","items":"x"}])" })
    {
        answer = invalid;
        // Each new send proves that the answer before it left the namespaces dirty; the first pass
        // proves it for "[3]".
        ASSERT_TRUE (sendsAgain()) << invalid;
    }
    answer = "[]";
    ASSERT_TRUE (sendsAgain()) << "still dirty after every invalid answer";
    EXPECT_FALSE (sendsAgain (std::chrono::seconds (1)));
}

TEST_F (SyncConfigTest, AChangeDuringTheExchangeStaysForTheNextOne)
{
    hold();
    startStore();
    ASSERT_TRUE (waitForRequest());
    // The request has already been received without "late", so its empty answer must not mark this
    // change as sent.
    store->setItem (packs, "late", true);
    release();
    waitForExchanges (1);
    ASSERT_TRUE (sendsAgain());
    EXPECT_NE (lastBody().find ("late"), std::string::npos);
}

TEST_F (SyncConfigTest, AUserChangeDuringTheExchangeDropsTheAnswer)
{
    hold();
    startStore();
    ASSERT_TRUE (waitForRequest());
    // The user has no item "p", so even timestamp 1 would win a merge. Only the change of user can
    // keep it out.
    answer = R"([{"name":")" + packs + R"(","items":{"p":{"timestamp":1,"value":true}}}])";
    store->reloadForUser ("someone-else", {}, {});
    release();
    waitForExchanges (1);
    EXPECT_FALSE (store->hasItem (packs, "p"));
    // Going back to the first user shows that the answer did not reach that user's stored row
    // either.
    store->reloadForUser ("svc-user", {}, {});
    EXPECT_FALSE (store->hasItem (packs, "p"));
}

TEST_F (SyncConfigTest, TheSessionCreatesOneStore)
{
    hold();
    start();
    // This store is the session's own; the fixture's member stays empty in this test.
    auto* first = manager->getSyncConfigManager();
    EXPECT_EQ (manager->getSyncConfigManager(), first);
    EXPECT_EQ (first->getPackFavouritesNamespace(), packs);
    EXPECT_TRUE (first->hasItem (SyncConfigManager::localNamespace, "none") == false);
    release();
}
