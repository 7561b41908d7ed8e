/*
 * Exercises the duplicate-refusing sets and the linked list through their results, element order
 * and deletions. Set contents are copied into a std::vector so that order is compared in one step.
 * For the owning set, Tracked objects log their id on destruction, which shows what was deleted,
 * when and in which order. The log vector is declared before the set in those tests, so it is
 * still alive when the set's destructor deletes the remaining objects.
 */
#include "framework/core/LinkedList.h"
#include "framework/core/Set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Norvex::LinkedList;
using Norvex::OwnedPointersSet;
using Norvex::Set;

namespace
{
template <typename T>
std::vector<T> toVector (const Norvex::Array<T>& array)
{
    // A Set can be passed too, as T is deduced through its Array base.
    return std::vector<T> (array.begin(), array.end());
}

// Holds a reference to the shared log, so the vector must outlive the object.
struct Tracked
{
    Tracked (int idIn, std::vector<int>& deletedIn) : id (idIn), deleted (deletedIn) {}
    ~Tracked() { deleted.push_back (id); }
    int id;
    std::vector<int>& deleted;
};

// Equal when the names are equal ignoring letter case (ASCII), as banks are.
struct NamedItem
{
    std::string name;
    bool operator== (const NamedItem& other) const
    {
        // Besides being quick, this keeps the index below within the other name.
        if (name.size() != other.name.size())
            return false;
        // The cast matters because std::tolower is undefined for negative values other than EOF,
        // which a plain char above 0x7F can be.
        for (size_t i = 0; i < name.size(); ++i)
            if (std::tolower (static_cast<unsigned char> (name[i]))
                != std::tolower (static_cast<unsigned char> (other.name[i])))
                return false;
        return true;
    }
};
} // namespace

TEST (SetTests, RefusesEqualElements)
{
    Set<char> set;
    EXPECT_TRUE (set.addLast ('a'));
    EXPECT_TRUE (set.add ('b'));
    EXPECT_FALSE (set.addLast ('a'));
    EXPECT_FALSE (set.addFirst ('b'));
    EXPECT_FALSE (set.insert (0, 'a'));
    EXPECT_EQ (set.size(), 2);
    // Refused even though 'a' already sits at index 0: a value held anywhere in the set, the
    // target slot included, is not set again.
    EXPECT_FALSE (set.set (0, 'a'));
    EXPECT_FALSE (set.set (0, 'b'));
    EXPECT_TRUE (set.set (0, 'z'));
    EXPECT_EQ (toVector (set), (std::vector<char> { 'z', 'b' }));
}

TEST (SetTests, InsertAllAndAddAllSkipDuplicates)
{
    Set<char> set;
    set.add ('a');
    set.add ('b');
    Set<char> other;
    other.add ('a');
    other.add ('c');
    // False means that not everything went in, not that nothing did. 'a' is refused at index 0,
    // yet the position still moves on, so 'c' lands at index 1, between 'a' and 'b'.
    EXPECT_FALSE (set.insertAll (0, other));
    EXPECT_EQ (toVector (set), (std::vector<char> { 'a', 'c', 'b' }));

    Set<char> more;
    more.add ('d');
    EXPECT_TRUE (set.addAll (more));
    EXPECT_FALSE (set.addAll (more));
    EXPECT_EQ (toVector (set), (std::vector<char> { 'a', 'c', 'b', 'd' }));
    EXPECT_FALSE (set.removeFirstMatching ('x'));
}

TEST (SetTests, CaseInsensitiveEqualityRefusesNameVariants)
{
    Set<NamedItem> banks;
    EXPECT_TRUE (banks.add (NamedItem { "Factory" }));
    // The set relies on the element's operator==, so a name differing only in case counts as a
    // duplicate.
    EXPECT_FALSE (banks.add (NamedItem { "FACTORY" }));
    EXPECT_TRUE (banks.add (NamedItem { "User" }));
    EXPECT_EQ (banks.size(), 2);
    Set<NamedItem> copy (banks);
    EXPECT_EQ (copy.size(), 2);
    EXPECT_EQ (copy.getCapacity(), banks.getCapacity());
}

