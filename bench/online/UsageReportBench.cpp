/*
 * Times the two ends of the usage report queue separately: pushReport filling it and
 * tryProcessSingleEntry emptying it. Both run on the benchmark's own thread, against a handler
 * with a fixed clock and a store that writes nothing. Each iteration handles 512 records, and the
 * item count turns the result into a rate per record.
 */
#include "online/usage/ExtendedReportHandler.h"

#include <benchmark/benchmark.h>

namespace
{
// Keeps nothing: the insert worker's own work without the database.
class DiscardingStore : public ExtendedReportStore
{
public:
    class NoTransaction : public Transaction
    {
    public:
        bool isActive() const override { return false; }
        void commit() override {}
    };

    // Each row gets the same id, as no stored rows need telling apart.
    void insertRow (ExtendedReport& row) override { row.mPrimaryId = 1; }
    void updateRow (const ExtendedReport&) override {}
    void deleteRow (int64_t) override {}
    int64_t countClosed (const std::string&) override { return 0; }
    std::vector<ExtendedReport> selectClosed (const std::string&, int) override { return {}; }
    std::unique_ptr<Transaction> beginExclusive() override { return std::make_unique<NoTransaction>(); }
};

// Every call returns equal values, timestamp included, so successive records differ in nothing
// that could set them apart.
ExtendedPluginProcReport typicalBlock()
{
    ExtendedPluginProcReport record;
    record.mTstamp = 1700000000000;
    record.mSamplerate = 48000;
    record.mNumSamples = 128;
    record.mPluginInstanceId = 4711;
    record.mUserEmail = "player@example.com";
    record.mSystemInformationWrapperType = 2;
    record.mUsageEntities = { { "amp-pack-identifier", true, true, false },
                              { "preset-identifier", false, false, true } };
    return record;
}

std::shared_ptr<ExtendedReportHandler> makeHandler()
{
    // Captured by value: the handler's clock returns this one instant however long the benchmark
    // runs.
    const auto start = std::chrono::steady_clock::now();
    return ExtendedReportHandler::makeForTesting (
        {}, { [start] { return start; }, std::make_shared<DiscardingStore>(), false });
}
} // namespace

// The audio thread's share: moving one block's record into the queue (records prepared beforehand,
// the queue emptied between rounds so it never grows).
static void BM_UsagePushReport (benchmark::State& state)
{
    constexpr int round = 512;
    auto handler = makeHandler();
    std::vector<ExtendedPluginProcReport> records (round, typicalBlock());
    for (auto _ : state)
    {
        for (auto& record : records)
            handler->pushReport (std::move (record));
        state.PauseTiming();
        while (handler->tryProcessSingleEntry (std::chrono::steady_clock::now()))
        {
        }
        // The pushes moved from these records, so they are rebuilt in full before the next timed
        // round.
        records.assign (round, typicalBlock());
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * round);
}
BENCHMARK (BM_UsagePushReport);

// The insert worker folding records that continue an open session (no database write).
static void BM_UsageInsertMatchingRecords (benchmark::State& state)
{
    constexpr int round = 512;
    auto handler = makeHandler();
    const auto now = std::chrono::steady_clock::now();
    // Processed before timing starts, this record opens the session that the timed ones continue.
    handler->pushReport (typicalBlock());
    handler->tryProcessSingleEntry (now);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < round; ++i)
            handler->pushReport (typicalBlock());
        state.ResumeTiming();
        // The timed part includes the last call, which returns false and ends the loop.
        while (handler->tryProcessSingleEntry (now))
        {
        }
    }
    state.SetItemsProcessed (state.iterations() * round);
}
BENCHMARK (BM_UsageInsertMatchingRecords);
