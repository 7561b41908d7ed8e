#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/**
    Common base of the named amplifier tonestacks: a passive tone network of order N with P knob
    parameters (normalised floats, 0.5 at construction), discretised by the bilinear transform and run
    in transposed direct form II. The derived class computes its analog coefficients in
    updateCoefficients() and calls it once from its constructor.
*/
template <int N, int P>
class NamedTonestackFilter : public ParametricIIRFilter<double, N, P, TDFII>
{
public:
    NamedTonestackFilter()
    {
        for (auto& parameter : this->parameters)
            parameter = 0.5f;
    }

    /** Indices outside 0..P-1 are ignored rather than written past the parameter array. */
    void setParameter (int index, float value, bool recompute) override
    {
        if (index < 0 || index >= P)
            return;
        ParametricIIRFilter<double, N, P, TDFII>::setParameter (index, value, recompute);
    }

    /** Resistance of the driving source in series with the input. Nothing changes it: the
        networks are driven by an ideal voltage source. */
    double sourceResistance = 0.0;
};

/**
    Two-segment pot law: `mid` at half travel, linear on both sides, in single precision:
    (k + k)·mid up to 0.5, (k − 0.5)·2·(1 − mid) + mid above.
*/
float twoSegmentTaper (float knob, float mid);

} // namespace Norvex
