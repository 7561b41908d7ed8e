#pragma once

#include "framework/core/Array.h"

namespace Norvex
{
// An array that never holds two equal elements (equality is the element type's ==).
template <typename T>
class Set : public Array<T>
{
public:
    using Array<T>::Array;

    bool set (int index, const T& value) override
    {
        if (this->contains (value))
            return false;
        return Array<T>::set (index, value);
    }

    bool insert (int index, const T& value) override
    {
        if (this->contains (value))
            return false;
        return Array<T>::insert (index, value);
    }

    bool addFirst (const T& value) override
    {
        if (this->contains (value))
            return false;
        return this->insert (0, value);
    }

    bool addLast (const T& value) override
    {
        if (this->contains (value))
            return false;
        return this->insert (this->size(), value);
    }

    bool insertAll (int index, const Array<T>& other) override
    {
        if (static_cast<const void*> (&other) == static_cast<const void*> (this))
            return other.isEmpty();
        bool all = true;
        for (int i = 0; i < other.size(); ++i)
            if (! this->insert (index + i, other[i]))
                all = false;
        return all;
    }

    bool addAll (const Array<T>& other) override
    {
        if (static_cast<const void*> (&other) == static_cast<const void*> (this))
            return other.isEmpty();
        bool all = true;
        for (int i = 0; i < other.size(); ++i)
            if (! this->add (other[i]))
                all = false;
        return all;
    }
};

// A set of pointers it does not own; pointers are equal when they hold the same address.
template <typename T>
class PointersSet : public Set<T*>
{
public:
    using Set<T*>::Set;
};

// A pointer set that owns its objects: every removal deletes the object.
template <typename T, typename Allocator = ObjectAllocator>
class OwnedPointersSet : public PointersSet<T>, private Uncopyable
{
public:
    using Base = PointersSet<T>;
    using Base::Base;

    OwnedPointersSet() = default;

    ~OwnedPointersSet() override
    {
        for (int i = 0; i < this->size(); ++i)
        {
            T* object = (*this)[i];
            (*this)[i] = nullptr;
            if (object != nullptr)
                Allocator::destroy (object);
        }
    }

    // Replaces the pointer and deletes the old object when they differ (no duplicate check).
    bool set (int index, T* const& value) override
    {
        T* old = (*this)[index];
        if (old == value)
            return false;
        (*this)[index] = value;
        if (old != nullptr)
            Allocator::destroy (old);
        return true;
    }

    void removeAll (const Array<T*>& other) override
    {
        if (static_cast<const void*> (&other) == static_cast<const void*> (this))
        {
            clear();
            return;
        }
        for (int i = 0; i < other.size(); ++i)
            this->removeFirstMatching (other[i]);
    }

    void retainAll (const Array<T*>& other) override
    {
        if (static_cast<const void*> (&other) == static_cast<const void*> (this))
            return;
        for (int i = 0; i < this->size();)
        {
            if (other.contains ((*this)[i]))
                ++i;
            else
                removeAndReturn (i);
        }
    }

    // Deletes every object in index order and leaves the set empty; the storage stays allocated.
    void clear() override
    {
        for (int i = 0; i < this->size(); ++i)
        {
            T* object = (*this)[i];
            (*this)[i] = nullptr;
            if (object != nullptr)
                Allocator::destroy (object);
        }
        this->setCountDirect (0);
    }

    // Appends an object just made, which the set cannot hold yet, without the search for an equal
    // element (so filling a set with n new objects is linear, not quadratic).
    void addNew (T* object) { Array<T*>::insert (this->size(), object); }

    T* removeAndReturn (int index) override
    {
        T* removed = Base::removeAndReturn (index);
        if (removed != nullptr)
            Allocator::destroy (removed);
        return nullptr;
    }

    // Shrinking deletes the objects given up (as the owning array does), so none is leaked.
    void resize (int newCount) override
    {
        for (int i = this->size(); --i >= newCount && i >= 0;)
        {
            T* object = (*this)[i];
            (*this)[i] = nullptr;
            if (object != nullptr)
                Allocator::destroy (object);
        }
        Base::resize (newCount);
    }
};
} // namespace Norvex
