#pragma once

#include "framework/core/ConcurrentObject.h"
#include "framework/dsp/FFTConvolver.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Norvex
{

/**
    The convolver of a cabinet stage and the hand-over of new impulse responses to it. A load
    prepares a convolver on the loading thread and publishes it; the audio thread takes the latest
    at the start of a block. Three convolvers take turns (the one playing, the last publication and
    the one being prepared), so a load never touches a convolver the audio thread uses or may still
    take, however quickly loads follow each other, and the audio thread never waits.

    Threads. The convolver being prepared has one owner at a time: a load (the message thread or a
    worker) and a preparation (setBlockSize, on whichever thread the host prepares on) take the
    preparation lock for the whole of their work, so the two never fill the same convolver at once.
    The lock is the innermost the product takes: nothing is called while it is held but the
    convolver's own set-up and the allocator. The audio thread never takes it.
*/
class DoubleBufferedConvolver
{
public:
    using Convolver = FFTConvolver<float, InstructionSet::TwoLaneVector>;

    // Samples below this magnitude at the end of a response are dropped (never below 64 kept).
    static constexpr float trimThreshold = 1.0e-6f;

    /** Every convolver holds a unit impulse with partitions of 64. */
    DoubleBufferedConvolver();

    /** Loading thread: prepares a convolver for the response at the current block
        size and publishes it. A length below 1 (or no samples) loads the unit impulse. Allocates. */
    void load (const float* samples, int32_t length);

    /** Preparation (no block running, any thread): takes any pending response, then prepares and
        publishes the playing response again for partitions of the new block size. A load made
        meanwhile waits for it, then prepares at the new size. */
    void setBlockSize (int32_t blockSize);

    /** Audio thread: switches to the latest published convolver, if any. */
    void takeLatest() noexcept { convolvers.take(); }

    /** Audio thread: the convolver playing. */
    Convolver& getActive() noexcept { return convolvers.getReadRecord(); }
    const Convolver& getActive() const noexcept { return convolvers.getReadRecord(); }

    bool hasPending() const noexcept { return convolvers.hasPending(); }
    int32_t getBlockSize() const noexcept { return blockSize.load(); }

private:
    ConcurrentObject<Convolver> convolvers;
    std::atomic<int32_t> blockSize { 64 };
    // Held by a load and a preparation while they fill the spare convolver (never by the audio thread).
    std::mutex preparationLock;
};

} // namespace Norvex
