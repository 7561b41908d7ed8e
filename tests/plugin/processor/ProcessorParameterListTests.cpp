/*
 * Pins the parameter list a host sees: order, identifiers, names, ranges, defaults and value
 * texts. The first tests declare the list on a bare program and read its descriptions; the later
 * ones build a processor and ask the registered JUCE parameters. Both sides use the same index, so
 * a row inserted in the middle shifts the checks after it. Sampled rows are backed by totals over
 * the whole list, which can catch a change outside the samples.
 */
#include "common/core/ControlMap.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "rig/ProcessorParameterList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using Norvex::Program;

namespace
{
// Builds the list without a processor, so the values are the declared defaults and not those of
// the built-in program.
Program declaredProgram()
{
    Program program ("Default", ProcessorParameterList::parameterCount, Norvex::String());
    ProcessorParameterList::declare (program);
    return program;
}

std::string hostNameOf (const Program& program, int index)
{
    return program.getParameter (index).description.hostName.toStdString();
}

// JUCE lists its parameters by a base type that lacks convertTo0to1, hence the cast. The index
// must name a registered ranged parameter.
juce::RangedAudioParameter& hostParameter (CorvaneProfilerAudioProcessor& processor, int index)
{
    return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
}
} // namespace

TEST (ProcessorParameterList, DeclaresEachRowWithItsRangeDefaultTextAndVersion)
{
    const Program program = declaredProgram();
    ASSERT_EQ (program.getNumParameters(), 201);

    const struct
    {
        int index;
        const char* identifier;
        const char* hostName;
        float minimum;
        float maximum;
        // Normalised from 0 to 1, unlike the range beside it: 0.5 for Comp Ratio on 1 to 4 means
        // 2.5, and 0.2 for FuzzImpedance on 0 to 100 means 20.
        float defaultValue;
        int decimals;
        const char* label;
        int version;
    } rows[] = {
        { 0, "UNUSED", "UNUSED 01", 0.0f, 1.0f, 0.5f, 2, "", 1 },
        { 2, "Noise Gate Threshold", "Gate Threshold", -92.0f, 0.0f, 0.0f, 2, "", 1 },
        { 3, "Stomps Status", "Stomps Status", 0.0f, 1.0f, 0.0f, 2, "", 1 },
        { 8, "Cab Status", "UNUSED 07", 0.0f, 1.0f, 1.0f, 2, "", 1 },
        { 13, "Comp Ratio", "Compressor Ratio", 1.0f, 4.0f, 0.5f, 1, ": 1", 1 },
        { 24, "Od2 Level", "Overdrive 1 Balance", 0.0f, 10.0f, 0.5f, 1, "", 1 },
        { 44, "Cab Mic Angle", "Cab1 Mic Angle", 0.0f, 45.0f, 0.0f, 0, "\xc2\xb0", 1 },
        { 47, "Cab LPF Freq", "Cab1 Lopass", 6.0f, 22.05f, 1.0f, 1, "KHz", 1 },
        { 51, "Cab2MicXPosition", "Cab2 Mic X Position", 0.0f, 100.0f, 0.5f, 0, "%", 4 },
        { 76, "Delay Delay Time", "Delay Time (ms)", 1.0f, 2000.0f, 0.5f, 0, "ms", 1 },
        { 77, "Delay Delay Tempo", "Delay Time (Tempo Division)", 0.0f, 20.0f, 0.5f, 2, "", 1 },
        { 101, "Flanger Rate", "Flanger Speed", 0.01f, 10.0f, 0.5f, 2, "Hz", 1 },
        { 104, "Flanger Delay", "UNUSED 08", 0.0f, 1.0f, 0.5f, 2, "", 1 },
        { 113, "Output Level", "Output Level", -24.0f, 24.0f, 0.5f, 1, "dB", 1 },
        { 139, "Spaceverb LPF", "Spaceverb LP", 1.0f, 22.05f, 1.0f, 1, "kHz", 1 },
        { 152, "Octaver Shift", "Octaver Drop", -12.0f, 0.0f, 1.0f, 1, "", 1 },
        { 165, "NeuralTracerStomp1Tone1", "Tracer Stomp 1 Treble", 0.0f, 10.0f, 0.5f, 1, "", 3 },
        { 168, "Tracer Stomp 2 Status", "Tracer Stomp 2 Status", 0.0f, 1.0f, 0.0f, 2, "", 2 },
        { 186, "TremoloTempo", "Tremolo Rate (Tempo Division)", 0.0f, 20.0f, 0.5f, 2, "", 6 },
        { 200, "FuzzImpedance", "Fuzz Impedance", 0.0f, 100.0f, 0.2f, 0, "%", 7 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.index);
        const auto& parameter = program.getParameter (row.index);
        const auto& description = parameter.description;
        EXPECT_EQ (parameter.name.toStdString(), row.identifier);
        EXPECT_EQ (hostNameOf (program, row.index), row.hostName);
        EXPECT_FLOAT_EQ (description.range.minimum, row.minimum);
        EXPECT_FLOAT_EQ (description.range.maximum, row.maximum);
        EXPECT_EQ (parameter.value, row.defaultValue);
        // Declaring sets both values, so a newly declared program has no unsaved change.
        EXPECT_EQ (parameter.savedValue, row.defaultValue);
        EXPECT_EQ (description.decimals, row.decimals);
        EXPECT_EQ (description.unit.toStdString(), row.label);
        EXPECT_EQ (description.versionHint, row.version);
        EXPECT_EQ (description.kind, 1);
        EXPECT_EQ (description.choiceLabels.size(), 0);
        // The back pointer must name the parameter inside this very program object, not its
        // counterpart in another copy.
        EXPECT_EQ (description.parameter, &parameter);
    }
}

