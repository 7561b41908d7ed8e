#include "../session/SessionFixture.h"
#include "UsageTestSupport.h"
#include "support/BoundedWait.h"
#include "support/TeardownWatch.h"

#include <chrono>

using namespace corvane::test;

namespace
{
const std::string uploadPath = "/v1/usage_reports/extended_report";

// The signed-in account "a@b.c", the stand-in service and a handler whose upload cycles the test
// runs at times of its choosing.
class UsageUploadTest : public SessionTest
{
protected:
    void SetUp() override
    {
        start();
        holdSession (3600);
        server.reply (uploadPath, StandInReply { 200, "{}" });
        handler = ExtendedReportHandler::makeForTesting (manager, { clock.function(), store, false });
    }

    void TearDown() override { handler.reset(); }

    void addRows (int count, int32_t state = ExtendedReport::stateClosed, const std::string& email = "a@b.c",
                  const std::string& entities = "[]")
    {
        for (int i = 0; i < count; ++i)
        {
            ExtendedReport row;
            row.mUserEmail = email;
            row.mEntryState = state;
            row.mTotalUsec = 1000000 + static_cast<uint32_t> (i);
            row.mInitialTstamp = 1700000000000 + i;
            row.mUsageEntitiesJson = entities;
            database->insertRow (row);
        }
    }

    // Runs one upload cycle at `seconds` after the handler was made; returns the batch sizes sent.
    std::vector<int> cycleAt (long long seconds)
    {
        clock.setSeconds (seconds);
        const auto before = server.requestsTo (uploadPath).size();
        handler->runUploadCycle();
        std::vector<int> sent;
        const auto requests = server.requestsTo (uploadPath);
        for (auto i = before; i < requests.size(); ++i)
            sent.push_back (juce::JSON::parse (juce::String (requests[i].body)).size());
        return sent;
    }

    int64_t closedRows (const std::string& email = "a@b.c") { return database->countClosed (email); }

    // A new handler, with its workers running, over ten closed rows.
    void restartWithWorkersAndTenClosedRows()
    {
        handler.reset();
        addRows (10);
        handler = ExtendedReportHandler::makeForTesting (manager, { clock.function(), store, true });
    }

    // Moves the clock to `seconds` and pushes a short record, whose applying wakes the upload worker.
    void pushRecordAt (long long seconds)
    {
        clock.setSeconds (seconds);
        ExtendedPluginProcReport record;
        record.mSamplerate = 48000;
        record.mNumSamples = 128;
        record.mPluginInstanceId = 5;
        handler->pushReport (std::move (record));
    }

