#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <utility>

namespace Norvex
{

/**
    Latest-value hand-over from one writer thread to one reader thread, lock-free and wait-free on
    both sides. Three records take turns: the reader holds one, one is the last publication and the
    writer fills the third. Publishing and taking are one atomic exchange each, so neither thread
    ever touches a record the other may be using, a publication the reader has not taken yet is
    replaced by the newer one (only the latest value counts) and no publication is lost.

    The writer calls getWriteRecord() and publish() (or post()); the reader calls take() and
    getReadRecord(). Records are built once and reused: T need not be copyable, so heavy objects
    (prepared convolvers, coefficient sets) can be filled in place on the writer's thread.
*/
template <typename T>
class ConcurrentObject
{
public:
    /** Every record is built from the same arguments; nothing is pending. */
    template <typename... Args>
    explicit ConcurrentObject (const Args&... args) : records { T (args...), T (args...), T (args...) }
    {
    }

    ConcurrentObject (const ConcurrentObject&) = delete;
    ConcurrentObject& operator= (const ConcurrentObject&) = delete;

    // Writer side ----------------------------------------------------------------------------

    /** The free record, which neither the reader nor the last publication uses. */
    T& getWriteRecord() noexcept { return records[static_cast<size_t> (writeIndex)]; }

    /** Hands the write record over; the writer gets the previous publication (or the record the
        reader gave back) as its next free record. */
    void publish() noexcept
    {
        const uint32_t previous =
            middle.exchange (static_cast<uint32_t> (writeIndex) | pendingFlag, std::memory_order_acq_rel);
        writeIndex = static_cast<int> (previous & indexMask);
    }

    /** Copies the value into the free record and publishes it. */
    void post (const T& value)
    {
        getWriteRecord() = value;
        publish();
    }

    // Reader side ----------------------------------------------------------------------------

    /** True when a publication waits that the reader has not taken. */
    bool hasPending() const noexcept { return (middle.load (std::memory_order_acquire) & pendingFlag) != 0; }

    /** Takes the latest publication, if any, and gives the held record back to the writer. */
    bool take() noexcept
    {
        if (! hasPending())
            return false;
        const uint32_t previous = middle.exchange (static_cast<uint32_t> (readIndex), std::memory_order_acq_rel);
        readIndex = static_cast<int> (previous & indexMask);
        return true;
    }

    T& getReadRecord() noexcept { return records[static_cast<size_t> (readIndex)]; }
    const T& getReadRecord() const noexcept { return records[static_cast<size_t> (readIndex)]; }

private:
    static constexpr uint32_t indexMask = 3u;
    static constexpr uint32_t pendingFlag = 4u;

    std::array<T, 3> records;
    int readIndex = 0;                   // reader only
    int writeIndex = 2;                  // writer only
    std::atomic<uint32_t> middle { 1u }; // the record between them, with the pending flag
};

} // namespace Norvex
