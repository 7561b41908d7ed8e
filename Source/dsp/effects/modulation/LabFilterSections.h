#pragma once

#include "framework/dsp/VicanekFilter.h"
#include "framework/program/ProgrammableComponent.h"

namespace Norvex::Modulation
{

/**
    A lab effect's equaliser on one channel: three sections, at first a high-pass, a peak and a
    low-pass at 1 kHz, played third to first. Each is set by four parameters in a row (type, gain in
    dB, q, frequency), the first section's type first. The owner's thread designs the sections; the
    audio thread plays them.
*/
struct LabFilterSections
{
    LabFilterSections();

    /** Declares the twelve parameters from `first` on a component. */
    static void declareParameters (ProgrammableComponent& component, int first, const ParameterRange& q,
                                   const ParameterRange& frequency);

    /** Control `control` of the twelve (section control / 4, its control % 4), from its position
        and mapped value; the section is redesigned. */
    void applyControl (int control, float position, double value);

    void setSampleRate (float rate);
    void reset();

    double processSample (double x)
    {
        return filter1.processSample (filter2.processSample (filter3.processSample (x)));
    }

    VicanekFilter<double> filter1, filter2, filter3;
};

} // namespace Norvex::Modulation
