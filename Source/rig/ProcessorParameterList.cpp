/*
 * Turns the rows of the control map into the program's parameters. The declare function walks the
 * host indices in order, and each row's text kind picks, through textFunction, the function that
 * will write its values for display. Those functions capture nothing and ignore their integer
 * argument, so the text depends on the value alone. A placeholder row takes a shorter path,
 * without a description.
 */
#include "ProcessorParameterList.h"

#include "common/core/ControlMap.h"
#include "framework/program/ParameterCurves.h"

#include <charconv>
#include <cmath>

namespace ProcessorParameterList
{
namespace
{
using Norvex::ParametricComponent;
using Norvex::String;

using ControlMap::Text;
// The loop in declare asks the map for a row at each index below parameterCount, so both counts
// must change together; a mismatch stops the build.
static_assert (ControlMap::hostCount == parameterCount);

// The gate reads "OFF" at its lowest position, where it no longer opens for anything.
constexpr float gateOffThreshold = -92.0f;

String twoWayText (float value, const char* below, const char* from)
{
    return String (value < 0.5f ? below : from);
}

String gateThresholdText (float value)
{
    // Written as a negated comparison so that NaN also reads OFF. -92.0 itself reads OFF, while
    // -91.96 is above the threshold and is rounded to "-92.0 dB".
    if (! (value > gateOffThreshold))
        return String ("OFF");
    char buffer[32];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, 1);
    if (written.ec != std::errc())
        return String ("OFF");
    // std::to_chars writes no terminating zero, so the length has to come from the end pointer it
    // returns.
    return String (buffer, static_cast<size_t> (written.ptr - buffer)) + " dB";
}

// The division that plays: the delays and tremolos cut the normalised position into 21 equal
// slices, so the text names the same slice of the 0 to 20 range.
String tempoDivisionText (float value)
{
    // With 21 divisions this is 20: a value of 10 becomes position 0.5, which lies in the slice of
    // index 10.
    constexpr float lastIndex = static_cast<float> (Norvex::TempoDivisions::count - 1);
    return String (Norvex::TempoDivisions::getName (Norvex::TempoDivisions::getIndexForPosition (value / lastIndex)));
}

ParametricComponent::ValueToText textFunction (Text text)
{
    switch (text)
    {
        case Text::OnOff: return [] (float value, int) { return twoWayText (value, "Off", "On"); };
        case Text::PrePost: return [] (float value, int) { return twoWayText (value, "Pre", "Post"); };
        case Text::ContStep: return [] (float value, int) { return twoWayText (value, "Cont", "Step"); };
        case Text::BypassAuto: return [] (float value, int) { return twoWayText (value, "Bypass", "Auto"); };
        case Text::ShimmerMode: return [] (float value, int) { return twoWayText (value, "1", "1+2"); };
        case Text::GateThreshold: return [] (float value, int) { return gateThresholdText (value); };
        case Text::TempoDivision: return [] (float value, int) { return tempoDivisionText (value); };
        case Text::Standard:
        case Text::Placeholder: break;
    }
    // An empty function for the kinds without wording of their own; a Standard row then describes
    // its values by decimals and unit only.
    return {};
}
} // namespace

void declare (Norvex::Program& program)
{
    for (int index = 0; index < parameterCount; ++index)
    {
        const ControlMap::Control& declaration = *ControlMap::atHost (index);
        const Norvex::ParameterRange range (declaration.minimum, declaration.maximum, declaration.curve,
                                            declaration.skew, 0.0f);
        // A placeholder still takes up its index, so the controls after it keep their numbers.
        if (declaration.text == Text::Placeholder)
        {
            program.addParameter (index, declaration.identifier, range, declaration.hostName, declaration.hostDefault);
            continue;
        }

        ParametricComponent::ParameterInfo description;
        description.range = range;
        description.decimals = declaration.decimals;
        description.unit = declaration.label;
        description.valueToText = textFunction (declaration.text);
        program.replaceParameter (index, declaration.identifier, description, declaration.hostName, declaration.isMeta,
                                  declaration.hostDefault, declaration.versionHint);
    }
}
} // namespace ProcessorParameterList
