/*
 * Checks the two halves of usage reporting: a bounded queue that carries played blocks from one
 * thread to another, and the function that turns a block and a context into a report. The queue
 * tests push known sample counts and add up what comes out, so lost or doubled time shows as a
 * wrong total. The report tests start from one base context, change a few fields and compare the
 * resulting entities as a line of text.
 */
#include "services/UsageRecords.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using UsageRecords::Block;
using UsageRecords::BlockQueue;

namespace
{
// The amplifier counts as switched on here, so a report case needs to touch ampStatus only to
// switch it off.
Block block (int32_t samples, int32_t rate = 48000)
{
    Block b;
    b.sampleCount = samples;
    b.sampleRate = rate;
    b.ampStatus = 1.0f;
    return b;
}

// Pops until the queue is empty and sums the samples. The optional counter is added to, not reset,
// so the caller must start it at zero.
int64_t drain (BlockQueue& queue, int* blocks = nullptr)
{
    int64_t samples = 0;
    Block out;
    while (queue.pop (out))
    {
        samples += out.sampleCount;
        if (blocks != nullptr)
            ++*blocks;
    }
    return samples;
}
} // namespace

// The audio thread's part allocates nothing; blocks come out in order with their values.
TEST (UsageBlockQueue, BlocksPassInOrderWithoutAllocating)
{
    BlockQueue queue;
    // Only the pushes run inside the counted lambda; the pops and their checks come afterwards and
    // may allocate.
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int i = 1; i <= 100; ++i)
            {
                Block b = block (i);
                b.timestampMs = 1000 + i;
                b.stompStatus[1] = 1.0f;
                queue.push (b);
            }
        });
    EXPECT_EQ (allocations, 0);
    Block out;
    for (int i = 1; i <= 100; ++i)
    {
        ASSERT_TRUE (queue.pop (out));
        EXPECT_EQ (out.sampleCount, i);
        EXPECT_EQ (out.timestampMs, 1000 + i);
        EXPECT_EQ (out.stompStatus[1], 1.0f);
    }
    EXPECT_FALSE (queue.pop (out));
}

// The samples reported equal the samples played, also across a full queue: what did not fit comes
// with the next block that gets in, at its rate.
TEST (UsageBlockQueue, AFullQueueLosesNoPlayedTime)
{
    BlockQueue queue;
    // 37 blocks find no room, so 37 * 64 = 2368 samples have to be carried over.
    const int pushed = BlockQueue::capacity + 37;
    for (int i = 0; i < pushed; ++i)
        queue.push (block (64));
    int blocks = 0;
    int64_t reported = drain (queue, &blocks);
    EXPECT_EQ (blocks, BlockQueue::capacity);
    // The drain made room, so this block gets in and brings the carried time along: 64 + 2368 =
    // 2432 samples in a single block.
    queue.push (block (64));
    reported += drain (queue);
    EXPECT_EQ (reported, int64_t { pushed + 1 } * 64);

    // Carried at 48 kHz, reported at 96 kHz: the same time, twice the samples.
    for (int i = 0; i < BlockQueue::capacity + 10; ++i)
        queue.push (block (48));
    drain (queue);
    // Ten blocks of 48 samples were left over: 480 samples at 48 kHz last 10 ms, which is 960
    // samples at 96 kHz. With the block's own 96 the queue reports 1056.
    queue.push (block (96, 96000));
    EXPECT_EQ (drain (queue), 96 + 10 * 96);
}

namespace
{
// The pack "Default" is not in the list of packs, so the unchanged context reports the product
// itself.
UsageRecords::Context baseContext()
{
    UsageRecords::Context context;
    context.profilePack = "Default";
    context.productIdentifier = "corvane";
    context.packs = { { "Rock Pack", "pack-7", false }, { "Amp Pack", "pack-9", true } };
    for (auto& slot : context.slots)
        slot.name = "Default";
    context.accountId = "account-1";
    context.usageId = 4;
    context.wrapperType = 3;
    context.osType = 0x2000;
    context.hostType = 12;
    return context;
}

// Sets everything an amplifier trace needs to be reported: program text, slot type and id. Another
// type in the same slot keeps the trace out of the report.
void loadAmpTrace (UsageRecords::Context& context, const char* type = "Amp")
{
    context.ampType = "TracerAmp";
    context.slotTexts[0] = "text";
    context.slots[0] = { "Crunch", type, "qx-amp" };
    context.traceQxId = "qx-amp";
}

// Writes the entities in report order, each with its flags and a closing semicolon, so one string
// comparison covers ids, flags, order and number.
std::string describe (const ExtendedPluginProcReport& report)
{
    std::string text;
    for (const auto& entity : report.mUsageEntities)
        text += entity.mId + (entity.mIsAmpPack ? " amp" : "") + (entity.mIsMainEntity ? " main" : "")
                + (entity.mIsExchangeEntity ? " exchange" : "") + ";";
    return text;
}
} // namespace

