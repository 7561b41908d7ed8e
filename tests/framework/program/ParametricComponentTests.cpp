/*
 * Checks how a parameter range maps between plain and normalised values, and how a component
 * stores, finds, copies, commits and reverts its parameters and metadata. A parameter holds a
 * normalised current value beside a saved one: the plain setters move only the first,
 * commitChanges copies it into the second, and revertChanges goes the other way. A name lookup
 * gives the lowest index carrying that name, or -1, and has to stay right through replacements,
 * copies and assignments. The tests build their own components and share no state, so they can run
 * in any order.
 */
#include "framework/program/ParameterCurves.h"
#include "framework/program/ParametricComponent.h"
#include "framework/program/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Norvex;

namespace
{
// Records the virtual setter calls that revertChanges makes.
class RecordingComponent : public ParametricComponent
{
public:
    // Entries stand in call order, for example "parameter 0" then "metadata M1". Tests clear the
    // list after set-up, so that what remains comes from the revert alone.
    std::vector<std::string> calls;

    // Overriding one overload hides the others of the same name, which is why the
    // using-declaration below brings them back into scope.
    void setParameterValue (int index, float value) override
    {
        // Recorded first and then forwarded to the base class, so the component still changes as
        // an ordinary one does.
        calls.push_back ("parameter " + std::to_string (index));
        ParametricComponent::setParameterValue (index, value);
    }
    using ParametricComponent::setParameterValue;

    void setMetadata (const String& name, const Variant& value) override
    {
        // Only the name is kept, not the value, because the tests look at which setters run and in
        // what order.
        calls.push_back ("metadata " + name.toStdString());
        ParametricComponent::setMetadata (name, value);
    }
};
}

TEST (ParameterRange, PlainValuesAtAndBeyondTheEnds)
{
    // The range spans 30, so -9 lies 15 above the start and maps to 15 / 30 = 0.5.
    const ParameterRange range (-24.0f, 6.0f);
    struct Row
    {
        float plain;
        float normalised;
    };
    // The third and fourth rows lie outside the range: -30 is held at 0 and 12 at 1 instead of
    // giving -0.2 and 1.2.
    const Row rows[] = { { 6.0f, 1.0f }, { -24.0f, 0.0f }, { -30.0f, 0.0f }, { 12.0f, 1.0f }, { -9.0f, 0.5f } };
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ (range.toNormalisedValue (r.plain), r.normalised) << r.plain;

    // A range of no width would make the linear formula divide 0 by 0. The expected answer is
    // exactly 1, never NaN.
    const ParameterRange point (3.0f, 3.0f);
    EXPECT_EQ (point.toNormalisedValue (3.0f), 1.0f);
}

TEST (ParameterRange, PlainAndNormalisedAgreeForEveryCurveKind)
{
    struct Row
    {
        int curve;
        float shape;
        float point;
    };
    // Kinds 0 to 6 run in sequence; 42 stands apart from them and must still map and invert
    // consistently. Only kinds 5 and 6 are given a point other than 0.
    const Row rows[] = { { 0, 0.0f, 0.0f }, { 1, 9.0f, 0.0f }, { 2, 9.0f, 0.0f },  { 3, 4.0f, 0.0f },
                         { 4, 4.0f, 0.0f }, { 5, 0.3f, 0.7f }, { 6, 2.0f, 0.25f }, { 42, 3.0f, 0.0f } };

    for (const auto& r : rows)
    {
        const ParameterRange range (20.0f, 20000.0f, r.curve, r.shape, r.point);
        // Runs from 0.05 to 0.95, so this loop covers the inside of each curve and leaves out the
        // two ends.
        for (int i = 1; i < 20; ++i)
        {
            const float normalised = (float) i / 20.0f;
            const float plain = range.toPlainValue (normalised);
            // The expectation is worked out in double from the curve function itself, so the test
            // checks the scaling to 20..20000 and not the shape of the curve. The tolerance is
            // absolute: near 20000 neighbouring floats already lie about 0.002 apart.
            const double expected = 20.0 + 19980.0 * (double) mapParameterCurve (r.curve, normalised, r.shape, r.point);
            EXPECT_NEAR (plain, expected, 1.0e-2) << "curve " << r.curve;
            // Feeds the rounded plain value back in, so the inverse has to undo the curve as well
            // as the scaling.
            EXPECT_NEAR (range.toNormalisedValue (plain), normalised, 1.0e-5)
                << "curve " << r.curve << " at " << normalised;
        }
    }

    // Type 1 with shape 9 gives a tenth of the range at half travel.
    const ParameterRange skewed (0.0f, 100.0f, 1, 9.0f, 0.0f);
    EXPECT_NEAR (skewed.toPlainValue (0.5f), 10.0f, 1.0e-4);
    EXPECT_NEAR (skewed.toNormalisedValue (10.0f), 0.5f, 1.0e-6);
}

