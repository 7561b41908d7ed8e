#pragma once

#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/DoubleBufferedConvolver.h"
#include "framework/dsp/SampleTypeProcessors.h"
#include "framework/dsp/TemporaryBufferHolder.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace Norvex
{

/**
    The speaker cabinet after a neural amplifier trace (layout 0, one in, one out): an Azimut over
    the built-in response grid, whose microphone position follows its "X", "Y" and "Z" parameters,
    then the angled-microphone coloration blended in by the mic angle (0: the Azimut alone, 1: only
    the coloured signal).

    Rate and block-size changes prepare the coloration's convolver on the configuring thread; the
    audio thread takes it over at its next block. Processing allocates nothing once setBlockSize
    has seen the largest block.
*/
template <typename T>
class CorvaneIRPostProcessor : public SpecializedAudioProcessor<T>
{
public:
    static_assert (std::is_same_v<T, float>, "the cabinet stage runs in single precision");

    CorvaneIRPostProcessor();
    ~CorvaneIRPostProcessor() override;

    /** The cabinet; its parameters are set by index through its programmable interface. */
    Azimut& getAzimut() noexcept { return *azimut; }

    /** 0 to 1, read once per block. */
    void setMicAngle (float angle) noexcept { micAngle.store (angle, std::memory_order_relaxed); }
    float getMicAngle() const noexcept { return micAngle.load (std::memory_order_relaxed); }

    // Audio thread: the cabinet rests and the coloration's convolver holds only silence (read in
    // full at the first ask only) with no new one waiting to be taken over by the next block.
    bool isAtRest() const override
    {
        return ! angleFilter.hasPending() && azimut->restsOnSilence() && angleFilter.getActive().holdsOnlySilence();
    }
    bool isStillAtRest() const override { return ! angleFilter.hasPending() && azimut->staysAtRestOnSilence(); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override
    {
        azimut->skipSilence (numSamples);
        angleFilter.getActive().skipSilence (numSamples);
    }

private:
    DoubleBufferedConvolver angleFilter;
    TemporaryBufferHolder<float, 1, StandardAllocator> filteredBuffer;
    std::unique_ptr<RadialIR3DCabinetProcessor::IRHandler> irHandler;
    std::unique_ptr<Azimut> azimut;
    std::atomic<float> micAngle { 0.0f };
};

extern template class CorvaneIRPostProcessor<float>;

} // namespace Norvex
