#pragma once

#include "framework/dsp/IIRFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Norvex
{

/**
    Wraps one parametric circuit filter F and glides its parameters toward targets a small step at
    a time while audio runs, recomputing the coefficients once per step, so a knob turn never makes
    the coefficients jump. Each step covers `smoothingCoefficient` of the remaining distance; the glide
    ends at the first step that leaves every parameter within `threshold` of its target, which then
    takes its target exactly. A step is
    taken every trunc(rate / 44100) samples, so a full-range glide lasts 14 to 16 ms at every
    common rate.
*/
template <typename T, typename F>
class FilterParameterChangeSmoother : public BaseIIRFilter<T>
{
public:
    /** Takes ownership of the filter; the caller's pointer is left empty. The new smoother is at
        rest with targets equal to the filter's current parameters. */
    explicit FilterParameterChangeSmoother (std::unique_ptr<F> filterToOwn) : filter (std::move (filterToOwn))
    {
        stepInterval = computeStepInterval();
        for (int i = 0; i < targetCount; ++i)
            targets[i] = filter->parameters[i];
    }

    float getSampleRate() const override { return filter->getSampleRate(); }

    void setSampleRate (float rate) override
    {
        filter->setSampleRate (rate);
        stepInterval = computeStepInterval();
    }

    /** Clears the filter's memory; the glide goes on. */
    void reset() override { filter->reset(); }

    T processSample (T input) override
    {
        if (gliding)
        {
            if (sampleCounter % static_cast<uint64_t> (stepInterval) == 0)
                takeStep();
            ++sampleCounter;
        }
        return filter->processSample (input);
    }

    void processBlock (const T* input, T* output, int numSamples) override
    {
        for (int i = 0; i < numSamples; ++i)
            output[i] = processSample (input[i]);
    }

    void getImpulseResponse (T* output, int length, float rate) override
    {
        filter->getImpulseResponse (output, length, rate);
    }

    /** A glide under way ends at once on its targets (the thread that runs the filter): after its
        owner clears the state there is nothing to glide from. */
    void arriveAtTargets()
    {
        if (! gliding)
            return;
        takeTargets();
        filter->updateCoefficients();
    }

    /** A reset that starts again on the settings: a glide under way ends on its targets, then the
        filter's memory is cleared (reset() alone leaves the glide running). */
    void resetOnTargets()
    {
        arriveAtTargets();
        reset();
    }

    /** The change starts at the next due step; the step counter is not restarted. */
    void setTarget (int index, float value)
    {
        targets[index] = value;
        gliding = true;
    }

    F* getFilter() const { return filter.get(); }

    std::unique_ptr<F> filter;
    bool gliding = false;
    uint64_t sampleCounter = 0;
    int stepInterval = 1;
    float threshold = 0.001f;
    float smoothingCoefficient = 0.01f;
    // One target per parameter of the filter, held in place: gliding reads them every step.
    static constexpr int targetCount = F::parameterCount;
    alignas (16) std::array<float, targetCount> targets {};

private:
    int computeStepInterval() const { return std::max (1, static_cast<int> (filter->getSampleRate() / 44100.0f)); }

    void takeStep()
    {
        if constexpr (targetCount < 1)
        {
            filter->updateCoefficients();
            gliding = false;
            return;
        }
        const float c = smoothingCoefficient;
        bool arrived = true;
        for (int i = 0; i < targetCount; ++i)
        {
            const float v = c * targets[i] + (1.0f - c) * filter->parameters[i];
            filter->setParameter (i, v, false);
            if (arrived && std::fabs (v - targets[i]) > threshold)
                arrived = false;
        }
        // Arrived, every parameter takes its target exactly (at most the threshold away): where a
        // glide ends never depends on where it began, so the same settings always play the same.
        if (arrived)
            takeTargets();
        filter->updateCoefficients();
    }

    // Every parameter takes its target exactly and the glide ends; the caller updates the coefficients.
    void takeTargets()
    {
        for (int i = 0; i < targetCount; ++i)
            filter->setParameter (i, targets[i], false);
        gliding = false;
    }
};

} // namespace Norvex
