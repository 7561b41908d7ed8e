/*
 * Provides a resizable sequence that manages element lifetimes by hand inside a raw heap block.
 * The slots below the count hold live objects and the others hold zero bytes; every operation that
 * adds or removes elements restores this. Single additions run through insert, and removals by
 * value run through removeAndReturn, so overriding those two changes their callers as well. The
 * bulk operations, resizing and copying write to the slots directly. Growing or clearing can move
 * or free the storage, which ends the validity of element references, pointers and iterators.
 */
#pragma once

#include "framework/core/AbstractComparator.h"
#include "framework/core/HeapBlock.h"

#include <cassert>
#include <concepts>
#include <cstdint>
#include <new>
#include <utility>

namespace Norvex
{
namespace detail
{
// Equality as the searching and removing methods see it. For pointer elements this compares
// addresses, not the objects they point to.
template <typename T>
bool elementsEqual (const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>)
        return static_cast<bool> (a == b);
    else
        return false; // an element type without equality never matches by value
}

template <typename T>
void constructDefault (T* slot)
{
    // The slot must hold no live element, as nothing is destroyed first. T() value-initialises, so
    // a plain number becomes 0.
    if constexpr (std::is_default_constructible_v<T>)
        ::new (static_cast<void*> (slot)) T();
    // otherwise the zero-filled slot is the default element
}
} // namespace detail

// The framework's growable array. Storage grows to n * 3 / 2 + 1 elements when n are needed and
// never shrinks except on clear(); slots past the last element are always zero-filled. The
// operations are virtual so that sets and owning arrays change what the others do through them.
template <typename T>
class Array
{
public:
    // A new array holds no storage until its first element (then 2, 5, 10, 17, ... slots).
    Array() = default;
    explicit Array (int initialCapacity) { storage.allocate (initialCapacity); }

    Array (const Array& other)
    {
        // Takes over the other array's capacity and not just its count, so the copy has the same
        // spare room.
        storage.allocate (other.storage.getCapacity());
        for (int i = 0; i < other.count; ++i)
            ::new (static_cast<void*> (slot (i))) T (other.slot (i)[0]);
        count = other.count;
    }

    Array& operator= (const Array& other)
    {
        // Without this test the next step would destroy the very elements that are to be copied.
        if (this == &other)
            return *this;
        destroyRange (0, count);
        count = 0;
        // Existing storage is reused when it is large enough, so assigning a shorter array does
        // not shrink the capacity.
        ensureCapacity (other.count);
        for (int i = 0; i < other.count; ++i)
            ::new (static_cast<void*> (slot (i))) T (other.slot (i)[0]);
        count = other.count;
        return *this;
    }

    virtual ~Array()
    {
        // The body runs before the storage member is destroyed, so the elements end while their
        // memory still exists. Overrides in derived classes are already out of reach at this
        // point.
        destroyRange (0, count);
        count = 0;
    }

    virtual bool operator== (const Array& other) const
    {
        if (count != other.count)
            return false;
        // Order matters. With an element type that has no equality, two empty arrays are equal but
        // no others are, not even an array and itself.
        for (int i = 0; i < count; ++i)
            if (! detail::elementsEqual (slot (i)[0], other.slot (i)[0]))
                return false;
        return true;
    }

    virtual bool set (int index, const T& value)
    {
        // The index must belong to an existing element: the new value is assigned over a live
        // object, so this cannot extend the array.
        checkIndex (index);
        slot (index)[0] = value;
        return true;
    }

    virtual void removeAll (const Array& other)
    {
        // Removing an array from itself would shrink the list being walked, so the walk uses a
        // copy.
        if (&other == this)
        {
            const Array copy (other);
            removeAll (copy);
            return;
        }
        for (int i = 0; i < other.count; ++i)
            removeAllMatching (other.slot (i)[0]);
    }

    virtual void retainAll (const Array& other)
    {
        if (&other == this)
            return;
        int i = 0;
        while (i < count)
        {
            if (other.contains (slot (i)[0]))
                ++i;
            else
            {
                const T value (slot (i)[0]);
                removeAllMatching (value);
            }
        }
    }

