#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "framework/dsp/IIRFilter.h"

#include <array>

namespace Norvex
{

/** The fixed input stage: +6 dB at DC rising to about +21.6 dB (zero at 2653 Hz, pole at 15.9 kHz). */
class MXRM109InputFilter : public IIRFilter<double, 1, TDFII>
{
public:
    MXRM109InputFilter();
};

/**
    One band of the equaliser: its slider is a 50 kOhm pot (parameter 0, clamped to 0.01..0.99) in a
    network with 470 Ohm and 10 kOhm and the band's own r1, r2, c1 and c2. Exactly flat at 0.5.
*/
class MXRM109SingleBandFilter : public ParametricIIRFilter<double, 2, 1, TDFII>
{
public:
    MXRM109SingleBandFilter (double r1, double r2, double c1, double c2);
    void updateCoefficients() override;

    double r1;
    double r2;
    double c1;
    double c2;
};

/** The fixed output stage: a one-pole low-pass of gain 0.5 with its corner at 3183 Hz. */
class MXRM109OutputFilter : public IIRFilter<double, 1, TDFII>
{
public:
    MXRM109OutputFilter();
};

/** Six-band graphic equaliser: input stage, six band circuits in series, output stage. Slider
    changes redesign their band at once (no glide). */
class MXRM109 : public ChainedPedal<MXRM109>
{
public:
    using enum BlockParameters::MXRM109::Parameters;
    using Parameters = BlockParameters::MXRM109::Parameters;

    static constexpr int numBands = 6;

    MXRM109();

    void applyParameter (int index, float value) override;

    auto stages()
    {
        return stageChain (inputFilter, bands[0], bands[1], bands[2], bands[3], bands[4], bands[5], outputFilter);
    }

    MXRM109InputFilter inputFilter;
    std::array<MXRM109SingleBandFilter, numBands> bands;
    MXRM109OutputFilter outputFilter;
};

} // namespace Norvex