TEST (ParametricComponent, SetPlainValueStoresNormalisedValueOnly)
{
    ParametricComponent component;
    // The last argument is a normalised value, 0.25, although the range is given in plain units.
    component.addParameter (0, "Gain", ParameterRange (-24.0f, 6.0f), String(), 0.25f);
    component.setParameterPlainValue ("Gain", -9.0f);
    // -9 is halfway from -24 to 6, hence 0.5, while the saved value keeps the 0.25 given at
    // creation until a commit.
    EXPECT_FLOAT_EQ (component.getParameter (0).value, 0.5f);
    EXPECT_FLOAT_EQ (component.getParameter (0).savedValue, 0.25f);
    // A plain value past the upper end is held at 1 rather than refused.
    component.setParameterPlainValue (0, 100.0f);
    EXPECT_EQ (component.getParameter (0).value, 1.0f);
    component.setParameterPlainValue ("gain", -24.0f); // names are case-sensitive
    // -24 would have mapped to 0, so a value still at 1 shows that the unmatched name changed
    // nothing.
    EXPECT_EQ (component.getParameter (0).value, 1.0f);
}

TEST (ParametricComponent, AddParameterHostNameDefaultsToTheName)
{
    ParametricComponent component;
    // The empty String leaves the host name to be filled from the parameter's own name.
    component.addParameter (0, "Drive", ParameterRange (0.0f, 10.0f), String(), 0.3f);
    const auto& parameter = component.getParameter (0);
    EXPECT_EQ (parameter.description.hostName, String ("Drive"));
    // The description points back at the parameter that holds it. Code that moves or copies
    // parameters has to keep this true.
    EXPECT_EQ (parameter.description.parameter, &parameter);
    EXPECT_EQ (parameter.description.kind, 1);
    EXPECT_EQ (parameter.description.decimals, 2);
    EXPECT_EQ (parameter.description.flags, 0u);
    EXPECT_EQ (parameter.description.versionHint, 1);
    EXPECT_FALSE (parameter.description.isMetaParameter);
    EXPECT_EQ (parameter.value, 0.3f);
    EXPECT_EQ (parameter.savedValue, 0.3f);

    component.addParameter (0, "Drive", ParameterRange (0.0f, 10.0f), "Amp Drive", 0.3f);
    // The parameter is fetched again because the second add at index 0 may have replaced the
    // object that the earlier reference names.
    EXPECT_EQ (component.getParameter (0).description.hostName, String ("Amp Drive"));
}

TEST (ParametricComponent, ReplaceParameterKeepsTheCount)
{
    ParametricComponent empty;
    ParametricComponent::ParameterInfo info;
    info.kind = 3;
    info.unit = "dB";
    // The index 5 is not kept: the parameter lands at 0, with no gap filled before it.
    empty.replaceParameter (5, "A", info, String(), false, 0.1f, 1); // an empty component takes it
    ASSERT_EQ (empty.getNumParameters(), 1);
    EXPECT_EQ (empty.getParameter (0).description.kind, 3);

    Program three ("P", 3, "M"); // placeholders "Parameter 0" to "Parameter 2"
    // With parameters present, an index outside 0 to 2 is ignored. 3 is one past the end and does
    // not append, and -1 is refused likewise.
    three.replaceParameter (3, "Outside", info, String(), false, 0.1f, 1);
    ASSERT_EQ (three.getNumParameters(), 3);
    EXPECT_EQ (three.getParameterIndex ("Outside"), -1);
    three.replaceParameter (-1, "Outside", info, String(), false, 0.1f, 1);
    EXPECT_EQ (three.getParameterIndex ("Outside"), -1);

    // The given 0.7 becomes both the current and the saved value, so a replaced parameter starts
    // with nothing to revert.
    three.replaceParameter (1, "Middle", info, "Host Middle", true, 0.7f, 2);
    ASSERT_EQ (three.getNumParameters(), 3);
    const auto& middle = three.getParameter (1);
    EXPECT_EQ (middle.name, String ("Middle"));
    EXPECT_EQ (middle.value, 0.7f);
    EXPECT_EQ (middle.savedValue, 0.7f);
    EXPECT_EQ (middle.description.hostName, String ("Host Middle"));
    EXPECT_TRUE (middle.description.isMetaParameter);
    EXPECT_EQ (middle.description.versionHint, 2);
    EXPECT_EQ (middle.description.unit, String ("dB"));
    // The neighbours keep their placeholder names, so the replacement touched one slot and shifted
    // none.
    EXPECT_EQ (three.getParameter (0).name, String ("Parameter 0"));
    EXPECT_EQ (three.getParameter (2).name, String ("Parameter 2"));
}