    // Gives the storage back as well, unlike resize (0), which destroys the elements but keeps the
    // capacity.
    virtual void clear()
    {
        destroyRange (0, count);
        count = 0;
        storage.release();
    }

    // Replaces each element by a default one; the count and the storage stay as they are.
    virtual void resetElements()
    {
        for (int i = 0; i < count; ++i)
        {
            destroyRange (i, i + 1);
            detail::constructDefault (slot (i));
        }
    }

    virtual bool insert (int index, const T& value)
    {
        assert (index >= 0 && index <= count);
        // A value that lives in this array would be moved by the growth or the shift below and the
        // reference would go stale. The second call gets a copy outside the storage, so it cannot
        // recurse again.
        if (isInsideStorage (&value))
        {
            const T copy (value);
            return insert (index, copy);
        }
        ensureCapacity (count + 1);
        // Opens a gap of one slot. With 3 elements and index 1, slots 1 and 2 move to 2 and 3,
        // then the new element is constructed in slot 1. An index equal to the count moves nothing
        // and appends.
        relocateElements (slot (index + 1), slot (index), count - index);
        zeroFill (slot (index), 1);
        ::new (static_cast<void*> (slot (index))) T (value);
        ++count;
        return true;
    }

    virtual bool addFirst (const T& value) { return insert (0, value); }
    virtual bool addLast (const T& value) { return insert (count, value); }

    virtual bool insertAll (int index, const Array& other)
    {
        assert (index >= 0 && index <= count);
        // The source slots would shift while they are being read, so inserting an array into
        // itself goes through a copy.
        if (&other == this)
        {
            const Array copy (other);
            return insertAll (index, copy);
        }
        const int added = other.count;
        ensureCapacity (count + added);
        // With 4 elements and 2 added at index 1, slots 1 to 3 move to 3 to 5, and the copies are
        // built in slots 1 and 2. Unlike addAll, this also returns true when nothing was added.
        relocateElements (slot (index + added), slot (index), count - index);
        zeroFill (slot (index), added);
        for (int i = 0; i < added; ++i)
            ::new (static_cast<void*> (slot (index + i))) T (other.slot (i)[0]);
        count += added;
        return true;
    }

    virtual T removeAndReturn (int index)
    {
        checkIndex (index);
        // The element is moved out first because removeSlots then destroys what is left in the
        // slot.
        T removed (std::move (slot (index)[0]));
        removeSlots (index, index + 1);
        return removed;
    }

    virtual void removeRange (int from, int to, bool inclusive)
    {
        // With inclusive set, 1 to 3 removes three elements, otherwise two. An end past the last
        // element is cut back, whereas a negative start makes the whole call do nothing.
        int end = inclusive ? to + 1 : to;
        if (end > count)
            end = count;
        if (from < 0 || end <= from)
            return;
        removeSlots (from, end);
    }

    virtual void resize (int newCount)
    {
        // A negative count is treated as 0. Shrinking keeps the capacity, and growing fills the
        // new slots with default elements.
        if (newCount < 0)
            newCount = 0;
        if (newCount < count)
        {
            destroyRange (newCount, count);
            count = newCount;
            return;
        }
        ensureCapacity (newCount);
        for (int i = count; i < newCount; ++i)
            detail::constructDefault (slot (i));
        count = newCount;
    }

    virtual bool removeFirstMatching (const T& value)
    {
        // The value may refer to an element of this array, since it is not read again after the
        // removal.
        for (int i = 0; i < count; ++i)
            if (detail::elementsEqual (slot (i)[0], value))
            {
                removeAndReturn (i);
                return true;
            }
        return false;
    }

    virtual bool removeLastMatching (const T& value)
    {
        for (int i = count; --i >= 0;)
            if (detail::elementsEqual (slot (i)[0], value))
            {
                removeAndReturn (i);
                return true;
            }
        return false;
    }

