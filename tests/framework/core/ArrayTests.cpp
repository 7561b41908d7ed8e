/*
 * Pins down the behaviour of the framework's arrays: when capacity grows or is released, which
 * elements remain and in what order, and which pointers an owning array deletes. Most tests build
 * a small array, apply a few operations and compare the content with a plain vector. Ownership
 * tests fill the array with objects that log their id on destruction, so the log shows both what
 * was deleted and in which order. The last test covers the raw heap block on its own.
 */
#include "framework/core/Array.h"
#include "framework/core/PointersArray.h"
#include "framework/core/Singleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

using Norvex::Array;
using Norvex::OwnedPointersArray;
using Norvex::PointersArray;

namespace
{
// Adds one value at a time from an empty array, so the capacity follows the growth rule: three
// values leave a capacity of 5, which later tests depend on.
template <typename T>
Array<T> makeArray (std::initializer_list<T> values)
{
    Array<T> result;
    for (const auto& v : values)
        result.add (v);
    return result;
}

template <typename T>
std::vector<T> toVector (const Array<T>& array)
{
    return std::vector<T> (array.begin(), array.end());
}

// Gives sort an ascending order through one shared instance.
class AscendingIntComparator : public Norvex::AbstractComparator<int>, public Norvex::Singleton<AscendingIntComparator>
{
public:
    // Compares instead of returning a - b, which could overflow for values far apart.
    int compare (const int& a, const int& b) const override { return a < b ? -1 : (a > b ? 1 : 0); }
};

// Counts live instances so ownership tests can see exactly which objects were deleted.
struct Tracked
{
    // Keeps a reference to the log, so the vector must outlive the object; tests declare it before
    // the array for that reason.
    explicit Tracked (int idIn, std::vector<int>& deletedIn) : id (idIn), deleted (deletedIn) {}
    ~Tracked() { deleted.push_back (id); }
    int id;
    std::vector<int>& deleted;
};
} // namespace

// A new array allocates nothing until its first element, so empty arrays (and the empty objects
// and arrays of a parsed document) cost no storage; from then on it grows by half plus one.
TEST (ArrayTests, NewArrayHasNoSlotsAndGrowsByHalfPlusOne)
{
    struct Step
    {
        int elements;
        std::int64_t capacity;
    };
    Array<int> a;
    EXPECT_EQ (a.size(), 0);
    EXPECT_EQ (a.getCapacity(), 0);
    EXPECT_EQ (a.getData(), nullptr);
    // Growth starts from the number of elements needed, not from the old capacity: n + n / 2 + 1.
    // Three elements give 3 + 1 + 1 = 5, and eleven give 11 + 5 + 1 = 17. A second element still
    // fits into the first 2 slots.
    for (const Step step :
         { Step { 1, 2 }, Step { 2, 2 }, Step { 3, 5 }, Step { 6, 10 }, Step { 11, 17 }, Step { 18, 28 } })
    {
        // The steps build on each other, so the array is filled up to the next count and not
        // restarted.
        while (a.size() < step.elements)
            a.add (a.size());
        EXPECT_EQ (a.getCapacity(), step.capacity) << step.elements << " elements";
    }

    // A capacity given to the constructor is taken exactly and adds no elements; the rule applies
    // from the 17th element, 17 + 8 + 1 = 26.
    Array<int> sixteen (16);
    EXPECT_EQ (sixteen.getCapacity(), 16);
    for (const Step step : { Step { 16, 16 }, Step { 17, 26 }, Step { 26, 26 }, Step { 27, 41 } })
    {
        while (sixteen.size() < step.elements)
            sixteen.add (sixteen.size());
        EXPECT_EQ (sixteen.getCapacity(), step.capacity) << step.elements << " elements";
    }
}

TEST (ArrayTests, AddAllAndResizeFollowTheGrowthRule)
{
    Array<int> a (26);
    for (int i = 0; i < 20; ++i)
        a.add (i);
    Array<int> ten;
    for (int i = 0; i < 10; ++i)
        ten.add (i);
    // Room is made once for the total: 20 + 10 = 30 needs 30 + 15 + 1 = 46. Adding one by one
    // would have stopped at 41, reached with the 27th element.
    EXPECT_TRUE (a.addAll (ten));
    EXPECT_EQ (a.getCapacity(), 46);
    EXPECT_EQ (a.size(), 30);

    Array<int> b (26);
    // resize also leaves spare room, 100 + 50 + 1 = 151, and fills the new elements with zero.
    b.resize (100);
    EXPECT_EQ (b.getCapacity(), 151);
    EXPECT_EQ (b.size(), 100);
    EXPECT_EQ (b[99], 0);
}

