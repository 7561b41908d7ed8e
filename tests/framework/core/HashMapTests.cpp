/*
 * Pins down the hash maps' bucket numbers, growth and iteration order with exact values. HashMap
 * walks its buckets by index and each bucket from the newest entry to the oldest, so the order
 * follows from the bucket index and the order of insertion; LinkedHashMap instead keeps the order
 * in which keys were first set. The tests read the order through keysInOrder, which collects the
 * keys by ordinary iteration.
 */
#include "framework/core/HashMap.h"
#include "framework/core/LinkedHashMap.h"
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Norvex::DefaultHashGenerator;
using Norvex::HashMap;
using Norvex::LinkedHashMap;

namespace
{
template <typename K, typename V>
std::vector<K> keysInOrder (const HashMap<K, V>& map)
{
    std::vector<K> keys;
    for (const auto& entry : map)
        keys.push_back (entry.key);
    return keys;
}

// Passes the linked map as its HashMap base, so the order seen here also depends on iteration
// being dispatched to the derived class.
std::vector<int> linkedKeys (const LinkedHashMap<int, int>& map)
{
    return keysInOrder<int, int> (map);
}
} // namespace

TEST (HashMapTests, IntegerBucketIndexTable)
{
    struct Case
    {
        int key;
        int expected[4]; // with 16, 32, 64 and 128 buckets
    };
    // These values fit one rule: b is the absolute key masked with buckets - 1, and the index is b
    // ^ (b >> 4). For 100 with 64 buckets, b is 36, 36 >> 4 is 2 and 36 ^ 2 gives 38. With 16
    // buckets the shift adds nothing, so the low four bits are the index. The sign of the key does
    // not matter, as 100 and -100 show.
    const Case cases[] = {
        { 17, { 1, 16, 16, 16 } },    { 100, { 4, 4, 38, 98 } },    { -100, { 4, 4, 38, 98 } },
        { 255, { 15, 30, 60, 120 } }, { 12345, { 9, 24, 58, 58 } }, { 1, { 1, 1, 1, 1 } },
    };
    const int bucketCounts[4] = { 16, 32, 64, 128 };
    for (const auto& c : cases)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (DefaultHashGenerator::bucketIndex (c.key, bucketCounts[i]), c.expected[i])
                << "key " << c.key << " with " << bucketCounts[i] << " buckets";
}

TEST (HashMapTests, UnsignedByteBucketIndexes)
{
    for (int key = 0; key < 16; ++key)
        EXPECT_EQ (DefaultHashGenerator::bucketIndex (static_cast<unsigned char> (key), 16), key);
    // 19 wraps to 3 with 16 buckets. With 32 buckets, 16 and 17 swap places, as 16 ^ 1 is 17 and
    // 17 ^ 1 is 16.
    EXPECT_EQ (DefaultHashGenerator::bucketIndex (static_cast<unsigned char> (19), 16), 3);
    EXPECT_EQ (DefaultHashGenerator::bucketIndex (static_cast<unsigned char> (16), 32), 17);
    EXPECT_EQ (DefaultHashGenerator::bucketIndex (static_cast<unsigned char> (17), 32), 16);
}

