#pragma once

#include <atomic>
#include <cstdint>

namespace Norvex
{

// Base of the framework's shared objects. A new object starts with count 0; every holder calls
// incReferenceCount when it takes a reference and decReferenceCount when it lets go. The holder
// whose decrement reaches zero runs aboutToBeDeleted and then deletes the object.
template <typename T>
class ReferenceCountedObject
{
public:
    constexpr ReferenceCountedObject() noexcept = default;
    constexpr explicit ReferenceCountedObject (int32_t initialCount) noexcept : referenceCount (initialCount) {}
    ReferenceCountedObject (const ReferenceCountedObject&) = delete;
    ReferenceCountedObject& operator= (const ReferenceCountedObject&) = delete;

    virtual ~ReferenceCountedObject() = default;

    // Called once when the last reference goes, before the object is deleted.
    virtual void aboutToBeDeleted() {}

    void incReferenceCount() noexcept { referenceCount.fetch_add (1, std::memory_order_relaxed); }

    // Returns true when this call released the last reference (the object is then gone).
    bool decReferenceCount() noexcept
    {
        if (referenceCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
        {
            aboutToBeDeleted();
            delete this;
            return true;
        }
        return false;
    }

    int32_t getReferenceCount() const noexcept { return referenceCount.load (std::memory_order_relaxed); }

private:
    std::atomic<int32_t> referenceCount { 0 };
};

} // namespace Norvex
