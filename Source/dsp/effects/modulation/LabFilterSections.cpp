/*
 * Sets up, numbers and clears one channel's three equaliser sections. Twelve consecutive parameter
 * numbers carry the settings, four to a section; declareParameters lays them out and applyControl
 * takes them apart with the same arithmetic, so the two must change together.
 */
#include "dsp/effects/modulation/LabFilterSections.h"

#include "dsp/effects/modulation/ModulationHelpers.h"

#include <initializer_list>
#include <string>

namespace Norvex::Modulation
{

LabFilterSections::LabFilterSections()
{
    using Filter = VicanekFilter<double>;
    setUpSection (filter1, Filter::HighPass, 1000.0f);
    setUpSection (filter2, Filter::PeakSymmetric, 1000.0f);
    setUpSection (filter3, Filter::LowPass, 1000.0f);
}

void LabFilterSections::declareParameters (ProgrammableComponent& component, int first, const ParameterRange& q,
                                           const ParameterRange& frequency)
{
    const ParameterRange unit (0.0f, 1.0f);
    for (int filter = 0; filter < 3; ++filter)
    {
        const int type = first + 4 * filter;
        const String prefix (std::string ("Filter ") + std::to_string (filter + 1) + " ");
        // The type positions come out as 0, 0.5 and 1, a different one for each section.
        component.addParameter (type, prefix + "Type", unit, 0.5f * (float) filter);
        component.addParameter (type + 1, prefix + "Gain", ParameterRange (-12.0f, 12.0f), 0.5f);
        component.addParameter (type + 2, prefix + "Q", q, 0.25f);
        component.addParameter (type + 3, prefix + "Freq", frequency, 0.0f);
    }
}

void LabFilterSections::applyControl (int control, float position, double value)
{
    // Control 6 gives 6 / 4 = 1 and 6 % 4 = 2, the q of filter2. Numbers above 11 would land on
    // filter3, so callers must pass 0 to 11.
    const int filter = control / 4;
    VicanekFilter<double>& section = filter == 0 ? filter1 : filter == 1 ? filter2 : filter3;
    applyFilterControl (section, control % 4, position, value);
}

void LabFilterSections::setSampleRate (float rate)
{
    for (auto* section : { &filter1, &filter2, &filter3 })
        section->setSampleRate (rate);
}

void LabFilterSections::reset()
{
    for (auto* section : { &filter1, &filter2, &filter3 })
        section->reset();
}

} // namespace Norvex::Modulation