TEST (UsageReport, CarriesTheBlockAndTheInstance)
{
    Block b = block (256, 44100);
    b.timestampMs = 1234567;
    const auto report = UsageRecords::buildReport (b, baseContext());
    EXPECT_EQ (report.mTstamp, 1234567);
    EXPECT_EQ (report.mSamplerate, 44100u);
    EXPECT_EQ (report.mNumSamples, 256u);
    EXPECT_EQ (report.mPluginInstanceId, 4u);
    EXPECT_EQ (report.mUserEmail, "account-1");
    EXPECT_EQ (report.mSystemInformationWrapperType, 3);
    EXPECT_EQ (report.mSystemInformationOsType, 0x2000);
    EXPECT_EQ (report.mSystemInformationHostType, 12);
}

// The entities of the record: the pack preset in use or the product first, then the traces that
// are loaded and switched on.
TEST (UsageReport, EntitiesNameWhatIsPlayed)
{
    // The set-up is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case
    {
        const char* what;
        void (*setUp) (UsageRecords::Context&, Block&);
        const char* entities;
    };
    const Case cases[] = {
        { "a user preset without traces", [] (UsageRecords::Context&, Block&) {}, "corvane;" },
        { "a pack preset",
          [] (UsageRecords::Context& c, Block&)
          {
              // A pack preset's id is the pack's id, the character 0x1f and the preset name. The
              // amp flag comes from the pack's entry in the context.
              c.profilePack = "Amp Pack";
              c.profileName = "Lead";
          },
          "pack-9\x1fLead amp main;" },
        { "a pack preset with the Neural Tracer open",
          [] (UsageRecords::Context& c, Block& b)
          {
              c.profilePack = "Rock Pack";
              loadAmpTrace (c);
              // With the tracer open both the pack preset and the loaded amplifier trace drop out,
              // and the product alone is reported.
              b.tracerOpen = true;
          },
          "corvane;" },
        { "a pack that is not installed", [] (UsageRecords::Context& c, Block&) { c.profilePack = "Gone Pack"; },
          "corvane;" },
        { "an amplifier trace over a pack preset",
          [] (UsageRecords::Context& c, Block&)
          {
              // The expected text is split after \x1f because the C of "Clean" is a hex digit and
              // would be read as part of the escape. The pack preset stays the main entity here;
              // over a user preset the trace becomes the main one.
              c.profilePack = "Rock Pack";
              c.profileName = "Clean";
              loadAmpTrace (c);
          },
          "pack-7\x1f"
          "Clean main;qx-amp exchange;" },
        { "an amplifier trace over a user preset", [] (UsageRecords::Context& c, Block&) { loadAmpTrace (c); },
          "corvane;qx-amp main exchange;" },
        { "a stomp trace in the amplifier slot", [] (UsageRecords::Context& c, Block&) { loadAmpTrace (c, "Stomp"); },
          "corvane;" },
        { "an amplifier switched off",
          [] (UsageRecords::Context& c, Block& b)
          {
              loadAmpTrace (c);
              // A status of 0.4 counts as off, so the test for "on" is not merely a test for
              // non-zero.
              b.ampStatus = 0.4f;
          },
          "corvane;" },
        { "stomp traces, the second switched off",
          [] (UsageRecords::Context& c, Block& b)
          {
              for (int k = 1; k <= 3; ++k)
              {
                  // Slot 0 belongs to the amplifier, so stomp slot k goes with stompStatus[k - 1].
                  // Clearing stompStatus[1] below therefore silences slot 2 and removes qx-2.
                  c.slotTexts[k] = "text";
                  c.slots[k] = { "Fuzz", "Stomp", "qx-" + std::to_string (k) };
                  b.stompStatus[k - 1] = 1.0f;
              }
              b.stompStatus[1] = 0.0f;
          },
          "corvane;qx-1 exchange;qx-3 exchange;" },
        { "a stomp slot whose program text is gone",
          [] (UsageRecords::Context& c, Block& b)
          {
              // The slot keeps its name, type and id and is switched on, but slotTexts[1] stays
              // unset, and that alone keeps it out.
              c.slots[1] = { "Fuzz", "Stomp", "qx-1" };
              b.stompStatus[0] = 1.0f;
          },
          "corvane;" },
    };
    for (const auto& c : cases)
    {
        // Context and block are built anew for each case, so no set-up leaks into the next one.
        UsageRecords::Context context = baseContext();
        Block b = block (128);
        c.setUp (context, b);
        EXPECT_EQ (describe (UsageRecords::buildReport (b, context)), c.entities) << c.what;
    }
}