TEST (ArrayTests, RemovalsNeverShrinkButClearReleases)
{
    Array<int> a;
    for (int i = 0; i < 30; ++i)
        a.add (i);
    const auto capacity = a.getCapacity();
    a.removeFirst();
    // With false the end index is excluded, so this removes ten elements, 0 to 9.
    a.removeRange (0, 10, false);
    EXPECT_EQ (a.getCapacity(), capacity);
    // Going to size 0 with resize keeps the storage; clear below is what gives it back.
    a.resize (0);
    EXPECT_EQ (a.getCapacity(), capacity);

    a.clear();
    EXPECT_EQ (a.getCapacity(), 0);
    EXPECT_EQ (a.getData(), nullptr);
    // A copy of a cleared array must not allocate either.
    Array<int> copy (a);
    EXPECT_EQ (copy.getCapacity(), 0);
    EXPECT_EQ (copy.getData(), nullptr);
    a.add (1);
    EXPECT_EQ (a.getCapacity(), 2);
}

// The slots freed by a removal still lie within the capacity, so resize can reuse them without new
// storage. It has to reset them, or the removed values would reappear.
TEST (ArrayTests, ResizeAfterRemovalExposesDefaultElements)
{
    auto ints = makeArray ({ 1, 2, 3 });
    ints.removeLast();
    ints.resize (3);
    EXPECT_EQ (ints[2], 0);

    int x = 5;
    auto pointers = makeArray<int*> ({ &x, &x });
    pointers.removeLast();
    pointers.resize (2);
    EXPECT_EQ (pointers[1], nullptr);

    // The second text is long enough to need its own heap storage, so the removed slot is tested
    // with an element that owns memory.
    auto strings = makeArray<std::string> ({ "a", "long text that does not fit a small buffer" });
    strings.removeLast();
    strings.resize (2);
    EXPECT_EQ (strings[1], "");
}

TEST (ArrayTests, RemoveMatching)
{
    auto a = makeArray ({ 7, 8 });
    // Searches backwards for a match and does not merely test the last element: here 7 is found at
    // index 0, behind 8.
    EXPECT_TRUE (a.removeLastMatching (7));
    EXPECT_EQ (toVector (a), (std::vector<int> { 8 }));
    auto b = makeArray ({ 8, 8 });
    EXPECT_FALSE (b.removeLastMatching (7));

    // Matches at the start, middle and end go in one call, the rest keep their order, and a second
    // call returns false because nothing is left to remove.
    auto c = makeArray ({ 1, 2, 1, 3, 1 });
    EXPECT_TRUE (c.removeAllMatching (1));
    EXPECT_EQ (toVector (c), (std::vector<int> { 2, 3 }));
    EXPECT_FALSE (c.removeAllMatching (1));

    auto d = makeArray ({ 1, 2, 1 });
    EXPECT_TRUE (d.removeFirstMatching (1));
    EXPECT_EQ (toVector (d), (std::vector<int> { 2, 1 }));
    EXPECT_EQ (d.countOccurrences (1), 1);
    EXPECT_EQ (d.indexOf (1), 1);
    EXPECT_EQ (d.indexOf (9), -1);
}

// From 2 to 4 removes indices 2 and 3, and index 4 as well when inclusive. An empty or reversed
// range without the inclusive flag changes nothing.
TEST (ArrayTests, RemoveRangeTable)
{
    struct Case
    {
        int from, to;
        bool inclusive;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { 2, 4, false, { 0, 1, 4, 5, 6 } },
        { 2, 4, true, { 0, 1, 5, 6 } },
        { 3, 3, false, { 0, 1, 2, 3, 4, 5, 6 } },
        { 4, 2, false, { 0, 1, 2, 3, 4, 5, 6 } },
        { 0, 6, true, {} },
    };
    for (const auto& c : cases)
    {
        auto a = makeArray ({ 0, 1, 2, 3, 4, 5, 6 });
        a.removeRange (c.from, c.to, c.inclusive);
        EXPECT_EQ (toVector (a), c.expected) << c.from << ".." << c.to << " inclusive " << c.inclusive;
        // Growing back to seven elements shows that the vacated slots read as 0, not as the old
        // values.
        a.resize (7);
        for (int i = static_cast<int> (c.expected.size()); i < 7; ++i)
            EXPECT_EQ (a[i], 0);
    }
}