TEST (ParametricComponent, GetParameterIndexIsCaseSensitive)
{
    ParametricComponent component;
    component.addParameter (0, "Gain", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    EXPECT_EQ (component.getParameterIndex ("Gain"), 0);
    EXPECT_EQ (component.getParameterIndex ("gain"), -1);
    EXPECT_EQ (component.getParameterIndex ("Level"), -1);
}

// A name given as bytes with a likely place finds what the text form finds, wherever it is looked
// at first, with few or many parameters and with a name given twice.
TEST (ParametricComponent, GetParameterIndexFromBytesMatchesTheTextForm)
{
    for (const int count : { 4, 40 })
    {
        ParametricComponent component;
        for (int i = 0; i < count; ++i)
        {
            // The last parameter repeats the name "P1". With 40 parameters it sits at 1 and at 39,
            // and a likely place of 39 must still give 1, the first.
            const std::string name = i == count - 1 ? "P1" : "P" + std::to_string (i);
            component.addParameter (i, String (name.c_str()), ParameterRange (0.0f, 1.0f), String(), 0.5f);
        }
        // The names cover hits, the repeated name, wrong case, a bare prefix, an absent name and
        // an empty one. The likely places include -1, count and 1000, which lie outside the
        // component and must not be read.
        for (const char* name : { "P0", "P1", "P2", "p2", "P", "Missing", "" })
            for (const int likely : { -1, 0, 1, 2, count - 1, count, 1000 })
                EXPECT_EQ (component.getParameterIndex (std::string_view (name), likely),
                           component.getParameterIndex (String (name)))
                    << count << " " << name << " " << likely;
    }
}

TEST (ParametricComponent, FlagsAreOrredAndMetadataIsAdded)
{
    ParametricComponent component;
    component.addParameter (0, "Gain", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    component.addParameterFlags (0, ParametricComponent::Transient);
    component.addParameterFlags ("Gain", ParametricComponent::Locked);
    component.addParameterFlags ("Missing", 64);
    // Locked reads back as 4 further down, and or-ed with Transient it gives 6. Had the flag for
    // the missing name landed here, the result would be 70.
    EXPECT_EQ (component.getParameter (0).description.flags, 6u);

    component.addMetadata ("Tone", Variant ("Warm"));
    ASSERT_TRUE (component.hasMetadata ("Tone"));
    EXPECT_EQ (component.getMetadataEntry ("Tone").value, Variant ("Warm"));
    // Adding an entry sets its saved value too, so new metadata counts as committed.
    EXPECT_EQ (component.getMetadataEntry ("Tone").savedValue, Variant ("Warm"));
    EXPECT_EQ (component.getMetadataEntry ("Tone").name, String ("Tone"));
    component.addMetadataFlags ("Tone", ParametricComponent::Locked);
    EXPECT_EQ (component.getMetadataEntry ("Tone").flags, 4u);

    component.setMetadata ("Absent", Variant (1)); // absent names are ignored
    component.setMetadataSavedValue ("Absent", Variant (1));
    component.addMetadataFlags ("Absent", 4);
    EXPECT_FALSE (component.hasMetadata ("Absent"));

    component.addMetadata ("Tone", Variant ("Bright")); // replaced, flags back to 0
    EXPECT_EQ (component.getMetadataEntry ("Tone").value, Variant ("Bright"));
    EXPECT_EQ (component.getMetadataEntry ("Tone").flags, 0u);
}

TEST (ParametricComponent, CommitAndRevertWithoutNotification)
{
    RecordingComponent component;
    component.addParameter (0, "A", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    component.addMetadata ("Name", Variant ("x"));
    // The qualified call bypasses the override and goes straight to the base setter.
    component.ParametricComponent::setParameterValue (0, 0.9f);
    component.ParametricComponent::setMetadata ("Name", Variant ("y"));
    component.calls.clear();

    // Without notification the saved values come back with no virtual setter called, so a subclass
    // reacting in its setters hears nothing.
    component.revertChanges (false);
    EXPECT_EQ (component.getParameter (0).value, 0.5f);
    EXPECT_EQ (component.getMetadataEntry ("Name").value, Variant ("x"));
    EXPECT_TRUE (component.calls.empty());

    component.ParametricComponent::setParameterValue (0, 0.2f);
    component.commitChanges();
    // The commit moved the saved value from 0.5 to 0.2, which is now where a revert would lead.
    EXPECT_EQ (component.getParameter (0).savedValue, 0.2f);
}

TEST (ParametricComponent, RevertWithNotificationCallsParametersBeforeMetadata)
{
    // Three parameters: a copy-assigned component from a program-like build.
    RecordingComponent component;
    component.addParameter (0, "A", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    component.addMetadata ("M1", Variant (1));
    component.addMetadata ("M2", Variant (2));
    component.calls.clear();

    // Nothing was changed since the set-up, yet three calls are expected: a notifying revert calls
    // the setters for unchanged values too.
    component.revertChanges (true);
    ASSERT_EQ (component.calls.size(), 3u);
    EXPECT_EQ (component.calls[0], "parameter 0");
    // rfind with position 0 is a prefix test. Only the kind of call is checked, so the order of M1
    // and M2 is left open.
    EXPECT_EQ (component.calls[1].rfind ("metadata", 0), 0u);
    EXPECT_EQ (component.calls[2].rfind ("metadata", 0), 0u);
}

TEST (ParametricComponent, CopiesAreDeepAndIndependent)
{
    ParametricComponent source;
    source.addParameter (0, "Gain", ParameterRange (-12.0f, 12.0f), String(), 0.25f);
    source.getParameter (0).description.choiceLabels.add ("Low");
    source.getParameter (0).description.valueToText = [] (float, int) { return String ("text"); };
    source.addMetadata ("Tone", Variant (3));

    ParametricComponent copy (source);
    ASSERT_EQ (copy.getNumParameters(), 1);
    EXPECT_NE (&copy.getParameter (0), &source.getParameter (0));
    EXPECT_EQ (copy.getParameter (0).name, String ("Gain"));
    EXPECT_EQ (copy.getParameter (0).value, 0.25f);
    EXPECT_EQ (copy.getParameter (0).description.range, source.getParameter (0).description.range);
    EXPECT_EQ (copy.getParameter (0).description.choiceLabels.size(), 1);
    EXPECT_EQ (copy.getParameter (0).description.valueToText (0.0f, 8), String ("text"));
    // The back pointer has to be aimed at the copy's own parameter. Copied as it stands, it would
    // still lead to the source and dangle once that is destroyed.
    EXPECT_EQ (copy.getParameter (0).description.parameter, &copy.getParameter (0));
    EXPECT_EQ (copy.getMetadataEntry ("Tone").value, Variant (3));

    copy.setParameterValue (0, 0.75f);
    copy.setMetadata ("Tone", Variant (4));
    EXPECT_EQ (source.getParameter (0).value, 0.25f);
    EXPECT_EQ (source.getMetadataEntry ("Tone").value, Variant (3));

    ParametricComponent assigned;
    assigned.addParameter (0, "Other", ParameterRange (0.0f, 1.0f), String(), 0.0f);
    assigned = source;
    EXPECT_EQ (assigned.getParameter (0).name, String ("Gain"));
    // Self-assignment must not clear the parameters before reading them.
    assigned = assigned;
    EXPECT_EQ (assigned.getNumParameters(), 1);
}

// The test parameter is the number of parameters in the component.
class ParameterLookupByName : public ::testing::TestWithParam<int>
{
};

// Small and large components (the large ones look names up through an index) find the first
// parameter of a name, also after replacements, copies and assignments.
TEST_P (ParameterLookupByName, FindsTheFirstParameterOfThatName)
{
    const int count = GetParam();
    const int middle = count / 2;
    Program program ("P", count, "M");
    EXPECT_EQ (program.getParameterIndex ("Parameter 0"), 0);
    EXPECT_EQ (program.getParameterIndex (String (("Parameter " + std::to_string (count - 1)).c_str())), count - 1);

    program.addParameter (count - 1, "Gain", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    EXPECT_EQ (program.getParameterIndex ("Gain"), count - 1);
    // Now "Gain" stands at both the middle and the last slot, at 16 and 32 for a count of 33, and
    // the lower one wins although it was added later.
    program.addParameter (middle, "Gain", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    EXPECT_EQ (program.getParameterIndex ("Gain"), middle);
    EXPECT_EQ (program.getParameterIndex ("gain"), -1);
    EXPECT_EQ (program.getParameterIndex (String (("Parameter " + std::to_string (middle)).c_str())), -1);

    program.addParameter (middle, "Bass", ParameterRange (0.0f, 1.0f), String(), 0.5f);
    // Replacing the first "Gain" uncovers the second. An index that remembered one place per name
    // without rebuilding would answer -1 here.
    EXPECT_EQ (program.getParameterIndex ("Gain"), count - 1);
    EXPECT_EQ (program.getParameterIndex ("Bass"), middle);
    program.setParameterValue ("Bass", 0.25f);
    EXPECT_EQ (program.getParameter (middle).value, 0.25f);

    const Program copy (program);
    EXPECT_EQ (copy.getParameterIndex ("Bass"), middle);
    // Starts smaller than the source, so the assignments below first grow the component and then
    // shrink it back to two parameters.
    Program assigned ("Other", 2, "M");
    EXPECT_EQ (assigned.getParameterIndex ("Bass"), -1);
    assigned = program;
    EXPECT_EQ (assigned.getParameterIndex ("Gain"), count - 1);
    assigned = Program ("Other", 2, "M");
    EXPECT_EQ (assigned.getParameterIndex ("Gain"), -1);
    EXPECT_EQ (assigned.getParameterIndex ("Parameter 1"), 1);
}

// Three is the smallest count whose first, middle and last slots (0, 1 and 2) are all different.
INSTANTIATE_TEST_SUITE_P (Counts, ParameterLookupByName, ::testing::Values (3, 33, 1000));

// A copy shares the name index of the component it copies until its own parameters change; a
// change to either never shows in the other.
TEST (ParametricComponent, ACopyFindsNamesAsItsOriginalUntilEitherChanges)
{
    ParametricComponent::ParameterInfo info;
    Program original ("P", 40, "M"); // more parameters than a lookup walks
    // Looking up a name before the copies are made means that an index built on demand would
    // already exist and be shared.
    ASSERT_EQ (original.getParameterIndex ("Parameter 39"), 39);
    Program copy (original);
    Program assigned ("Q", 1, "M");
    assigned = original;
    for (const Program* program : { &copy, &assigned })
    {
        EXPECT_EQ (program->getParameterIndex ("Parameter 0"), 0);
        EXPECT_EQ (program->getParameterIndex ("Parameter 39"), 39);
        EXPECT_EQ (program->getParameterIndex ("Renamed"), -1);
    }

    // Renaming in the copy has to give it an index of its own; writing into the shared one would
    // also rename the parameter in the other two.
    copy.replaceParameter (1, "Renamed", info, String(), false, 0.5f, 1);
    EXPECT_EQ (copy.getParameterIndex ("Renamed"), 1);
    EXPECT_EQ (copy.getParameterIndex ("Parameter 1"), -1);
    EXPECT_EQ (original.getParameterIndex ("Renamed"), -1);
    EXPECT_EQ (original.getParameterIndex ("Parameter 1"), 1);
    EXPECT_EQ (assigned.getParameterIndex ("Parameter 1"), 1);
}
