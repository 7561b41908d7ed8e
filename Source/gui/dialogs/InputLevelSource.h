#pragma once

// The processor's input measurements that the input-level view reads: the level meter's value
// (after the input gain) and the largest absolute input sample since the last reset (before the
// gain). The audio thread writes both, the message thread reads them and resets the peak, as
// relaxed atomics.
class InputLevelSource
{
public:
    virtual ~InputLevelSource() = default;

    virtual float getInputLevel() const noexcept = 0;
    virtual float getInputPeak() const noexcept = 0;
    virtual void resetInputPeak() noexcept = 0;
};
