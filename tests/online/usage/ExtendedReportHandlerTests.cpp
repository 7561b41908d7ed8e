/*
 * Checks how usage records become rows of extended_report: when a session opens, when its row is
 * written, and when it closes and is kept or removed. Most tests start no workers, so pushed
 * records wait in the queue until process() applies them at the hand-set clock's time. Others
 * start the workers and see the result after the handler is destroyed or by polling the database.
 * The handler writes through a WatchedStore that can be made to fail and counts its calls, while
 * storedRows() reads the same database directly.
 */
#include "UsageTestSupport.h"
#include "online/client/ServiceCredentials.h"
#include "support/AllocationCounter.h"
#include "support/BoundedWait.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

using namespace corvane::test;

namespace
{
// The audio length of a record follows from samples over rate, so 48000 samples at 48000 Hz are
// one second. The time is only the record's own timestamp and is independent of the test clock.
ExtendedPluginProcReport block (uint32_t instance, uint32_t samples, uint32_t rate, std::vector<UsageEntity> items = {},
                                std::string email = "a@b.c", int64_t time = 1700000000000)
{
    ExtendedPluginProcReport record;
    record.mTstamp = time;
    record.mSamplerate = rate;
    record.mNumSamples = samples;
    record.mPluginInstanceId = instance;
    record.mUserEmail = std::move (email);
    record.mSystemInformationWrapperType = 2;
    record.mUsageEntities = std::move (items);
    return record;
}

// Filled by position from the SELECT below, so the fields and the column list must keep the same
// order.
struct StoredRow
{
    int64_t id;
    int64_t state;
    int64_t samples;
    int64_t usec;
    int64_t first;
    int64_t last;
    std::string email;
};

// Rows come in the order of their ids, which lets the tests address sessions by index.
std::vector<StoredRow> storedRows (DbStorage& storage)
{
    DbStorage::Connection connection (storage);
    DbStorage::Statement select (connection, "SELECT \"mPrimaryId\", \"mEntryState\", \"mTotalNumSamples\", "
                                             "\"mTotalUsec\", \"mInitialTstamp\", \"mLastCallTstamp\", \"mUserEmail\" "
                                             "FROM \"extended_report\" ORDER BY \"mPrimaryId\"");
    std::vector<StoredRow> rows;
    while (select.step())
        rows.push_back ({ select.integer (0), select.integer (1), select.integer (2), select.integer (3),
                          select.integer (4), select.integer (5), select.text (6) });
    return rows;
}

// A handler over a database in a temporary home, run step by step by the test.
class UsageSessionTest : public ::testing::Test
{
protected:
    // Each call gives a handler with no open sessions, over the same store and clock. Without
    // workers nothing reaches the database until the test calls process().
    std::shared_ptr<ExtendedReportHandler> makeHandler (bool startWorkers = false)
    {
        return ExtendedReportHandler::makeForTesting ({}, { clock.function(), store, startWorkers });
    }

    // Applies every queued record at the clock's time.
    void process (ExtendedReportHandler& handler)
    {
        // Read once, so that all records of one drain are applied at the same moment. The loop
        // ends when the queue is empty.
        const auto now = clock.function()();
        while (handler.tryProcessSingleEntry (now))
        {
        }
    }

