/*
 * Fills the spare convolver under the preparation lock, clears its history and only then publishes
 * it. When init fails, nothing is published and the audio thread keeps what it has. A block-size
 * change takes the playing response through the same steps.
 */
#include "dsp/cabinets/DoubleBufferedConvolver.h"

namespace Norvex
{

DoubleBufferedConvolver::DoubleBufferedConvolver()
{
    // Nothing runs yet: all three records may be prepared here.
    for (int i = 0; i < 3; ++i)
    {
        convolvers.getWriteRecord().initDefaultImpulse();
        convolvers.publish();
        convolvers.take();
    }
}

void DoubleBufferedConvolver::load (const float* samples, int32_t length)
{
    static constexpr float unitImpulse[1] = { 1.0f };
    if (samples == nullptr || length < 1)
    {
        samples = unitImpulse;
        length = 1;
    }
    const std::lock_guard<std::mutex> preparing (preparationLock);
    Convolver& spare = convolvers.getWriteRecord();
    if (! spare.init (samples, length, blockSize.load(), trimThreshold))
        return;
    spare.reset();
    convolvers.publish();
}

void DoubleBufferedConvolver::setBlockSize (int32_t newBlockSize)
{
    if (newBlockSize < 1)
        return;
    const std::lock_guard<std::mutex> preparing (preparationLock);
    blockSize.store (newBlockSize);
    // Taking a pending response first keeps this preparation from replacing it with the older one
    // still playing.
    convolvers.take();
    const Convolver& playing = convolvers.getReadRecord();
    Convolver& spare = convolvers.getWriteRecord();
    // The threshold of 0 trims nothing further from the response.
    if (! spare.init (playing.getImpulseResponse(), playing.getImpulseLength(), newBlockSize, 0.0f))
        return;
    spare.reset();
    convolvers.publish();
}

} // namespace Norvex
