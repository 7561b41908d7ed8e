#pragma once

#include "framework/core/PointersArray.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

namespace Norvex
{
class String;

// Hash policy of the framework's maps. The bucket of a key is part of the file formats: metadata
// maps are written to JSON in iteration order, which follows the buckets.
struct DefaultHashGenerator
{
    // Bucket index of the key among n buckets (n a power of two).
    template <typename K>
    static int bucketIndex (const K& key, int n)
    {
        if constexpr (std::is_same_v<K, unsigned char>)
            return spreadLogical (static_cast<std::uint32_t> (key) % static_cast<std::uint32_t> (n), n);
        else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        {
            const auto value = static_cast<std::int32_t> (key);
            const std::uint32_t magnitude =
                value < 0 ? 0u - static_cast<std::uint32_t> (value) : static_cast<std::uint32_t> (value);
            return spreadLogical (magnitude % static_cast<std::uint32_t> (n), n);
        }
        else if constexpr (std::is_pointer_v<K>)
        {
            const auto address = static_cast<std::int64_t> (reinterpret_cast<std::uintptr_t> (key));
            return spreadArithmetic (static_cast<std::int32_t> (address % n), n);
        }
        else
            return stringBucketIndex (key, n);
    }

    template <typename K>
    static bool keysEqual (const K& a, const K& b)
    {
        if constexpr (std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>)
            return a == b;
        else
            return stringKeysEqual (a, b);
    }

    // s = s * 31 + byte (bytes as signed 8-bit, 32-bit wrap-around); a null text hashes as empty.
    static std::int32_t hashText (const String& text);

private:
    static int stringBucketIndex (const String& key, int n);
    static bool stringKeysEqual (const String& a, const String& b);

    static int spreadLogical (std::uint32_t h, int n)
    {
        h ^= (h >> 20) ^ (h >> 12);
        h ^= (h >> 7) ^ (h >> 4);
        return static_cast<int> (h & static_cast<std::uint32_t> (n - 1));
    }

    static int spreadArithmetic (std::int32_t h, int n)
    {
        h ^= (h >> 20) ^ (h >> 12);
        h ^= (h >> 7) ^ (h >> 4);
        return static_cast<int> (static_cast<std::uint32_t> (h) & static_cast<std::uint32_t> (n - 1));
    }
};

// Hash map with separate chaining over a power-of-two bucket array (16 to 2^30 buckets, doubled
// when the entry count passes 0.75 of the bucket count). Iteration visits the buckets in index
// order and each chain from its most recently inserted entry.
template <typename K, typename V, typename H = DefaultHashGenerator>
class HashMap
{
public:
    struct Entry
    {
        K key;
        V value;
        Entry* next = nullptr;
    };

    HashMap() : HashMap (16, 0.75f) {}

    // A copy holds equal entries and iterates in the same order as the source.
    HashMap (const HashMap& other) : HashMap (other.bucketCount(), other.loadFactor) { copyChainsFrom (other); }

    HashMap& operator= (const HashMap& other)
    {
        if (this != &other)
        {
            HashMap copy (other);
            exchangeWith (copy);
        }
        return *this;
    }

    virtual ~HashMap() { deleteEntries(); }

    // Inserts the key with a copy of the value, or replaces the value of a present key.
    void set (const K& key, const V& value)
    {
        const int index = H::bucketIndex (key, bucketCount());
        for (Entry* entry = buckets[index]; entry != nullptr; entry = entry->next)
            if (H::keysEqual (entry->key, key))
            {
                entry->value = value;
                entryUpdated (*entry);
                return;
            }
        auto* entry = new Entry { key, value, buckets[index] };
        buckets[index] = entry;
        entryAdded (*entry);
        if (count++ >= threshold)
            rehash (2 * bucketCount());
    }

    // The value of a present key (callers test contains() first).
    V& get (const K& key)
    {
        Entry* entry = findEntry (key);
        assert (entry != nullptr && "HashMap::get of an absent key");
        if (entry == nullptr)
            return missingValue();
        entryAccessed (*entry);
        return entry->value;
    }

    const V& get (const K& key) const { return const_cast<HashMap*> (this)->get (key); }

    bool contains (const K& key) const { return findEntry (key) != nullptr; }

    void remove (const K& key)
    {
        const int index = H::bucketIndex (key, bucketCount());
        Entry* previous = nullptr;
        for (Entry* entry = buckets[index]; entry != nullptr; previous = entry, entry = entry->next)
            if (H::keysEqual (entry->key, key))
            {
                if (previous == nullptr)
                    buckets[index] = entry->next;
                else
                    previous->next = entry->next;
                --count;
                entryRemoved (*entry);
                delete entry;
                return;
            }
    }

    void clear()
    {
        for (int i = 0; i < bucketCount(); ++i)
        {
            Entry* entry = buckets[i];
            while (entry != nullptr)
            {
                Entry* next = entry->next;
                entryRemoved (*entry);
                --count;
                delete entry;
                entry = next;
            }
            buckets[i] = nullptr;
        }
    }