    virtual bool removeAllMatching (const T& value)
    {
        // The value is compared again after each removal, which could have moved or destroyed it
        // if it lived in this array.
        if (isInsideStorage (&value))
        {
            const T copy (value);
            return removeAllMatching (copy);
        }
        bool removedAny = false;
        for (int i = 0; i < count;)
        {
            if (detail::elementsEqual (slot (i)[0], value))
            {
                removeAndReturn (i);
                removedAny = true;
                // Each hit restarts the scan at slot 0, so the loop ends only after a full pass
                // without a match.
                i = 0;
            }
            else
                ++i;
        }
        return removedAny;
    }

    // Both need a non-empty array: on an empty one the index is 0 or -1, which only the assertion
    // catches.
    virtual T removeFirst() { return removeAndReturn (0); }
    virtual T removeLast() { return removeAndReturn (count - 1); }

    virtual bool add (const T& value) { return addLast (value); }

    virtual bool addIfNotAlreadyThere (const T& value)
    {
        // An element type without equality is never found, so it is added every time.
        if (contains (value))
            return false;
        return add (value);
    }

    virtual bool addAll (const Array& other)
    {
        const int added = other.count;
        if (added == 0)
            return false;
        // Adding an array to itself works without a copy: the number to add is fixed beforehand,
        // the sources are looked up after the growth, and the count changes last. The elements a,
        // b become a, b, a, b.
        ensureCapacity (count + added);
        for (int i = 0; i < added; ++i)
            ::new (static_cast<void*> (slot (count + i))) T (other.slot (i)[0]);
        count += added;
        return true;
    }

    virtual void move (int from, int to)
    {
        checkIndex (from);
        checkIndex (to);
        if (from == to)
            return;
        // Raw memory, so no default constructor is needed and no destructor runs on it at the end
        // of the scope.
        alignas (T) unsigned char held[sizeof (T)];
        auto* element = reinterpret_cast<T*> (held);
        relocateElements (element, slot (from), 1);
        // Closes the gap left by the element and opens one at the target. Moving 0 to 2 turns a,
        // b, c, d into b, c, a, d; moving 2 to 0 gives c, a, b, d.
        if (from < to)
            relocateElements (slot (from), slot (from + 1), to - from);
        else
            relocateElements (slot (to + 1), slot (to), from - to);
        relocateElements (slot (to), element, 1);
    }

    virtual void swap (int a, int b)
    {
        checkIndex (a);
        checkIndex (b);
        // Sorting reaches this case when both scans stop at the same slot.
        if (a == b)
            return;
        alignas (T) unsigned char held[sizeof (T)];
        auto* element = reinterpret_cast<T*> (held);
        relocateElements (element, slot (a), 1);
        relocateElements (slot (a), slot (b), 1);
        relocateElements (slot (b), element, 1);
    }

