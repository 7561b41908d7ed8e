#pragma once

#include "common/core/BlockParameters.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/** Volume pedal: the signal times the pedal position (linear, no smoothing; a new Level holds from
    the next block on). */
class NorvexVolumePedal : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::VolumePedal::Parameters;
    using Parameters = BlockParameters::VolumePedal::Parameters;

    explicit NorvexVolumePedal (const String& name);

    void applyParameter (int index, float value) override;

    /** It keeps no state: silence in gives silence out. Audio thread. */
    bool isAtRest() const override { return true; }

    double gain = 1.0;

protected:
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
};

} // namespace Norvex
