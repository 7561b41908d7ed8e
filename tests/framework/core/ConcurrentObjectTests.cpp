/*
 * Exercises a mailbox that hands the newest value from one writer to one reader. The writer fills
 * getWriteRecord() and calls publish(), or uses post(); the reader calls take() and then looks at
 * getReadRecord(), which stays put until the next successful take().
 */
#include "framework/core/ConcurrentObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Norvex;

TEST (ConcurrentObject, ReaderTakesOnlyTheLatestPublication)
{
    ConcurrentObject<int> mailbox (7);
    EXPECT_FALSE (mailbox.take());
    EXPECT_EQ (mailbox.getReadRecord(), 7);

    for (int v : { 1, 2, 3 })
        mailbox.post (v);
    EXPECT_TRUE (mailbox.hasPending());
    EXPECT_TRUE (mailbox.take());
    EXPECT_EQ (mailbox.getReadRecord(), 3);
    EXPECT_FALSE (mailbox.take()) << "taken once";
    EXPECT_EQ (mailbox.getReadRecord(), 3);
}

TEST (ConcurrentObject, WriterNeverFillsTheRecordTheReaderHoldsOrThePublishedOne)
{
    ConcurrentObject<int> mailbox (0);
    for (int round = 0; round < 12; ++round)
    {
        const int* held = &mailbox.getReadRecord();
        int* free = &mailbox.getWriteRecord();
        EXPECT_NE (free, held);
        *free = round;
        mailbox.publish();
        EXPECT_NE (&mailbox.getWriteRecord(), held);
        // Rounds 0, 3, 6 and 9 skip the take, so the following round publishes over a record
        // nobody read. Round 1 must then read 1, not the 0 left waiting.
        if (round % 3 != 0)
        {
            EXPECT_TRUE (mailbox.take());
            EXPECT_EQ (mailbox.getReadRecord(), round);
        }
    }
}

// Each record carries a value and its negation; a torn or reused record would break the pair, a
// lost publication would leave the reader behind the writer's last value.
TEST (ConcurrentObject, RecordsArriveWholeAndTheLastIsNeverLostAcrossThreads)
{
    struct Pair
    {
        long a = 0;
        long b = 0;
    };
    ConcurrentObject<Pair> mailbox;
    constexpr long count = 200000;
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            for (long i = 1; i <= count; ++i)
            {
                Pair& record = mailbox.getWriteRecord();
                record.a = i;
                record.b = -i;
                mailbox.publish();
            }
            done = true;
        });

    long last = 0;
    bool whole = true, ordered = true;
    // The writer sets done after its last publish, so testing hasPending() once done is true
    // drains the final record before the loop ends.
    while (! done.load() || mailbox.hasPending())
    {
        if (! mailbox.take())
            continue;
        const Pair& record = mailbox.getReadRecord();
        whole = whole && record.a == -record.b;
        // Strictly greater: values may be skipped, but none may arrive twice.
        ordered = ordered && record.a > last;
        last = record.a;
    }
    writer.join();
    EXPECT_TRUE (whole);
    EXPECT_TRUE (ordered);
    EXPECT_EQ (last, count);
}