// Every parameter is declared from its control row: the row's identifier, and the name it shows.
TEST (ProcessorParameterList, EveryParameterTakesItsRowsIdentifierAndName)
{
    const Program program = declaredProgram();
    // Covers the rows the samples above leave out; the loop index is the host index that
    // ControlMap works with.
    for (int index = 0; index < ControlMap::hostCount; ++index)
    {
        EXPECT_EQ (program.getParameter (index).name.toStdString(), ControlMap::atHost (index)->identifier) << index;
        EXPECT_EQ (hostNameOf (program, index), ControlMap::shownName (index)) << index;
    }
}

TEST (ProcessorParameterList, PropertiesOfTheWholeList)
{
    const Program program = declaredProgram();
    std::set<std::string> identifiers;
    std::map<int, std::string> placeholders;
    std::map<int, int> versions;
    std::set<int> skewed;
    int metaCount = 0;
    for (int i = 0; i < program.getNumParameters(); ++i)
    {
        const auto& parameter = program.getParameter (i);
        const auto& description = parameter.description;
        // insert reports false for an identifier already seen, so each one must be unique in the
        // list.
        EXPECT_TRUE (identifiers.insert (parameter.name.toStdString()).second)
            << "repeated " << parameter.name.toUTF8();
        // rfind from position 0 is a "starts with" test. It goes by the shown name, since a
        // placeholder can keep a real identifier: index 1 is "Tuner Status" but shows "UNUSED 02".
        if (hostNameOf (program, i).rfind ("UNUSED ", 0) == 0)
            placeholders[i] = hostNameOf (program, i);
        ++versions[description.versionHint];
        metaCount += description.isMetaParameter ? 1 : 0;
        // Zero is an even range. The two curved ones give low values more travel: halfway, index
        // 101 reads 1.01 Hz on its 0.01 to 10 range, where an even range would read about 5.
        if (description.range.curve != 0)
        {
            EXPECT_EQ (description.range.curve, 1) << i;
            EXPECT_EQ (description.range.curveShape, 9.0f) << i;
            skewed.insert (i);
        }
        // Hidden placeholders show their plain number; every other declaration has a text.
        EXPECT_EQ (static_cast<bool> (description.valueToText),
                   description.decimals == 2 && description.unit.isEmpty() && ! placeholders.count (i))
            << i;
    }

    const std::map<int, std::string> expectedPlaceholders = {
        { 0, "UNUSED 01" }, { 1, "UNUSED 02" }, { 4, "UNUSED 03" }, { 5, "UNUSED 04" },
        { 6, "UNUSED 05" }, { 7, "UNUSED 06" }, { 8, "UNUSED 07" }, { 104, "UNUSED 08" },
    };
    EXPECT_EQ (placeholders, expectedPlaceholders);
    EXPECT_EQ (metaCount, 23);
    // The counts add up to 201, so a parameter moved to another version changes two entries. No
    // parameter uses version 5.
    const std::map<int, int> expectedVersions = { { 1, 147 }, { 2, 9 }, { 3, 9 }, { 4, 15 }, { 6, 12 }, { 7, 9 } };
    EXPECT_EQ (versions, expectedVersions);
    // Index 40 and the fourteen from 48 to 61 are the fifteen parameters of version 4 counted
    // above.
    EXPECT_EQ (program.getParameter (40).description.versionHint, 4);
    for (int i = 48; i <= 61; ++i)
        EXPECT_EQ (program.getParameter (i).description.versionHint, 4) << i;
    EXPECT_EQ (skewed, (std::set<int> { 101, 107 }));
}

