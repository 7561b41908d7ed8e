#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/PointersArray.h"
#include "framework/core/ReferenceCountedObject.h"

#include <type_traits>
#include <utility>

namespace NorvexLib
{
// The pedal library keeps the framework's containers and their rules (growth to n * 3 / 2 + 1,
// zero-filled spare slots, no shrinking before clear) and only adds the names its own code uses.
using Norvex::StandardAllocator;
using Norvex::Uncopyable;

template <typename T, typename Allocator = StandardAllocator>
using HeapBlock = Norvex::HeapBlock<T, Allocator>;

template <typename T>
using ReferenceCountedObject = Norvex::ReferenceCountedObject<T>;

// The library's names for the array operations, over any framework array.
template <typename Base>
class ArrayOperations : public Base
{
public:
    using Element = std::remove_cvref_t<decltype (std::declval<Base&>()[0])>;
    using Base::Base;

    void removeValuesIn (const Base& other) { this->removeAll (other); }
    void removeValuesNotIn (const Base& other) { this->retainAll (other); }
    bool insertFirst (const Element& value) { return this->addFirst (value); }
    bool append (const Element& value) { return this->add (value); }
    bool insertArray (int index, const Base& other) { return this->insertAll (index, other); }
    bool addArray (const Base& other) { return this->addAll (other); }
    Element removeAndReturnFirst() { return this->removeFirst(); }
    Element removeAndReturnLast() { return this->removeLast(); }
    int countMatching (const Element& value) const { return this->countOccurrences (value); }
};

template <typename T>
using Array = ArrayOperations<Norvex::Array<T>>;

// An array of pointers it does not own; a null pointer is an empty slot.
template <typename T>
class PointersArray : public ArrayOperations<Norvex::PointersArray<T>>
{
public:
    using ArrayOperations<Norvex::PointersArray<T>>::ArrayOperations;

    // With useGap, the nearest empty slot between `to` and `from` absorbs the shift.
    void moveFillingGap (int from, int to, bool useGap) { this->move (from, to, useGap); }
    void setCount (int newCount) { this->setSize (newCount); }
};
} // namespace NorvexLib