TEST (HashMapTests, PointerKeysStayInRange)
{
    // Addresses change from run to run, so only the range of the index can be checked, not its
    // value. Each element has its own address, so 64 entries must result however the keys share
    // buckets.
    int values[64];
    HashMap<const void*, int> map;
    for (int i = 0; i < 64; ++i)
    {
        const int index = DefaultHashGenerator::bucketIndex (static_cast<const void*> (&values[i]), 16);
        EXPECT_GE (index, 0);
        EXPECT_LT (index, 16);
        map.set (&values[i], i);
    }
    EXPECT_EQ (map.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (map.get (&values[i]), i);
}

TEST (HashMapTests, SameBucketIteratesNewestFirst)
{
    HashMap<int, int> map;
    // 1, 17 and 33 all land in bucket 1 of 16, so a new entry goes to the head of its chain. In
    // the byte map 3 and 19 share bucket 3, and 1 comes first because its bucket does.
    for (int key : { 1, 17, 33 })
        map.set (key, key * 10);
    EXPECT_EQ (keysInOrder (map), (std::vector<int> { 33, 17, 1 }));

    HashMap<unsigned char, int> bytes;
    bytes.set (3, 0);
    bytes.set (19, 0);
    bytes.set (1, 0);
    EXPECT_EQ (keysInOrder (bytes), (std::vector<unsigned char> { 1, 19, 3 }));
}

TEST (HashMapTests, GrowthDoublesAtTheThreshold)
{
    HashMap<int, int> map;
    EXPECT_EQ (map.bucketCount(), 16);
    struct Step
    {
        int entries;
        int buckets;
    };
    // The map grows when it would pass three quarters of its buckets: 12 entries still fit in 16
    // and the 13th brings 32; 24 fit in 32 and the 25th brings 64.
    for (const Step step : { Step { 12, 16 }, Step { 13, 32 }, Step { 24, 32 }, Step { 25, 64 } })
    {
        // The key comes from the current size, so each call adds a new key (0, 7, 14 and so on).
        // Were a key repeated, the size would stand still and the loop would not end.
        while (map.size() < step.entries)
            map.set (map.size() * 7, map.size());
        EXPECT_EQ (map.bucketCount(), step.buckets) << step.entries << " entries";
    }
    for (int i = 0; i < 25; ++i)
        map.remove (i * 7);
    EXPECT_EQ (map.size(), 0);
    // Removing entries does not shrink the table: it keeps its 64 buckets even when empty.
    EXPECT_EQ (map.bucketCount(), 64);
}

TEST (HashMapTests, IterationAfterRehashReversesEachBucketsCopyOrder)
{
    // 13 keys force a rehash to 32 buckets. Keys 0 and 32 share bucket 0 in both sizes; before the
    // rehash 32 iterates first (newest first), the copy sets 32 then 0, so 0 comes first after.
    HashMap<int, int> map;
    map.set (0, 0);
    map.set (32, 0);
    EXPECT_EQ (keysInOrder (map).front(), 32);
    for (int key = 1; key <= 11; ++key)
        map.set (key, 0);
    EXPECT_EQ (map.bucketCount(), 32);
    const auto keys = keysInOrder (map);
    EXPECT_EQ (keys[0], 0);
    EXPECT_EQ (keys[1], 32);
}

TEST (HashMapTests, SetGetContainsRemoveClear)
{
    HashMap<int, std::string> map;
    map.set (5, "five");
    map.set (5, "FIVE");
    EXPECT_EQ (map.size(), 1);
    EXPECT_EQ (map.get (5), "FIVE");
    EXPECT_TRUE (map.contains (5));
    EXPECT_FALSE (map.contains (6));
    // Removing a key that is not there changes nothing, and clearing an already empty map, further
    // down, is allowed as well.
    map.remove (6);
    EXPECT_EQ (map.size(), 1);
    map.remove (5);
    EXPECT_FALSE (map.contains (5));
    map.set (1, "a");
    map.set (17, "b");
    map.set (33, "c");
    map.remove (17); // middle of a chain
    EXPECT_EQ (keysInOrder (map), (std::vector<int> { 33, 1 }));
    map.clear();
    EXPECT_EQ (map.size(), 0);
    map.clear();
    EXPECT_TRUE (map.isEmpty());
}

TEST (HashMapTests, CopyKeepsIterationOrderAndPutAllFollowsSourceOrder)
{
    HashMap<int, int> map;
    for (int key : { 1, 17, 33, 2, 100 })
        map.set (key, key);
    HashMap<int, int> copy (map);
    EXPECT_EQ (keysInOrder (copy), keysInOrder (map));
    // The copy has entries of its own: changing key 1 in it leaves the source at 1.
    copy.set (1, 99);
    EXPECT_EQ (map.get (1), 1);

    HashMap<int, int> assigned;
    // This entry must be gone after the assignment, which replaces the content instead of merging
    // it.
    assigned.set (7, 7);
    assigned = map;
    EXPECT_EQ (keysInOrder (assigned), keysInOrder (map));

    HashMap<int, int> merged;
    merged.putAll (map);
    EXPECT_EQ (merged.size(), 5);
    // putAll sets 33, 17, 1 in that order, so bucket 1 now iterates 1, 17, 33.
    EXPECT_EQ (keysInOrder (merged), (std::vector<int> { 1, 17, 33, 2, 100 }));
}

TEST (LinkedHashMapTests, IteratesInInsertionOrder)
{
    LinkedHashMap<int, int> map;
    for (int key : { 5, 3, 9 })
        map.set (key, key);
    EXPECT_EQ (linkedKeys (map), (std::vector<int> { 5, 3, 9 }));
    // Setting an existing key changes its value but not its place; only removing it and setting it
    // again moves it to the end.
    map.set (3, 30);
    EXPECT_EQ (linkedKeys (map), (std::vector<int> { 5, 3, 9 }));
    EXPECT_EQ (map.get (3), 30);
    map.remove (3);
    map.set (3, 3);
    EXPECT_EQ (linkedKeys (map), (std::vector<int> { 5, 9, 3 }));
}

TEST (LinkedHashMapTests, OrderSurvivesRehashCopyAndClear)
{
    LinkedHashMap<int, int> map;
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i)
    {
        // 101 is prime, so these 40 keys are all different, and they jump about (0, 37, 74, 10),
        // so bucket order cannot pass for insertion order.
        const int key = (i * 37) % 101;
        map.set (key, i);
        expected.push_back (key);
    }
    // 40 entries pass the limits of 12 and 24 but not the 48 of 64 buckets, so two rehashes have
    // happened.
    EXPECT_EQ (map.bucketCount(), 64);
    EXPECT_EQ (linkedKeys (map), expected);

    LinkedHashMap<int, int> copy (map);
    EXPECT_EQ (linkedKeys (copy), expected);
    LinkedHashMap<int, int> assigned;
    assigned = map;
    EXPECT_EQ (linkedKeys (assigned), expected);

    HashMap<int, int>& asBase = map;
    EXPECT_EQ (keysInOrder (asBase), expected); // iteration is virtual

    map.clear();
    EXPECT_EQ (map.size(), 0);
    EXPECT_TRUE (linkedKeys (map).empty());
    // A fresh key after clear() must stand alone, which fails if the old order links survive.
    map.set (1, 1);
    EXPECT_EQ (linkedKeys (map), (std::vector<int> { 1 }));
}