    virtual int countOccurrences (const T& value) const
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
            if (detail::elementsEqual (slot (i)[0], value))
                ++found;
        return found;
    }

    // Element access; indexes are not checked in release builds.
    T& operator[] (int index)
    {
        checkIndex (index);
        return slot (index)[0];
    }
    const T& operator[] (int index) const
    {
        checkIndex (index);
        return slot (index)[0];
    }
    T& getFirst() { return (*this)[0]; }
    const T& getFirst() const { return (*this)[0]; }
    T& getLast() { return (*this)[count - 1]; }
    const T& getLast() const { return (*this)[count - 1]; }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    std::int64_t getCapacity() const noexcept { return storage.getCapacity(); }

    int indexOf (const T& value) const
    {
        // A linear search that returns the first of several equal elements.
        for (int i = 0; i < count; ++i)
            if (detail::elementsEqual (slot (i)[0], value))
                return i;
        return -1;
    }
    bool contains (const T& value) const { return indexOf (value) >= 0; }

    T* getData() noexcept { return storage.getData(); }
    const T* getData() const noexcept { return storage.getData(); }

    T* begin() noexcept { return storage.getData(); }
    T* end() noexcept { return storage.getData() + count; }
    const T* begin() const noexcept { return storage.getData(); }
    const T* end() const noexcept { return storage.getData() + count; }

    // Exchanges contents and storage with another array of the same type.
    void swapWith (Array& other) noexcept
    {
        // No element is copied or moved; pointers to the elements stay valid but now belong to the
        // other array.
        std::swap (count, other.count);
        storage.swapWith (other.storage);
    }

    // Sorts with the comparator (not stable).
    void sort (const AbstractComparator<T>& comparator)
    {
        if (count > 1)
            quickSort (comparator, 0, count - 1);
    }

    // Both bounds are inclusive. Exchanges go through the virtual swap, so an override takes part
    // in sorting.
    void quickSort (const AbstractComparator<T>& comparator, int from, int to)
    {
        if (from >= to)
            return;
        // Copied, because the swaps below may move the element out of the middle slot.
        const T pivot (slot ((from + to) / 2)[0]);
        int i = from;
        int j = to;
        while (i <= j)
        {
            // Both scans stop at elements equal to the pivot, which keeps them inside the range as
            // long as the comparator is consistent. With 3, 1, 2 the pivot is 1: slots 0 and 1 are
            // swapped, i ends at 1 and j at 0, and only slots 1 to 2 are sorted further.
            while (comparator.compare (slot (i)[0], pivot) < 0)
                ++i;
            while (comparator.compare (slot (j)[0], pivot) > 0)
                --j;
            if (i <= j)
            {
                swap (i, j);
                ++i;
                --j;
            }
        }
        if (from < j)
            quickSort (comparator, from, j);
        if (i < to)
            quickSort (comparator, i, to);
    }

protected:
    // Unchecked on purpose of use: insertion and growth address free slots beyond the count, where
    // checkIndex would assert.
    T* slot (int index) noexcept { return storage.getData() + index; }
    const T* slot (int index) const noexcept { return storage.getData() + index; }

    void checkIndex ([[maybe_unused]] int index) const { assert (index >= 0 && index < count); }

    // Growth rule: when fewer than needed slots exist, grow to needed * 3 / 2 + 1.
    void ensureCapacity (int needed)
    {
        // Computed in 64 bits so that multiplying by 3 cannot overflow an int. If 6 slots are
        // needed and 5 exist, the storage grows to 10.
        if (storage.getCapacity() < needed)
            storage.resize (static_cast<std::int64_t> (needed) * 3 / 2 + 1, count);
    }

    // Destroys the elements in [from, end) and zero-fills their slots; the count is unchanged.
    void destroyRange (int from, int end)
    {
        for (int i = from; i < end; ++i)
            slot (i)->~T();
        zeroFill (slot (from), end - from);
    }

    // Destroys [from, end), moves the following elements down and zero-fills the freed tail.
    void removeSlots (int from, int end)
    {
        const int removed = end - from;
        for (int i = from; i < end; ++i)
            slot (i)->~T();
        // For 5 elements and the range 1 to 3, slots 3 and 4 move down to 1 and 2, slots 3 and 4
        // are zero-filled, and the count becomes 3.
        relocateElements (slot (from), slot (end), count - end);
        zeroFill (slot (count - removed), removed);
        count -= removed;
    }

    // Sets the count without touching elements (for pointer arrays, whose slots need no
    // construction).
    void setCountDirect (int newCount) noexcept { count = newCount; }

    bool isInsideStorage (const T* element) const noexcept
    {
        // The addresses are compared as integers because ordering unrelated pointers is not
        // defined by the language. The test spans the whole capacity, and without storage it is
        // false.
        const auto first = reinterpret_cast<std::uintptr_t> (storage.getData());
        const auto address = reinterpret_cast<std::uintptr_t> (element);
        return first != 0 && address >= first
               && address < first + static_cast<std::uintptr_t> (storage.getCapacity()) * sizeof (T);
    }

private:
    int count = 0;
    HeapBlock<T, StandardAllocator> storage;
};
} // namespace Norvex