    std::shared_ptr<DbStorage> storage = DbStorage::getInstance (adapter.config.databaseFilePath.toStdString());
    std::shared_ptr<ExtendedReportStore> database = makeDatabaseReportStore (storage);
    std::shared_ptr<WatchedStore> store = std::make_shared<WatchedStore> (database);
    ManualClock clock;
    std::shared_ptr<ExtendedReportHandler> handler;
};

TEST_F (UsageUploadTest, TenClosedRowsMakeABatchNoSoonerThanSixMinutesAfterStart)
{
    addRows (9);
    EXPECT_TRUE (cycleAt (359).empty());
    EXPECT_EQ (store->counts.load(), 0) << "nothing before 360 s";
    EXPECT_TRUE (cycleAt (360).empty()) << "nine rows";
    EXPECT_EQ (store->counts.load(), 1);
    addRows (1);
    EXPECT_TRUE (cycleAt (374).empty()) << "counts are 15 s apart";
    EXPECT_EQ (cycleAt (375), std::vector<int> { 10 });
    EXPECT_EQ (closedRows(), 0);

    const auto request = server.requestsTo (uploadPath).back();
    EXPECT_EQ (request.method, "POST");
    const auto body = juce::JSON::parse (juce::String (request.body));
    EXPECT_EQ (body[0]["product_type"].toString(), "corvane");
    EXPECT_EQ (body[0]["usage_entities"].size(), 0);
}

TEST_F (UsageUploadTest, ManyRowsLeaveInBatchesOfFiftySixMinutesApart)
{
    addRows (120);
    EXPECT_EQ (cycleAt (360), std::vector<int> { 50 });
    EXPECT_EQ (closedRows(), 70);
    EXPECT_TRUE (cycleAt (719).empty());
    EXPECT_EQ (cycleAt (720), std::vector<int> { 50 });
    EXPECT_EQ (cycleAt (1080), std::vector<int> { 20 });
    EXPECT_EQ (closedRows(), 0);

    addRows (55);
    EXPECT_EQ (cycleAt (1440), std::vector<int> { 50 });
    EXPECT_TRUE (cycleAt (1800).empty()) << "five rows wait for more";
    EXPECT_EQ (closedRows(), 5);
}

TEST_F (UsageUploadTest, AFailedBatchKeepsItsRowsForTheNextOne)
{
    addRows (50);
    server.reply (uploadPath, StandInReply { 500, R"({"detail": "busy"})" });
    EXPECT_EQ (cycleAt (360), std::vector<int> { 50 });
    EXPECT_EQ (closedRows(), 50);
    server.reply (uploadPath, StandInReply { 201, "{}" });
    EXPECT_TRUE (cycleAt (700).empty());
    EXPECT_EQ (cycleAt (720), std::vector<int> { 50 });
    EXPECT_EQ (closedRows(), 0);
}

TEST_F (UsageUploadTest, OnlyClosedRowsOfTheSignedInAccountAreSent)
{
    addRows (10, ExtendedReport::stateOpen);
    addRows (10, ExtendedReport::stateClosed, "other@b.c");
    addRows (10, ExtendedReport::stateClosed, "");
    EXPECT_TRUE (cycleAt (360).empty());

    TavrelClient::serviceCredentials.clear();
    addRows (10);
    const auto counts = store->counts.load();
    EXPECT_TRUE (cycleAt (720).empty());
    EXPECT_EQ (store->counts.load(), counts) << "no account, no count";
    EXPECT_EQ (closedRows ("other@b.c"), 10);
    EXPECT_EQ (closedRows (""), 10);
    EXPECT_EQ (closedRows(), 10);
}

TEST_F (UsageUploadTest, RowsWithUnreadableItemsGoWithoutThem)
{
    addRows (4, ExtendedReport::stateClosed, "a@b.c", "{");
    addRows (3, ExtendedReport::stateClosed, "a@b.c", "");
    addRows (3, ExtendedReport::stateClosed, "a@b.c", usageEntitiesToJson ({ { "pack", true, true, false } }));
    EXPECT_EQ (cycleAt (360), std::vector<int> { 10 });
    const auto body = juce::JSON::parse (juce::String (server.requestsTo (uploadPath).back().body));
    int items = 0;
    for (int i = 0; i < body.size(); ++i)
        items += body[i]["usage_entities"].size();
    EXPECT_EQ (items, 3);
    EXPECT_EQ (closedRows(), 0);
}

// Between cycles the upload worker sleeps until the next batch or count is due, and never longer than
// the check interval (so a sign-in is noticed within it).
TEST_F (UsageUploadTest, TheWorkerSleepsUntilTheNextCheckIsDue)
{
    using std::chrono::seconds;
    const auto pauseAt = [&] (long long now)
    {
        clock.setSeconds (now);
        return std::chrono::duration_cast<seconds> (handler->uploadPauseAt (clock.function()()));
    };
    const auto check = std::chrono::duration_cast<seconds> (ExtendedReportHandler::uploadCheckInterval);
    EXPECT_EQ (pauseAt (0), check) << "the first batch is six minutes away";
    EXPECT_EQ (pauseAt (350), seconds (10));
    EXPECT_EQ (pauseAt (360), check) << "due: the next look is one interval away";

    addRows (9);
    EXPECT_TRUE (cycleAt (360).empty());
    EXPECT_EQ (pauseAt (365), seconds (10)) << "the next count, 15 s after this one";

    TavrelClient::serviceCredentials.clear();
    EXPECT_EQ (pauseAt (400), check) << "signed out: looks again one interval later";
}

// Records the insert worker applies wake the upload worker, which then sends what is due at once.
TEST_F (UsageUploadTest, AppliedRecordsWakeTheUploadWorker)
{
    restartWithWorkersAndTenClosedRows();
    const auto sent = [&] { return server.requestsTo (uploadPath).size(); };
    // Its first cycle finds nothing due; unwoken, it would look again only a check interval later.
    // The clock moves only once that cycle is over, so that the cycle cannot send by itself.
    ASSERT_TRUE (waitUntil ([&] { return handler->getUploadWorkerPauses() > 0; }, std::chrono::seconds (20)));
    EXPECT_EQ (sent(), 0u);
    pushRecordAt (400);
    EXPECT_TRUE (waitUntil ([&] { return sent() > 0; }, ExtendedReportHandler::uploadCheckInterval / 2));
    EXPECT_EQ (sent(), 1u);
    EXPECT_EQ (closedRows(), 0);
}

// Closing the handler while its upload waits on a service that accepts and never answers: the
// upload is cancelled, the close returns well before the transport's own limits, the rows stay for a
// later batch and no thread is killed.
TEST_F (UsageUploadTest, ClosingDuringAnUploadThatGetsNoAnswerCancelsItAndKeepsTheRows)
{
    ThreadKillLog log;
    AnswerGate gate;
    gate.close();
    server.reply (uploadPath,
                  [passage = gate.passage()] (const RecordedRequest&)
                  {
                      passage.pass();
                      return StandInReply { 200, "{}" };
                  });
    restartWithWorkersAndTenClosedRows();
    const auto sent = [&] { return server.requestsTo (uploadPath).size(); };
    // As above: a woken worker sends the due batch at once, which then gets no answer.
    ASSERT_TRUE (waitUntil ([&] { return handler->getUploadWorkerPauses() > 0; }, std::chrono::seconds (20)));
    pushRecordAt (400);
    ASSERT_TRUE (waitUntil ([&] { return sent() > 0; }, ExtendedReportHandler::uploadCheckInterval / 2));
    EXPECT_TRUE (returnsWithin ([&] { handler.reset(); }, teardownBound));
    EXPECT_EQ (closedRows(), 10);
    EXPECT_FALSE (log.sawKill());
    gate.open();
}

// A database that cannot be opened leaves the plug-in working, with usage not kept.
TEST_F (SessionTest, UsageHandlerRunsWithoutADatabaseItCannotOpen)
{
    start();
    const juce::File databasePath (adapter.config.databaseFilePath);
    ASSERT_TRUE (databasePath.getChildFile ("blocked").createDirectory());
    auto handler = ExtendedReportHandler::getInstance (manager);
    EXPECT_FALSE (handler->hasStorage());
    EXPECT_EQ (ExtendedReportHandler::getInstance (manager), handler);
    ExtendedPluginProcReport record;
    record.mSamplerate = 48000;
    record.mNumSamples = 128;
    handler->pushReport (std::move (record));
}
} // namespace