// The target is the element's index after the move: 0 to 3 puts 'a' at index 3, and 'b', 'c' and
// 'd' each step one to the left.
TEST (ArrayTests, MoveTable)
{
    struct Case
    {
        int from, to;
        std::vector<char> expected;
    };
    const Case cases[] = {
        { 0, 3, { 'b', 'c', 'd', 'a', 'e' } },
        { 3, 0, { 'd', 'a', 'b', 'c', 'e' } },
        { 2, 2, { 'a', 'b', 'c', 'd', 'e' } },
        { 4, 0, { 'e', 'a', 'b', 'c', 'd' } },
    };
    for (const auto& c : cases)
    {
        auto a = makeArray ({ 'a', 'b', 'c', 'd', 'e' });
        a.move (c.from, c.to);
        EXPECT_EQ (toVector (a), c.expected) << c.from << " -> " << c.to;
    }
}

// With the flag set, shifting stops at the null slot between source and target, and the source
// slot becomes null. Moving index 4 to 0 shifts a and b into the gap at index 2 while c stays at
// index 3. Without the flag the null is shifted along like any other element.
TEST (ArrayTests, PointerMoveUsingEmptySlot)
{
    char a = 'a', b = 'b', c = 'c', d = 'd';
    struct Case
    {
        int from, to;
        bool useEmptySlot;
        std::vector<char*> expected;
    };
    const Case cases[] = {
        { 4, 0, true, { &d, &a, &b, &c, nullptr } },
        { 4, 0, false, { &d, &a, &b, nullptr, &c } },
        { 0, 4, true, { nullptr, &b, &c, &d, &a } },
    };
    for (const auto& tc : cases)
    {
        PointersArray<char> p;
        // The cast gives the list one element type; a bare nullptr beside char* would not let it
        // be deduced.
        for (char* x : { &a, &b, static_cast<char*> (nullptr), &c, &d })
            p.add (x);
        p.move (tc.from, tc.to, tc.useEmptySlot);
        EXPECT_EQ (toVector<char*> (p), tc.expected) << tc.from << " -> " << tc.to << " " << tc.useEmptySlot;
    }
}

TEST (ArrayTests, RetainAllAndRemoveAllWithEmptyOther)
{
    const Array<int> empty;
    auto a = makeArray ({ 1, 2, 3 });
    a.removeAll (empty);
    EXPECT_EQ (a.size(), 3);
    // Retaining nothing empties the array, whereas removing nothing left it as it was.
    a.retainAll (empty);
    EXPECT_EQ (a.size(), 0);

    auto b = makeArray ({ 1, 2, 3, 2, 4 });
    // Both copies of 2 stay, since membership in the other array counts and not the number of
    // occurrences.
    b.retainAll (makeArray ({ 2, 4 }));
    EXPECT_EQ (toVector (b), (std::vector<int> { 2, 2, 4 }));
    b.removeAll (makeArray ({ 2 }));
    EXPECT_EQ (toVector (b), (std::vector<int> { 4 }));
}

TEST (ArrayTests, AddAllAndInsertAllOfEmpty)
{
    auto a = makeArray ({ 1 });
    // The two calls report an empty source differently: addAll returns false, insertAll returns
    // true.
    EXPECT_FALSE (a.addAll (Array<int>()));
    EXPECT_TRUE (a.insertAll (0, Array<int>()));
    EXPECT_TRUE (a.insertAll (0, makeArray ({ 7, 8 })));
    EXPECT_EQ (toVector (a), (std::vector<int> { 7, 8, 1 }));
    // Inserting an array into itself must use its content from before the call: 7, then 7 8 1,
    // then the remaining 8 1.
    EXPECT_TRUE (a.insertAll (1, a));
    EXPECT_EQ (toVector (a), (std::vector<int> { 7, 7, 8, 1, 8, 1 }));
}