    // The order matters: the home must exist before the database opens in it and, since members
    // are destroyed in reverse, it outlives the storage.
    TempHome home;
    std::shared_ptr<DbStorage> storage = DbStorage::getInstance ((home.path() / "Tolvaris Corvane" / ".dbqx").string());
    std::shared_ptr<WatchedStore> store = std::make_shared<WatchedStore> (makeDatabaseReportStore (storage));
    ManualClock clock;
};

TEST_F (UsageSessionTest, FirstRecordOpensARowAndMatchingRecordsWriteOnlyEveryFiveMinutes)
{
    auto handler = makeHandler();
    handler->pushReport (block (7, 128, 44100, {}, "a@b.c", 1234));
    process (*handler);
    auto rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].state, 1);
    EXPECT_EQ (rows[0].samples, 128);
    // 128 samples at 44100 Hz last 2902.49 microseconds; the fraction is cut.
    EXPECT_EQ (rows[0].usec, 2902);
    EXPECT_EQ (rows[0].first, 1234);
    EXPECT_EQ (rows[0].last, 1234);
    EXPECT_EQ (rows[0].email, "a@b.c");

    // A new handler knows nothing of the first one's session, so its first record opens a second
    // row.
    auto second = makeHandler();
    for (int i = 0; i < 480; ++i)
        second->pushReport (block (8, 100, 48000, { { "x", false, true, false } }, "a@b.c", 5000 + i));
    process (*second);
    rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[1].samples, 100) << "written once, when the session opened";

    // One second before the limit: the record counts towards the session in memory, but the row
    // still shows the first 100 samples.
    clock.setSeconds (299);
    second->pushReport (block (8, 100, 48000, { { "x", false, true, false } }, "a@b.c", 6000));
    process (*second);
    EXPECT_EQ (storedRows (*storage)[1].samples, 100);

    clock.setSeconds (300);
    second->pushReport (block (8, 100, 48000, { { "x", false, true, false } }, "a@b.c", 6001));
    process (*second);
    rows = storedRows (*storage);
    // 480 + 1 + 1 records of 100 samples make 48200, so the blocks that were not written at the
    // time are all included.
    EXPECT_EQ (rows[1].samples, 48200);
    // 48200 / 48000 s is 1004166 microseconds, computed from the total. Cutting each block to 2083
    // first would add up to only 1004006.
    EXPECT_EQ (rows[1].usec, 1004166);
    EXPECT_EQ (rows[1].first, 5000);
    // Both timestamps come from the records, not the clock: the first stays that of the opening
    // record and the last moves on.
    EXPECT_EQ (rows[1].last, 6001);
    EXPECT_EQ (rows[1].state, 1);
}

TEST_F (UsageSessionTest, ChangedItemsOrAccountCloseTheSessionAndOpenAnother)
{
    const std::vector<UsageEntity> items { { "p", true, true, false }, { "q", false, false, true } };
    const std::vector<UsageEntity> reordered { items[1], items[0] };
    auto handler = makeHandler();

    // A second of audio, items listed in either order: one session, kept when it closes.
    handler->pushReport (block (1, 24000, 48000, items));
    handler->pushReport (block (1, 24000, 48000, reordered));
    // One item fewer is a different set, so this record closes the first session and opens its
    // own. The first has 24000 + 24000 samples at 48000 Hz, exactly the second it needs to be
    // kept.
    handler->pushReport (block (1, 128, 48000, { items[0] }));
    process (*handler);
    auto rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].state, 2);
    EXPECT_EQ (rows[0].usec, 1000000);
    EXPECT_EQ (rows[1].state, 1);
    EXPECT_EQ (rows[1].samples, 128);

    // Under a second: the closed session's row goes.
    handler->pushReport (block (1, 128, 48000, { items[0] }, ""));
    process (*handler);
    rows = storedRows (*storage);
    // Still two rows: the session of 128 samples, about 2.7 ms, was removed when the empty address
    // closed it, and the new session took its place at index 1.
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].state, 2);
    EXPECT_EQ (rows[1].email, "");
    EXPECT_EQ (rows[1].state, 1);
}

TEST_F (UsageSessionTest, SessionsClosePastTwentyFiveMinutesOfAudio)
{
    auto handler = makeHandler();
    // At 1 MHz one sample is one microsecond.
    handler->pushReport (block (3, 1500000000, 1000000));
    process (*handler);
    ASSERT_EQ (storedRows (*storage).size(), 1u);
    EXPECT_EQ (storedRows (*storage)[0].state, 1) << "exactly 25 minutes stays open";

    // A single sample brings the total to 1500000001 microseconds. The record that crosses the
    // limit still belongs to the session and closes it, and the row is written although the clock
    // has not moved.
    handler->pushReport (block (3, 1, 1000000));
    process (*handler);
    auto rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].state, 2);
    EXPECT_EQ (rows[0].usec, 1500000001);

    // The same instance starts again from zero in a new row.
    handler->pushReport (block (3, 10, 1000000));
    process (*handler);
    rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[1].state, 1);
    EXPECT_EQ (rows[1].samples, 10);
}

TEST_F (UsageSessionTest, ShutdownAppliesQueuedRecordsAndKeepsOnlySessionsOfASecondOrMore)
{
    {
        // The handler lives only in this block. Its destruction applies what is still queued and
        // closes the sessions, so the rows are read after the block.
        auto handler = makeHandler (true);
        const auto first = handler->nextReportId();
        const auto second = handler->nextReportId();
        EXPECT_EQ (second, first + 1);
        EXPECT_GE (first, 100u);
        EXPECT_LE (first, 999999u);
        handler->pushReport (block (first, 1000000, 1000000));
        // One microsecond short of a second, so this session's row is removed while the other, at
        // exactly 1000000, stays.
        handler->pushReport (block (second, 999999, 1000000));
    }
    const auto rows = storedRows (*storage);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows[0].state, 2);
    EXPECT_EQ (rows[0].usec, 1000000);
}