TEST (HashMapTests, StringKeyBucketTable)
{
    struct Case
    {
        const char* text;
        int expected[3]; // with 16, 32 and 64 buckets
    };
    const Case cases[] = {
        { "abc", { 2, 2, 32 } },
        { "Name", { 11, 11, 41 } },
        { "Version", { 8, 25, 59 } },
        { "\xC3\xA9", { 6, 7, 5 } },
    };
    const int bucketCounts[3] = { 16, 32, 64 };
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (DefaultHashGenerator::bucketIndex (Norvex::String (c.text), bucketCounts[i]), c.expected[i])
                << c.text << " with " << bucketCounts[i] << " buckets";
    // The hash takes 31 times the value so far plus the next byte: (97 * 31 + 98) * 31 + 99 is
    // 96354.
    EXPECT_EQ (DefaultHashGenerator::hashText (Norvex::String ("abc")), 96354);
    // Bytes count as signed, so C3 A9 gives -61 * 31 - 87, a negative hash. The table above shows
    // that it still leads to an index inside the range.
    EXPECT_EQ (DefaultHashGenerator::hashText (Norvex::String ("\xC3\xA9")), -1978);
    EXPECT_EQ (DefaultHashGenerator::hashText (Norvex::String()), 0);
}

TEST (HashMapTests, StringKeysMatchByTextAndNullOnlyNull)
{
    HashMap<Norvex::String, int> map;
    map.set (Norvex::String ("Name"), 1);
    // This key is put together at run time, so it finds the first entry only if keys are compared
    // by their text. A null String is a key of its own, distinct from the empty text.
    map.set (Norvex::String ("Na") + "me", 2);
    EXPECT_EQ (map.size(), 1);
    EXPECT_EQ (map.get (Norvex::String ("Name")), 2);
    EXPECT_FALSE (map.contains (Norvex::String ("name")));
    map.set (Norvex::String(), 3);
    map.set (Norvex::String(), 4);
    EXPECT_EQ (map.size(), 2);
    EXPECT_EQ (map.get (Norvex::String()), 4);
    EXPECT_FALSE (map.contains (Norvex::String ("")));
    map.remove (Norvex::String ("Name"));
    EXPECT_EQ (map.size(), 1);
}

TEST (HashMapTests, StringKeysIterateByBucket)
{
    // "Version" (bucket 8), "Name" (11) and "abc" (2) iterate by bucket index, not insertion order.
    HashMap<Norvex::String, int> map;
    for (const char* key : { "Name", "Version", "abc" })
        map.set (Norvex::String (key), 0);
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back (entry.key.toStdString());
    EXPECT_EQ (keys, (std::vector<std::string> { "abc", "Version", "Name" }));
}