TEST (ArrayTests, InsertAddAndSwap)
{
    Array<int> a;
    EXPECT_TRUE (a.add (2));
    EXPECT_TRUE (a.addFirst (1));
    EXPECT_TRUE (a.addLast (4));
    // The index comes first and the value second: 3 goes in at index 2, ahead of 4.
    EXPECT_TRUE (a.insert (2, 3));
    EXPECT_FALSE (a.addIfNotAlreadyThere (3));
    EXPECT_TRUE (a.addIfNotAlreadyThere (5));
    EXPECT_EQ (toVector (a), (std::vector<int> { 1, 2, 3, 4, 5 }));
    a.swap (0, 4);
    EXPECT_EQ (toVector (a), (std::vector<int> { 5, 2, 3, 4, 1 }));
    EXPECT_TRUE (a.set (1, 9));
    EXPECT_EQ (a.getFirst(), 5);
    EXPECT_EQ (a.getLast(), 1);
    EXPECT_EQ (a.removeAndReturn (1), 9);
    // Sets the four remaining elements to their default and keeps the size.
    a.resetElements();
    EXPECT_EQ (toVector (a), (std::vector<int> { 0, 0, 0, 0 }));
}

// The argument is an element of the array being grown, so add must have its value before the old
// storage goes. With a capacity of 2 after the first element, this already matters when the third
// is added.
TEST (ArrayTests, AddingOwnElementSurvivesGrowth)
{
    auto a = makeArray<std::string> ({ "first element with a long text" });
    for (int i = 0; i < 40; ++i)
        a.add (a[0]);
    EXPECT_EQ (a.size(), 41);
    EXPECT_EQ (a[40], "first element with a long text");
}

TEST (ArrayTests, CopyAndAssignment)
{
    auto a = makeArray ({ 1, 2, 3 });
    Array<int> copy (a);
    // A copy takes over the capacity of its source, here 5 for three elements.
    EXPECT_EQ (copy.getCapacity(), a.getCapacity());
    EXPECT_TRUE (copy == a);
    Array<int> small (1);
    small = a;
    EXPECT_EQ (small.getCapacity(), 5);
    EXPECT_TRUE (small == a);
    // Self-assignment must not release the elements it is about to copy.
    small = small;
    EXPECT_EQ (small.size(), 3);

    auto strings = makeArray<std::string> ({ "x", "y" });
    Array<std::string> other;
    other = strings;
    // Adding to the assigned array must leave the source at two elements, so they cannot share
    // storage.
    other.add ("z");
    EXPECT_EQ (strings.size(), 2);
    EXPECT_EQ (other[2], "z");
}

// Elements are compared by value with float rules, so NAN is unequal to itself, which a comparison
// of raw bytes would miss. Arrays of different length are unequal even if one begins with the
// other.
TEST (ArrayTests, EqualityOfFloatArrays)
{
    EXPECT_FALSE (makeArray ({ NAN }) == makeArray ({ NAN }));
    EXPECT_FALSE (makeArray ({ 1.0f }) == makeArray ({ 1.0f, 2.0f }));
    EXPECT_TRUE (makeArray ({ 1.0f, 2.0f }) == makeArray ({ 1.0f, 2.0f }));
}

// Takes std::sort as the measure and covers no elements, a single one, duplicates and fully
// reversed order.
TEST (ArrayTests, SortTable)
{
    const std::vector<std::vector<int>> inputs = {
        {}, { 4 }, { 3, 1, 2 }, { 5, 5, 1, 9, 0, 5, 2 }, { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }
    };
    for (const auto& input : inputs)
    {
        Array<int> a;
        for (int v : input)
            a.add (v);
        a.sort (AscendingIntComparator::getInstance());
        auto expected = input;
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (toVector (a), expected);
    }
    // Repeated calls must yield the same object, not a fresh comparator.
    EXPECT_EQ (&AscendingIntComparator::getInstance(), &AscendingIntComparator::getInstance());
    EXPECT_TRUE (AscendingIntComparator::getInstance().equals (2, 2));
}

