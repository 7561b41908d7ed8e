/*
 * Keeps a linked list of pointers to the base map's entries beside its hash buckets. The
 * entryAdded and entryRemoved hooks update the list, and firstInOrder and nextInOrder walk it for
 * iteration. The base owns the entries and the list only refers to them, so whatever replaces the
 * entries must replace the list in the same step.
 */
#pragma once

#include "framework/core/HashMap.h"
#include "framework/core/LinkedList.h"

namespace Norvex
{
// A hash map that iterates its entries in the order their keys were first inserted. Replacing a
// value keeps the key's place; removing a key and setting it again moves it to the end.
template <typename K, typename V, typename H = DefaultHashGenerator>
class LinkedHashMap : public HashMap<K, V, H>
{
public:
    using Base = HashMap<K, V, H>;
    using Entry = typename Base::Entry;

    LinkedHashMap() = default;

    LinkedHashMap (const LinkedHashMap& other) : Base (other.bucketCount(), 0.75f)
    {
        // Setting the entries one by one fills the list with pointers to this map's own entries; a
        // copied list would point into the other map.
        for (const Entry& entry : other)
            this->set (entry.key, entry.value);
    }

    LinkedHashMap& operator= (const LinkedHashMap& other)
    {
        if (this != &other)
        {
            // The copy is complete before the swap, so an exception while copying leaves this map
            // unchanged.
            LinkedHashMap copy (other);
            exchangeWith (copy);
        }
        return *this;
    }

    ~LinkedHashMap() override { order.clear(); }

protected:
    using Cursor = typename Base::Cursor;

    LinkedHashMap (int bucketCountIn, float loadFactorIn) : Base (bucketCountIn, loadFactorIn) {}

    void entryAdded (Entry& entry) override { order.add (&entry); }

    void entryRemoved (Entry& entry) override
    {
        // Matches by address, not by key, and takes time proportional to the map's size.
        for (auto* node = order.firstNode(); node != nullptr; node = node->next)
            if (node->value == &entry)
            {
                order.unlink (node);
                return;
            }
    }

    void rehash (int requested) override
    {
        const int n = Base::roundedBucketCount (requested);
        if (n == this->bucketCount())
            return;
        LinkedHashMap fresh (n, currentLoadFactor());
        // Refilling in list order preserves the iteration order. The entries are new objects, so
        // entry pointers held from before a rehash become invalid.
        for (auto* node = order.firstNode(); node != nullptr; node = node->next)
            fresh.set (node->value->key, node->value->value);
        exchangeWith (fresh);
    }

    Entry* firstInOrder (Cursor& cursor) const override
    {
        auto* node = order.firstNode();
        cursor.node = node;
        return node != nullptr ? node->value : nullptr;
    }

    Entry* nextInOrder (Cursor& cursor, Entry*) const override
    {
        // The cursor must hold a node from firstInOrder or an earlier step; a null node would be
        // dereferenced here.
        auto* node = static_cast<const typename LinkedList<Entry*>::Node*> (cursor.node)->next;
        cursor.node = node;
        return node != nullptr ? node->value : nullptr;
    }

private:
    float currentLoadFactor() const noexcept { return this->loadFactorValue(); }

    void exchangeWith (LinkedHashMap& other) noexcept
    {
        Base::exchangeWith (other);
        order.swapWith (other.order);
    }

    LinkedList<Entry*> order;
};
} // namespace Norvex
