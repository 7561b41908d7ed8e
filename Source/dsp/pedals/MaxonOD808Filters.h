#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The OD808's fixed input buffer: a third-order high-pass that keeps sub-audio content out of the
    drive (poles near 0.31, 1.6 and 16 Hz). */
class MaxonOD808InputBuffer : public IIRFilter<double, 3, DFI>
{
public:
    MaxonOD808InputBuffer();
};

/** The tone, balance and output-buffer circuit: parameter 0 is Tone (tapered, not clamped), 1 is
    Balance (clamped to 0.005..0.995); `seriesOhms` adds to the fixed 1 kOhm. */
class MaxonOD808ToneLevelOutputBuffer : public ParametricIIRFilter<double, 2, 2, TDFII>
{
public:
    MaxonOD808ToneLevelOutputBuffer();
    void updateCoefficients() override;

    double seriesOhms = 0.0;
};

/** The same circuit as the neural trace player's tone section, with its own output loading. */
class MaxonOD808ToneLevelOutputBufferNeuralTracer : public ParametricIIRFilter<double, 2, 2, TDFII>
{
public:
    MaxonOD808ToneLevelOutputBufferNeuralTracer();
    void updateCoefficients() override;

    double seriesOhms = 0.0;
};

} // namespace Norvex