// What a host shows: the registered host parameters' texts of normalised values.
TEST (ProcessorParameterList, HostParametersShowTheValueTexts)
{
    CorvaneProfilerAudioProcessor processor;
    // Asserted first because the rows below index straight into the host's list.
    ASSERT_EQ (processor.getParameters().size(), 201);

    // Parameters without a text of their own show the number, a space and the unit, so index 19,
    // which has no unit, ends in a space. On/off texts switch at exactly 0.5: 0.49 is still "Off".
    const struct
    {
        int index;
        float normalised;
        const char* text;
    } rows[] = {
        { 2, 0.0f, "OFF" },       { 2, 0.5f, "-46.0 dB" },   { 2, 1.0f, "0.0 dB" },    { 3, 0.5f, "On" },
        { 3, 0.49f, "Off" },      { 49, 0.5f, "On" },        { 188, 0.5f, "On" },      { 150, 0.5f, "On" },
        { 85, 0.5f, "Post" },     { 85, 0.0f, "Pre" },       { 153, 0.5f, "Step" },    { 153, 0.0f, "Cont" },
        { 149, 0.5f, "Auto" },    { 149, 0.0f, "Bypass" },   { 144, 0.5f, "1+2" },     { 144, 0.0f, "1" },
        { 77, 0.5f, "1/4" },      { 77, 1.0f, "2 D" },       { 77, 0.0f, "1/32 T" },   { 186, 0.5f, "1/4" },
        { 101, 0.5f, "1.01 Hz" }, { 107, 0.5f, "2.01 Hz" },  { 13, 0.5f, "2.5 : 1" },  { 44, 1.0f, "45 \xc2\xb0" },
        { 19, 0.5f, "5.0 " },     { 139, 0.5f, "11.5 kHz" }, { 82, 0.5f, "11.5 KHz" }, { 76, 0.5f, "1000 ms" },
        { 0, 0.5f, "0.50 " },
    };
    for (const auto& row : rows)
        EXPECT_EQ (hostParameter (processor, row.index).getText (row.normalised, 128),
                   juce::String::fromUTF8 (row.text))
            << row.index << " at " << row.normalised;

    // The tempo texts name the division the delays and tremolos play: 21 equal slices of the range.
    const struct
    {
        float real;
        // A slice is 20/21, about 0.952 wide. 1.5 / 0.952 is 1.57, so slice 1; 10.0 gives 10.5, so
        // slice 10; 19.9 gives 20.9, so slice 20. The top value 20.0 would give 21 and has to stay
        // in the last slice.
        const char* text;
    } tempoRows[] = { { 0.5f, "1/32 T" }, { 1.5f, "1/32" }, { 10.0f, "1/4" }, { 19.9f, "2 D" }, { 20.0f, "2 D" } };
    // The delay and tremolo tempo parameters must agree on every text, so both run through the
    // same rows.
    for (int index : { 77, 186 })
    {
        auto& parameter = hostParameter (processor, index);
        for (const auto& row : tempoRows)
            EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (row.real), 128), row.text)
                << index << " " << row.real;
    }
}

TEST (ProcessorParameterList, HostSeesNamesIdentifiersAndMetaFlags)
{
    // Asks the registered parameters themselves, which shows that identifier, shown name and meta
    // flag survive the step from declaration to host.
    CorvaneProfilerAudioProcessor processor;
    const struct
    {
        int index;
        const char* identifier;
        const char* name;
        bool isMeta;
    } rows[] = {
        { 0, "UNUSED", "UNUSED 01", false },
        { 1, "Tuner Status", "UNUSED 02", false },
        { 2, "Noise Gate Threshold", "Gate Threshold", false },
        { 11, "Comp Status", "Compressor Status", true },
        { 104, "Flanger Delay", "UNUSED 08", false },
        { 192, "FuzzStatus", "Fuzz Status", true },
    };
    for (const auto& row : rows)
    {
        // The identifier and the name may differ, and each has its own getter: index 104 is
        // "Flanger Delay" by identifier and "UNUSED 08" by name.
        auto& parameter = hostParameter (processor, row.index);
        EXPECT_EQ (parameter.getParameterID(), row.identifier);
        EXPECT_EQ (parameter.getName (64), row.name);
        EXPECT_EQ (parameter.isMetaParameter(), row.isMeta) << row.index;
    }
    // Runs over the whole list, so no parameter may reach the host under a generic "Parameter ..."
    // name.
    for (int i = 0; i < processor.getParameters().size(); ++i)
        EXPECT_FALSE (hostParameter (processor, i).getName (64).startsWith ("Parameter ")) << i;
}