TEST (SetTests, OwnedPointersSetDeletes)
{
    std::vector<int> deleted;
    {
        OwnedPointersSet<Tracked> set;
        Tracked* objects[4];
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (set.add (objects[i] = new Tracked (i, deleted)));
        // A refused add must leave the object alone, since the set still holds it; the log below
        // contains only 3.
        EXPECT_FALSE (set.add (objects[0]));
        // Gives nullptr because the owning set has already deleted the object and a returned
        // pointer would dangle.
        EXPECT_EQ (set.removeAndReturn (3), nullptr);
        EXPECT_EQ (deleted, (std::vector<int> { 3 }));
        EXPECT_TRUE (set.set (0, new Tracked (9, deleted)));
        EXPECT_EQ (deleted, (std::vector<int> { 3, 0 }));

        const auto capacity = set.getCapacity();
        set.clear();
        EXPECT_EQ (set.size(), 0);
        EXPECT_EQ (set.getCapacity(), capacity);
        // Object 9 replaced 0 at index 0, so clearing in index order logs 9, 1, 2.
        EXPECT_EQ (deleted, (std::vector<int> { 3, 0, 9, 1, 2 }));

        set.add (new Tracked (10, deleted));
        set.add (new Tracked (11, deleted));
        // This set does not own its pointers: object 11 is in both sets, and the log at the end
        // shows it deleted just once.
        Norvex::PointersSet<Tracked> keep;
        keep.add (set[1]);
        set.retainAll (keep);
        EXPECT_EQ (deleted.back(), 10);
        // Emptied here so that what is logged afterwards comes from the end of the scope.
        deleted.clear();
    }
    EXPECT_EQ (deleted, (std::vector<int> { 11 }));
}

TEST (SetTests, OwnedPointersSetAddNewAppendsAndOwns)
{
    std::vector<int> deleted;
    {
        OwnedPointersSet<Tracked> set;
        set.add (new Tracked (0, deleted));
        for (int i = 1; i < 40; ++i)
            set.addNew (new Tracked (i, deleted));
        ASSERT_EQ (set.size(), 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (set[i]->id, i);
        EXPECT_FALSE (set.add (set[39])); // the set still refuses what it holds
        set.clear();
        EXPECT_EQ (deleted.size(), 40u);
        EXPECT_EQ (deleted.back(), 39);
        set.addNew (new Tracked (40, deleted));
        EXPECT_EQ (set.size(), 1);
    }
    EXPECT_EQ (deleted.back(), 40);
}

TEST (SetTests, OwnedPointersSetResizeDeletesWhatItGivesUp)
{
    std::vector<int> deleted;
    OwnedPointersSet<Tracked> set;
    for (int i = 0; i < 5; ++i)
        set.add (new Tracked (i, deleted));
    // Shrinking deletes from the end backwards, hence 4, 3, 2; growing again fills the new slot
    // with a null pointer.
    set.resize (2);
    EXPECT_EQ (set.size(), 2);
    EXPECT_EQ (deleted, (std::vector<int> { 4, 3, 2 }));
    set.resize (3);
    EXPECT_EQ (set[2], nullptr);
}

TEST (LinkedListTests, AddGetRemoveAt)
{
    LinkedList<char> list;
    for (char c : { 'a', 'b', 'c' })
        list.add (c);
    EXPECT_EQ (list.size(), 3);
    EXPECT_EQ (list.get (0), 'a');
    EXPECT_EQ (list.get (1), 'b');
    // Taking the last element must move the tail back to 'b' and cut its next link.
    EXPECT_EQ (list.removeAt (2), 'c');
    EXPECT_EQ (list.size(), 2);
    EXPECT_EQ (list.lastNode()->value, 'b');
    EXPECT_EQ (list.lastNode()->next, nullptr);

    EXPECT_EQ (list.removeAt (0), 'a');
    EXPECT_EQ (list.removeAt (0), 'b');
    EXPECT_EQ (list.size(), 0);
    // An emptied list must not keep a tail pointer to a removed node.
    EXPECT_EQ (list.lastNode(), nullptr);
}

TEST (LinkedListTests, MiddleRemovalCopyAndIteration)
{
    LinkedList<std::string> list;
    for (const char* s : { "one", "two", "three", "four" })
        list.add (s);
    EXPECT_EQ (list.removeAt (1), "two");
    LinkedList<std::string> copy (list);
    std::vector<std::string> seen;
    for (const auto& s : copy)
        seen.push_back (s);
    EXPECT_EQ (seen, (std::vector<std::string> { "one", "three", "four" }));
    // Clearing the copy must leave the original whole, which shows that the two lists have
    // separate nodes.
    copy.clear();
    EXPECT_TRUE (copy.isEmpty());
    EXPECT_EQ (list.get (2), "four");
}