    // Sets every entry of the other map, in its iteration order.
    void putAll (const HashMap& other)
    {
        if (&other == this)
            return;
        for (const Entry& entry : other)
            set (entry.key, entry.value);
    }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    int bucketCount() const noexcept { return buckets.size(); }

protected:
    struct Cursor; // declared before Iterator so that every compiler finds it there

public:
    // Walks the entries in the map's iteration order (virtual, so a linked map walks its list).
    class Iterator
    {
    public:
        Iterator (const HashMap* mapIn, bool atEnd) : map (mapIn)
        {
            if (! atEnd)
                entry = map->firstInOrder (cursor);
        }
        Entry& operator*() const { return *entry; }
        Entry* operator->() const { return entry; }
        Iterator& operator++()
        {
            entry = map->nextInOrder (cursor, entry);
            return *this;
        }
        bool operator== (const Iterator& other) const { return entry == other.entry; }

    private:
        const HashMap* map;
        typename HashMap::Cursor cursor;
        Entry* entry = nullptr;
    };

    Iterator begin() const { return Iterator (this, false); }
    Iterator end() const { return Iterator (this, true); }

protected:
    // Position of an ordered walk: a bucket index for plain maps, an order-list node for linked ones.
    struct Cursor
    {
        int bucket = 0;
        const void* node = nullptr;
    };

    HashMap (int bucketCountIn, float loadFactorIn) : loadFactor (loadFactorIn)
    {
        buckets.setSize (bucketCountIn);
        threshold = static_cast<int> (static_cast<float> (bucketCountIn) * loadFactor);
    }

    virtual void entryAccessed (Entry&) {}
    virtual void entryAdded (Entry&) {}
    virtual void entryUpdated (Entry&) {}
    virtual void entryRemoved (Entry&) {}

    // Rebuilds the map with the requested bucket count (rounded up to a power of two, at most
    // 2^30), copying every entry in iteration order into the new buckets.
    virtual void rehash (int requested)
    {
        const int n = roundedBucketCount (requested);
        if (n == bucketCount())
            return;
        HashMap fresh (n, loadFactor);
        for (const Entry& entry : *this)
            fresh.set (entry.key, entry.value);
        exchangeWith (fresh);
    }

    virtual Entry* firstInOrder (Cursor& cursor) const
    {
        for (cursor.bucket = 0; cursor.bucket < bucketCount(); ++cursor.bucket)
            if (buckets[cursor.bucket] != nullptr)
                return buckets[cursor.bucket];
        return nullptr;
    }

    virtual Entry* nextInOrder (Cursor& cursor, Entry* current) const
    {
        if (current->next != nullptr)
            return current->next;
        while (++cursor.bucket < bucketCount())
            if (buckets[cursor.bucket] != nullptr)
                return buckets[cursor.bucket];
        return nullptr;
    }

    float loadFactorValue() const noexcept { return loadFactor; }

    static int roundedBucketCount (int requested)
    {
        constexpr int maximum = 1 << 30;
        if (requested >= maximum)
            return maximum;
        int n = 1;
        while (n < requested)
            n <<= 1;
        return n;
    }

    Entry* findEntry (const K& key) const
    {
        const int index = H::bucketIndex (key, bucketCount());
        for (Entry* entry = buckets[index]; entry != nullptr; entry = entry->next)
            if (H::keysEqual (entry->key, key))
                return entry;
        return nullptr;
    }

    void exchangeWith (HashMap& other) noexcept
    {
        buckets.swapWith (other.buckets);
        std::swap (count, other.count);
        std::swap (threshold, other.threshold);
        std::swap (loadFactor, other.loadFactor);
    }

    // Copies the other map's chains bucket by bucket, keeping each chain's order. Both maps have
    // the same bucket count.
    void copyChainsFrom (const HashMap& other)
    {
        for (int i = 0; i < bucketCount(); ++i)
        {
            Entry** tail = &buckets[i];
            for (const Entry* entry = other.buckets[i]; entry != nullptr; entry = entry->next)
            {
                *tail = new Entry { entry->key, entry->value, nullptr };
                tail = &(*tail)->next;
            }
        }
        count = other.count;
    }

private:
    void deleteEntries() noexcept
    {
        for (int i = 0; i < bucketCount(); ++i)
        {
            Entry* entry = buckets[i];
            while (entry != nullptr)
            {
                Entry* next = entry->next;
                delete entry;
                entry = next;
            }
            buckets[i] = nullptr;
        }
        count = 0;
    }

    static V& missingValue()
    {
        static V fallback {};
        fallback = V {};
        return fallback;
    }

    PointersArray<Entry> buckets;
    int count = 0;
    int threshold = 12;
    float loadFactor = 0.75f;
};
} // namespace Norvex
