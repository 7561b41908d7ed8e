#pragma once

#include "framework/core/PointersArray.h"
#include "framework/dsp/IIRFilter.h"

#include <cstdint>

namespace Norvex
{

/**
    Butterworth low-, high-, band-pass or band-stop filter: a cascade of second-order direct-form-I
    sections (one first-order section for an odd order) designed from the analog prototype with a
    prewarped corner. Owners set cutoff, type or order and call designSections; they process through
    the member-function pointers `processBlock` and `processSample`.
*/
class ButterworthFilter
{
public:
    using Section = IIRFilter<double, 2, DFI, ZTransformBilinear>;

    enum FilterType : int32_t
    {
        LowPass = 0,
        HighPass = 1,
        BandPass = 2,
        BandStop = 3
    };

    ButterworthFilter();

    /** Designs sections 1 to ceil(order / 2); spare sections beyond them are reset. An order below
        1 designs nothing and the filter passes its input unchanged. */
    void designSections();

    /** Gives every section the new rate; the analog design (prewarped for the rate of the last
        designSections) stays until the next design. */
    void setSampleRate (float rate);

    void processBlockCascade (const double* input, double* output, int numSamples);
    double processSampleCascade (double x);

    void reset();

    float sampleRate = 44100.0f;
    int32_t order = 8;
    int32_t type = LowPass;
    int32_t sectionCount = 4;
    int32_t designedSections = 4;
    float cutoff = 1000.0f;
    OwnedPointersArray<Section> sections;
    void (ButterworthFilter::*processBlock) (const double*, double*, int) = &ButterworthFilter::processBlockCascade;
    double (ButterworthFilter::*processSample) (double) = &ButterworthFilter::processSampleCascade;
};

} // namespace Norvex