TEST_F (UsageSessionTest, FailingStorageDropsRecordsAndTheWorkersCarryOn)
{
    store->failing = true;
    const juce::String email = "a@b.c";
    {
        // These credentials are shared by the whole program, so they are set under their lock and
        // cleared again at the end of the test.
        const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
        TavrelClient::serviceCredentials.accountEmail = email;
    }
    {
        auto handler = makeHandler (true);
        clock.setSeconds (400);
        handler->pushReport (block (1, 128, 48000));
        handler->pushReport (block (2, 128, 48000));
        // Two records with five attempts each make the ten writes. The wait is bounded, and the
        // checks below decide whether the counts were reached.
        waitUntil ([&] { return store->writes >= 10 && store->counts >= 5; }, std::chrono::seconds (20),
                   std::chrono::milliseconds (20));
        EXPECT_GE (store->writes.load(), 10) << "both records tried, five times each";
        EXPECT_GE (store->counts.load(), 5);
    }
    TavrelClient::serviceCredentials.clear();
    // The handler is already gone, so no late attempt can succeed once the store works again.
    store->failing = false;
    EXPECT_TRUE (storedRows (*storage).empty());
}

// The insert worker sleeps without a timeout: it wakes only when records come, once for each push
// made while it slept (and for the stop).
TEST_F (UsageSessionTest, TheInsertWorkerWakesOnlyForPushedRecords)
{
    auto handler = makeHandler (true);
    EXPECT_EQ (handler->getInsertWorkerWakes(), 0u);
    const auto rowsWithin = [&] (size_t count)
    {
        waitUntil ([&] { return storedRows (*storage).size() >= count; }, std::chrono::seconds (20),
                   std::chrono::milliseconds (5));
        // The wait accepts more rows than asked for, but this comparison does not, so an extra row
        // fails the test.
        return storedRows (*storage).size() == count;
    };
    // The instance number is also the expected count: after record 2 there must be two rows and
    // two wakes. Waiting for each row keeps two pushes from being handled in one wake.
    for (uint32_t instance : { 1u, 2u, 3u })
    {
        handler->pushReport (block (instance, 128, 48000));
        ASSERT_TRUE (rowsWithin (instance)) << "record " << instance << " applied";
        EXPECT_EQ (handler->getInsertWorkerWakes(), instance);
    }
}

TEST_F (UsageSessionTest, RunsWithoutStorage)
{
    auto handler = ExtendedReportHandler::makeForTesting ({}, { clock.function(), nullptr, false });
    EXPECT_FALSE (handler->hasStorage());
    handler->pushReport (block (1, 128, 48000));
    // The record is taken from the queue even though it can't be stored, so the second call finds
    // nothing and returns false.
    EXPECT_TRUE (handler->tryProcessSingleEntry (clock.function()()));
    EXPECT_FALSE (handler->tryProcessSingleEntry (clock.function()()));
    EXPECT_TRUE (handler->runUploadCycle());
}

TEST_F (UsageSessionTest, PushingAllocatesNothingWhileTheQueueHasRoom)
{
    auto handler = makeHandler();
    // Built before the count starts, so that their own strings and item lists are not counted. No
    // worker is running, so all 200 stay in the queue.
    std::vector<ExtendedPluginProcReport> records;
    for (int i = 0; i < 200; ++i)
        records.push_back (block (1, 128, 48000,
                                  { { "a long item identifier beyond small strings", true, true, true } },
                                  "someone.with.a.long.address@example.com"));
    // Starts at -1 so that a count that never ran can't pass for zero.
    int allocations = -1;
    std::thread audio (
        [&]
        {
            handler->pushReport (block (1, 128, 48000)); // the thread's first push sets up its producer
            allocations = AllocationCounter::countOnThisThread (
                [&]
                {
                    for (auto& record : records)
                        handler->pushReport (std::move (record));
                });
        });
    // The count is written on the other thread and may be read only after the join.
    audio.join();
    EXPECT_EQ (allocations, 0);
}
} // namespace