TEST (ArrayTests, OwnedPointersArrayOwnership)
{
    // Declared outside the inner scope, so the log is still there after the array's destructor has
    // written to it.
    std::vector<int> deleted;
    {
        OwnedPointersArray<Tracked> owned;
        for (int i = 0; i < 5; ++i)
            owned.add (new Tracked (i, deleted));

        // Setting the pointer already stored there returns false and must not delete it, or the
        // slot would be left dangling.
        EXPECT_FALSE (owned.set (0, owned[0]));
        EXPECT_TRUE (deleted.empty());
        // Removal deletes the object, so null is returned in place of a pointer that is no longer
        // valid.
        EXPECT_EQ (owned.removeAndReturn (4), nullptr);
        EXPECT_EQ (deleted, (std::vector<int> { 4 }));

        owned.add (new Tracked (5, deleted));
        // The array holds 0, 1, 2, 3, 5 at this point; cutting it to two deletes the tail in index
        // order.
        owned.resize (2);
        EXPECT_EQ (deleted, (std::vector<int> { 4, 2, 3, 5 }));
        EXPECT_EQ (owned.size(), 2);

        // Replacing an element deletes the old object, number 1; objects 0 and 6 are left for the
        // destructor.
        EXPECT_TRUE (owned.set (1, new Tracked (6, deleted)));
        EXPECT_EQ (deleted.back(), 1);
        deleted.clear();
    }
    EXPECT_EQ (deleted, (std::vector<int> { 0, 6 }));
}

TEST (ArrayTests, OwnedPointersArraySetSizeAndClear)
{
    std::vector<int> deleted;
    OwnedPointersArray<Tracked> owned;
    for (int i = 0; i < 5; ++i)
        owned.add (new Tracked (i, deleted));
    owned.setSize (2);
    EXPECT_EQ (deleted, (std::vector<int> { 2, 3, 4 }));
    EXPECT_EQ (owned.size(), 2);
    // Growing adds null pointers, which clear later passes over without a log entry.
    owned.setSize (4);
    EXPECT_EQ (owned[2], nullptr);
    EXPECT_EQ (owned[3], nullptr);

    // On an owning array clear deletes the objects but keeps the storage, unlike the plain array
    // above, which releases it.
    const auto capacity = owned.getCapacity();
    owned.clear();
    EXPECT_EQ (owned.size(), 0);
    EXPECT_EQ (owned.getCapacity(), capacity);
    EXPECT_EQ (deleted, (std::vector<int> { 2, 3, 4, 0, 1 }));
}

TEST (ArrayTests, OwnedPointersArrayRemovalsByValueDelete)
{
    std::vector<int> deleted;
    OwnedPointersArray<Tracked> owned;
    // Raw copies of the pointers, kept for lookups by value; they do not own the objects and
    // dangle once the array deletes them.
    Tracked* objects[4];
    for (int i = 0; i < 4; ++i)
        owned.add (objects[i] = new Tracked (i, deleted));
    EXPECT_TRUE (owned.removeFirstMatching (objects[1]));
    EXPECT_EQ (owned.removeFirst(), nullptr);
    EXPECT_EQ (deleted, (std::vector<int> { 1, 0 }));

    // A plain pointer array never deletes, so sharing an object with the owning array does not
    // destroy it twice.
    PointersArray<Tracked> keep;
    keep.add (objects[3]);
    owned.retainAll (keep);
    EXPECT_EQ (deleted, (std::vector<int> { 1, 0, 2 }));
    EXPECT_EQ (owned.size(), 1);

    PointersArray<Tracked> more;
    more.add (new Tracked (7, deleted));
    EXPECT_TRUE (owned.addAll (more));
    // Object 7 is in both arrays, and the owning one deletes it here. The pointer left in more is
    // dangling and must not be followed.
    owned.removeAll (more);
    EXPECT_EQ (deleted.back(), 7);
    EXPECT_EQ (owned.size(), 1);

    // resetElements and removeRange only forget the pointers.
    Tracked survivor (9, deleted);
    // This object lives on the stack, so it has to leave the owning array before that array's
    // destructor would delete it.
    owned.add (&survivor);
    owned.removeRange (1, 1, true);
    EXPECT_EQ (owned.size(), 1);
    EXPECT_EQ (deleted.back(), 7);
}

TEST (ArrayTests, HeapBlockResize)
{
    Norvex::HeapBlock<char> block;
    EXPECT_EQ (block.getData(), nullptr);
    block.allocate (4);
    EXPECT_EQ (block.getCapacity(), 4);
    block.getData()[3] = 'x';
    // The second argument is the number of elements to keep; the four after them are zeroed.
    block.resize (8, 4);
    EXPECT_EQ (block.getData()[3], 'x');
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ (block.getData()[i], 0);
    // Resizing to 0 releases the storage, and allocating 0 elements afterwards leaves the pointer
    // null.
    block.resize (0, 0);
    EXPECT_EQ (block.getData(), nullptr);
    EXPECT_EQ (block.getCapacity(), 0);
    block.allocate (0);
    EXPECT_EQ (block.getData(), nullptr);
}
