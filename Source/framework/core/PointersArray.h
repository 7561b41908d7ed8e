#pragma once

#include "framework/core/Array.h"

namespace Norvex
{
// An array of pointers it does not own; a null pointer marks an empty slot.
template <typename T>
class PointersArray : public Array<T*>
{
public:
    using Array<T*>::Array;
    using Array<T*>::move;

    // With useEmptySlot, the nearest empty slot between `to` (included) and `from` (excluded)
    // absorbs the shift, so only the pointers between `to` and that slot move and `from` is left
    // empty. Without one (or without useEmptySlot) it is the plain move.
    virtual void move (int from, int to, bool useEmptySlot)
    {
        if (! useEmptySlot || from == to)
        {
            this->move (from, to);
            return;
        }
        const int step = from > to ? 1 : -1;
        int empty = -1;
        for (int i = to; i != from; i += step)
            if ((*this)[i] == nullptr)
            {
                empty = i;
                break;
            }
        if (empty < 0)
        {
            this->move (from, to);
            return;
        }
        T* moved = (*this)[from];
        if (step > 0)
            for (int i = empty; i > to; --i)
                (*this)[i] = (*this)[i - 1];
        else
            for (int i = empty; i < to; ++i)
                (*this)[i] = (*this)[i + 1];
        (*this)[to] = moved;
        (*this)[from] = nullptr;
    }

    // Sets the count directly. Slots given up are cleared to null so that a later growth never
    // exposes a stale pointer; slots gained are null.
    virtual void setSize (int newCount)
    {
        if (newCount < 0)
            newCount = 0;
        const int oldCount = this->size();
        if (newCount > oldCount)
            this->ensureCapacity (newCount);
        else
            zeroFill (this->slot (newCount), oldCount - newCount);
        this->setCountDirect (newCount);
    }
};

// A pointer array that owns the objects it points to: every removal deletes the object.
template <typename T, typename Allocator = ObjectAllocator>
class OwnedPointersArray : public PointersArray<T>, private Uncopyable
{
public:
    using Base = PointersArray<T>;
    using Base::Base;
    using Base::move;

    OwnedPointersArray() = default;

    ~OwnedPointersArray() override { deleteFrom (0); }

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

    void clear() override
    {
        deleteFrom (0);
        this->setCountDirect (0);
    }

    T* removeAndReturn (int index) override
    {
        T* removed = Base::removeAndReturn (index);
        if (removed != nullptr)
            Allocator::destroy (removed);
        return nullptr;
    }

    void resize (int newCount) override
    {
        if (newCount < 0)
            newCount = 0;
        if (newCount < this->size())
        {
            deleteFrom (newCount);
            Base::setSize (newCount);
            return;
        }
        Base::resize (newCount);
    }

    bool addAll (const Array<T*>& other) override
    {
        if (static_cast<const void*> (&other) == static_cast<const void*> (this))
            return true; // adding its own objects again would delete them twice
        for (int i = 0; i < other.size(); ++i)
            this->add (other[i]);
        return true;
    }

    void setSize (int newCount) override
    {
        if (newCount < 0)
            newCount = 0;
        if (newCount <= this->size())
            deleteFrom (newCount);
        Base::setSize (newCount);
    }

private:
    // Deletes the objects from index `from` on and leaves their slots null; the count is unchanged.
    void deleteFrom (int from)
    {
        for (int i = from; i < this->size(); ++i)
        {
            T* object = (*this)[i];
            (*this)[i] = nullptr;
            if (object != nullptr)
                Allocator::destroy (object);
        }
    }
};
} // namespace Norvex
