#include "dsp/pedals/lib/VicanekBiquad.h"

#include "framework/dsp/VicanekFilter.h"

#include <limits>

namespace NorvexLib
{
// The design is the framework's matched section; only the record's layout is the library's.
void designVicanekBiquad (VicanekBiquad& section)
{
    Norvex::VicanekFilter<double> design;
    design.sampleRate = section.sampleRate;
    design.frequency = section.frequency;
    design.q = section.q;
    design.gain = section.gain;
    design.outputGain = section.outputScale;
    design.a0 = section.a0;
    design.b0 = section.b0;
    design.b1 = section.b1;
    design.b2 = section.b2;
    // Every type above 8 keeps its numerator; the framework's field is signed.
    design.type = section.type > 8 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t> (section.type);
    design.altNumerator = section.variant;
    design.computeCoefficients();

    section.a0 = design.a0;
    section.a1 = design.a1;
    section.a2 = design.a2;
    section.b0 = design.b0;
    section.b1 = design.b1;
    section.b2 = design.b2;
}
} // namespace NorvexLib
