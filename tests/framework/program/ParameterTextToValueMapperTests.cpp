/*
 * Tests the translation between a parameter's normalised value in 0..1 and the text shown or typed
 * for it. A value selects the slice that contains it, and the slice turns it into a plain number
 * with format and unit, or into a fixed label. Typed text takes the way back: a labelled mapper
 * compares it with its labels, another one strips the unit, reads a number and finds the slice
 * whose range holds it. Refused text leaves the caller's output variable as it was. Later tests
 * cover copying, mappers built from given slices, slice equality and ranges with a gap.
 */
#include "framework/program/ParameterCurves.h"
#include "framework/program/ParameterTextToValueMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Norvex;

namespace
{
Array<String> makeLabels (std::initializer_list<const char*> texts)
{
    Array<String> labels;
    for (const char* text : texts)
        labels.add (String (text));
    return labels;
}

// Typed text and the normalised value it should give; `expected` is ignored when `accepted` is
// false.
struct TypedCase
{
    const char* typed;
    bool accepted;
    float expected;
};

void checkTyped (const ParameterTextToValueMapper& mapper, const TypedCase& c)
{
    SCOPED_TRACE (c.typed);
    // A marker outside 0..1 that no successful conversion returns, so a write on the refused path
    // would show up.
    float value = -7.0f;
    EXPECT_EQ (c.accepted, mapper.getValueForText (String (c.typed), value));
    if (c.accepted)
        EXPECT_NEAR (c.expected, value, 1.0e-5);
    else
        EXPECT_EQ (-7.0f, value); // untouched
}
} // namespace

TEST (ParameterTextToValueMapper, NumericMapperBuildsOneSliceOverTheRange)
{
    ParameterTextToValueMapper mapper (1, 2, String ("dB"), -60.0f, 12.0f);
    EXPECT_EQ (String ("ParameterTextToValueMapper"), mapper.name);
    EXPECT_FALSE (mapper.labelled);
    EXPECT_EQ (0.5f, mapper.value);
    EXPECT_EQ (0.5f, mapper.defaultValue);
    ASSERT_EQ (1, mapper.slices.size());
    // The cast gives null for any other slice type, and the assertion below ends the test before
    // the pointer is used.
    auto* slice = dynamic_cast<NumericParameterRangeSlice<float>*> (mapper.slices[0]);
    ASSERT_NE (nullptr, slice);
    EXPECT_EQ (0.0f, slice->start);
    EXPECT_EQ (1.0f, slice->end);
    EXPECT_TRUE (slice->includesEnd);
    EXPECT_EQ (-60.0f, slice->range.minimum);
    EXPECT_EQ (12.0f, slice->range.maximum);
    EXPECT_EQ (1, slice->range.curve);
    EXPECT_EQ (9.0f, slice->range.curveShape);
    EXPECT_EQ (0.0f, slice->range.curvePoint);
    EXPECT_TRUE (slice->range.includesMinimum && slice->range.includesMaximum);
    EXPECT_EQ (String ("%.2f"), slice->format);
    EXPECT_EQ (String ("dB"), slice->text);

    // Pairs of curve kind and the shape the constructor chooses for it: kind 6 gets 9 like kind 1
    // above, while kinds 0 and 7 get 0.
    const int shapes[][2] = { { 0, 0 }, { 6, 9 }, { 7, 0 } };
    // The temporary mapper lives until the end of the full expression, so its slice can still be
    // read here.
    for (const auto& shape : shapes)
        EXPECT_EQ (float (shape[1]),
                   ParameterTextToValueMapper (shape[0], 1, String ("dB"), 0.0f, 1.0f).slices[0]->range.curveShape);
}

// -6 lies 54 of 72 units above -60, hence 0.75. The unit is optional and matched without regard to
// case, and numbers beyond the range are held at its ends. Whatever remains after removing the
// unit has to be a number: "6 dBx" leaves an "x" behind and is refused, and "dB" leaves nothing.
TEST (ParameterTextToValueMapper, NumericTypedTextInDecibels)
{
    ParameterTextToValueMapper mapper (0, 1, String ("dB"), -60.0f, 12.0f);
    const TypedCase cases[] = {
        { "-6 dB", true, 0.75f }, { "  -6 db  ", true, 0.75f },  { "-6dB", true, 0.75f },
        { "-6", true, 0.75f },    { "6 dBx", false, 0.0f },      { "100", true, 1.0f },
        { "-100", true, 0.0f },   { "abc", false, 0.0f },        { "", false, 0.0f },
        { "dB", false, 0.0f },    { "-6 dB more", false, 0.0f }, { "-6 more dB", false, 0.0f },
        { "-60", true, 0.0f },    { "12", true, 1.0f },
    };
    for (const auto& c : cases)
        checkTyped (mapper, c);
}

TEST (ParameterTextToValueMapper, NumericTypedTextFromOtherPanels)
{
    // The range spans 30 units, so -9 is 15 above the minimum and gives 0.5.
    ParameterTextToValueMapper gain (0, 1, String ("dB"), -24.0f, 6.0f);
    const TypedCase gainCases[] = { { "-30", true, 0.0f },
                                    { "12", true, 1.0f },
                                    { "-24", true, 0.0f },
                                    { "6", true, 1.0f },
                                    { "  -9 dB  ", true, 0.5f } };
    for (const auto& c : gainCases)
        checkTyped (gain, c);

    ParameterTextToValueMapper time (0, 0, String ("ms"), 0.0f, 1000.0f);
    const TypedCase timeCases[] = { { "250 ms", true, 0.25f },
                                    { "250MS", true, 0.25f },
                                    { "-5", true, 0.0f },
                                    { "2000", true, 1.0f },
                                    { "abc", false, 0.0f } };
    for (const auto& c : timeCases)
        checkTyped (time, c);

    // The unit is cut at its first occurrence: "5 ms" with the unit "s" leaves "5 m".
    ParameterTextToValueMapper seconds (0, 1, String ("s"), 0.0f, 10.0f);
    checkTyped (seconds, { "5 ms", false, 0.0f });
    checkTyped (seconds, { "5 s", true, 0.5f });
}

TEST (ParameterTextToValueMapper, NumericTextWithUnit)
{
    ParameterTextToValueMapper mapper (0, 1, String ("dB"), -60.0f, 12.0f);
    EXPECT_EQ (String ("-6.0 dB"), mapper.getTextWithUnitFor (0.75f));
    EXPECT_EQ (String ("-6.0"), mapper.getTextFor (0.75f));
    EXPECT_EQ (String ("-24.0"), mapper.getTextFor (0.5f));
    EXPECT_EQ (String ("-24.0 dB"), mapper.getTextWithUnit());
    EXPECT_EQ (String ("-24.0 dB"), mapper.getSliceText (0));
    // An index past the last slice gives an empty string.
    EXPECT_EQ (String(), mapper.getSliceText (1));
    EXPECT_EQ (-24.0f, mapper.getPlainValue());

    // The middle of -1..1 is exactly zero, which is written as a bare "0" despite the two decimals
    // asked for; the unit still follows.
    ParameterTextToValueMapper zero (0, 2, String ("dB"), -1.0f, 1.0f);
    EXPECT_EQ (String ("0"), zero.getTextFor (0.5f));
    EXPECT_EQ (String ("0 dB"), zero.getTextWithUnitFor (0.5f));

    ParameterTextToValueMapper bare (0, 2, String(), 0.0f, 6.0f);
    // Without a unit no trailing space is added.
    EXPECT_EQ (String ("3.00"), bare.getTextWithUnitFor (0.5f));

    // A value just off zero keeps its sign and decimals.
    ParameterTextToValueMapper nearZero (0, 1, String ("dB"), -0.04f, 0.96f);
    EXPECT_EQ (String ("-0.0"), nearZero.getTextFor (0.0f));
}

// Kind 1 with shape 9 maps 0.5 to 0.5 / (9 - 8 * 0.5) = 0.1, so the plain value is 0.01 + 99.99 *
// 0.1 = 10.009, shown as "10.01".
TEST (ParameterTextToValueMapper, SkewCurveWritesTheCurvedMiddle)
{
    ParameterTextToValueMapper mapper (1, 2, String(), 0.01f, 100.0f);
    const float expectedPlain = 0.01f + (100.0f - 0.01f) * mapParameterCurve (1, 0.5f, 9.0f, 0.0f);
    EXPECT_FLOAT_EQ (expectedPlain, mapper.getPlainValueFor (0.5f));
    EXPECT_EQ (String ("10.01"), mapper.getTextFor (0.5f));
    float value = 0.0f;
    ASSERT_TRUE (mapper.getValueForText (String ("10.01"), value));
    // The wider tolerance allows for the text's rounding: 10.01 instead of 10.009 leads back to
    // about 0.50003.
    EXPECT_NEAR (0.5, value, 1.0e-4);
}

// Unlike getValueForText, which holds 100 at the upper end, this call refuses numbers outside the
// range.
TEST (ParameterTextToValueMapper, PlainValueForText)
{
    ParameterTextToValueMapper mapper (0, 1, String ("dB"), -60.0f, 12.0f);
    float plain = 99.0f;
    EXPECT_TRUE (mapper.getPlainValueForText (String (" -6 DB "), plain));
    EXPECT_EQ (-6.0f, plain);
    plain = 99.0f;
    EXPECT_FALSE (mapper.getPlainValueForText (String ("100"), plain)); // not limited to the range
    EXPECT_FALSE (mapper.getPlainValueForText (String ("loud"), plain));
    EXPECT_EQ (99.0f, plain);

    ParameterTextToValueMapper labels (makeLabels ({ "Off", "On" }));
    // Labels are not looked up here, even on a labelled mapper: "On" is refused, while "1" is read
    // as a number inside the label slice's range 0..1. getValueForText treats the two texts the
    // other way round.
    EXPECT_FALSE (labels.getPlainValueForText (String ("On"), plain));
    EXPECT_TRUE (labels.getPlainValueForText (String ("1"), plain));
    EXPECT_EQ (1.0f, plain);
}

// The labels share 0..1 equally. Each slice excludes its end, which belongs to the next one,
// except the last, which includes 1.0 so that the top value still has a label.
TEST (ParameterTextToValueMapper, LabelMapperSlices)
{
    ParameterTextToValueMapper mapper (makeLabels ({ "Off", "Low", "High" }));
    EXPECT_TRUE (mapper.labelled);
    EXPECT_TRUE (mapper.unit.isEmpty());
    ASSERT_EQ (3, mapper.slices.size());
    const float step = 1.0f / 3.0f;
    EXPECT_EQ (0.0f, mapper.slices[0]->start);
    EXPECT_EQ (step, mapper.slices[0]->end);
    EXPECT_EQ (step, mapper.slices[1]->start);
    EXPECT_EQ (step + step, mapper.slices[1]->end);
    // Expected to be exactly 1, not a sum of rounded thirds, since the full value has to fall
    // inside the last slice.
    EXPECT_EQ (1.0f, mapper.slices[2]->end);
    EXPECT_TRUE (mapper.slices[2]->includesEnd);
    EXPECT_FALSE (mapper.slices[1]->includesEnd);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE (nullptr, dynamic_cast<LabeledParameterRangeSlice<float>*> (mapper.slices[i]));
        EXPECT_EQ (ParameterRange (0.0f, 1.0f), mapper.slices[i]->range);
    }

    // A matching label gives the middle of its slice: 1/6, 1/2 and 5/6. A number such as "0.5" is
    // refused because only labels count.
    const TypedCase cases[] = { { "Off", true, 1.0f / 6.0f },
                                { "low", true, 0.5f },
                                { "HIGH ", true, 5.0f / 6.0f },
                                { "Medium", false, 0.0f },
                                { "0.5", false, 0.0f } };
    for (const auto& c : cases)
        checkTyped (mapper, c);

    EXPECT_EQ (String ("High"), mapper.getTextFor (1.0f));
    EXPECT_EQ (String ("Low"), mapper.getTextFor (step));
    EXPECT_EQ (String ("Low"), mapper.getTextWithUnitFor (0.5f));
    EXPECT_EQ (String ("Off"), mapper.getSliceText (0));
}

TEST (ParameterTextToValueMapper, TwoLabels)
{
    ParameterTextToValueMapper mapper (makeLabels ({ "Off", "On" }));
    const TypedCase cases[] = { { "On", true, 0.75f },
                                { "  oN ", true, 0.75f },
                                { "ON", true, 0.75f },
                                { "Off", true, 0.25f },
                                { "1", false, 0.0f } };
    for (const auto& c : cases)
        checkTyped (mapper, c);
    // 0.5 is the shared border and belongs to the upper slice.
    EXPECT_EQ (String ("On"), mapper.getTextFor (0.5f));
    EXPECT_EQ (String ("Off"), mapper.getTextFor (0.4999f));
    EXPECT_EQ (String ("On"), mapper.getTextFor (1.0f));
}

TEST (ParameterTextToValueMapper, ValuesOutsideEverySliceGiveEmptyResults)
{
    ParameterTextToValueMapper mapper (0, 1, String ("dB"), -60.0f, 12.0f);
    // Values on either side of 0..1, and NaN, which no slice contains either. The numeric result
    // is then 0, which can also be a genuine plain value; the empty text is the clearer sign.
    const float outside[] = { -0.1f, 1.1f, std::numeric_limits<float>::quiet_NaN() };
    for (float v : outside)
    {
        EXPECT_EQ (0.0f, mapper.getPlainValueFor (v));
        EXPECT_TRUE (mapper.getTextFor (v).isEmpty());
        EXPECT_TRUE (mapper.getTextWithUnitFor (v).isEmpty());
    }

    // The extra parentheses are needed: without them the line would declare a function instead of
    // a mapper.
    ParameterTextToValueMapper noLabels ((Array<String>()));
    EXPECT_EQ (0, noLabels.slices.size());
    EXPECT_TRUE (noLabels.getText().isEmpty());
    float value = 3.0f;
    EXPECT_FALSE (noLabels.getValueForText (String ("x"), value));
}

TEST (ParameterTextToValueMapper, CopyTakesTheDefaultAndClonesSlices)
{
    ParameterTextToValueMapper source (0, 1, String ("dB"), -60.0f, 12.0f);
    // Moves the value off its default, so that the copy shows which of the two it takes: 0.5, not
    // 0.9.
    source.setValue (0.9f);
    EXPECT_EQ (0.9f, source.value);

    ParameterTextToValueMapper copy (source);
    EXPECT_EQ (0.5f, copy.value);
    EXPECT_EQ (0.5f, copy.defaultValue);
    ASSERT_EQ (1, copy.slices.size());
    // The slices have to be equal but separate objects, so that changing one mapper's slice does
    // not alter the other.
    EXPECT_NE (source.slices[0], copy.slices[0]);
    EXPECT_TRUE (*source.slices[0] == *copy.slices[0]);
    // Compared on its own because slice equality does not look at the format.
    EXPECT_EQ (String ("%.1f"), dynamic_cast<NumericParameterRangeSlice<float>*> (copy.slices[0])->format);

    // Begins as a labelled mapper with two slices, so the assignment has to replace the mode, the
    // unit and the slice list, not just add to them.
    ParameterTextToValueMapper assigned (makeLabels ({ "A", "B" }));
    assigned = source;
    EXPECT_FALSE (assigned.labelled);
    EXPECT_EQ (String ("dB"), assigned.unit);
    EXPECT_EQ (0.5f, assigned.value);
    EXPECT_EQ (String ("-6.0 dB"), assigned.getTextWithUnitFor (0.75f));

    // Self-assignment has to keep the slice; clearing the list before cloning from it would leave
    // none.
    assigned = assigned;
    EXPECT_EQ (1, assigned.slices.size());
}

TEST (ParameterTextToValueMapper, GivenSlicesAreKeptInOrderAndReadAsNumbers)
{
    std::vector<std::unique_ptr<ParameterRangeSlice<float>>> pieces;
    pieces.push_back (std::make_unique<LabeledParameterRangeSlice<float>> (
        0.0f, 0.25f, false, ParameterRange (-1.0f, -1.0f), String ("OFF")));
    // Null entries are skipped, so the three pieces become two slices.
    pieces.push_back (nullptr);
    pieces.push_back (std::make_unique<NumericParameterRangeSlice<float>> (
        0.25f, 1.0f, true, ParameterRange (0.0f, 300.0f), String ("ms"), String ("%.0f")));
    const ParameterTextToValueMapper mapper (String ("ms"), std::move (pieces));
    EXPECT_EQ (String ("ParameterTextToValueMapper"), mapper.name);
    EXPECT_FALSE (mapper.labelled);
    ASSERT_EQ (2, mapper.slices.size());

    // The checks below run on the copy, so they also prove that cloning keeps the order, the kind
    // and the texts of the slices.
    const ParameterTextToValueMapper copy (mapper);
    ASSERT_EQ (2, copy.slices.size());
    EXPECT_NE (mapper.slices[0], copy.slices[0]);
    struct Shown
    {
        float value;
        const char* text;
    };
    // 0.25 already belongs to the numeric slice, as the label slice excludes its end. 0.625 is
    // halfway through 0.25..1, so it shows half of 300.
    for (const auto& c : { Shown { 0.0f, "OFF" }, Shown { 0.2f, "OFF" }, Shown { 0.25f, "0 ms" },
                           Shown { 0.625f, "150 ms" }, Shown { 1.0f, "300 ms" } })
        EXPECT_EQ (String (c.text), copy.getTextWithUnitFor (c.value)) << c.value;
    // Typed numbers take the same path back: 150 is half the range, giving 0.25 + 0.5 * 0.75 =
    // 0.625. "off" is refused although a slice shows that text, because this mapper is not
    // labelled.
    for (const auto& c :
         { TypedCase { "150 ms", true, 0.625f }, TypedCase { "300", true, 1.0f }, TypedCase { "off", false, 0.0f } })
        checkTyped (copy, c);
}

// Equality covers the bounds, the end flag and the range, but not the unit, format or label. Code
// that needs those to match has to compare them itself.
TEST (ParameterRangeSlice, EqualityIgnoresTexts)
{
    const ParameterRange range (-60.0f, 12.0f);
    NumericParameterRangeSlice<float> a (0.0f, 1.0f, true, range, String ("dB"), String ("%.1f"));
    NumericParameterRangeSlice<float> b (0.0f, 1.0f, true, range, String ("ms"), String ("%.2f"));
    EXPECT_TRUE (a == b);
    EXPECT_FALSE (a != b);
    LabeledParameterRangeSlice<float> on (0.5f, 1.0f, true, ParameterRange (0.0f, 1.0f), String ("On"));
    LabeledParameterRangeSlice<float> yes (0.5f, 1.0f, true, ParameterRange (0.0f, 1.0f), String ("Yes"));
    EXPECT_TRUE (on == yes);

    NumericParameterRangeSlice<float> other = a;
    other.includesEnd = false;
    EXPECT_TRUE (a != other);
    other = a;
    // Fields are compared as floats, not as bytes: NaN makes a slice unequal even where the rest
    // agrees, while -0.0 further down still equals 0.0.
    other.range.curvePoint = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (a == other);
    other = a;
    other.start = -0.0f;
    EXPECT_TRUE (a == other);
}

// The slices cover 0..10 and 20..30. A number in the gap, such as 15, is refused, while numbers
// below the lowest or above the highest range are held at 0 and 1.
TEST (GenericParameter, GapsBetweenHandBuiltSlicesAreRefused)
{
    GenericParameter<float> parameter;
    parameter.slices.add (new NumericParameterRangeSlice<float> (0.0f, 0.5f, false, ParameterRange (0.0f, 10.0f),
                                                                 String(), String ("%.0f")));
    parameter.slices.add (new NumericParameterRangeSlice<float> (0.5f, 1.0f, true, ParameterRange (20.0f, 30.0f),
                                                                 String(), String ("%.0f")));
    float value = 3.0f;
    EXPECT_FALSE (parameter.getValueForText (String ("15"), value));
    EXPECT_EQ (3.0f, value);
    // 25 is halfway through the second range, so the value is 0.5 + 0.5 * 0.5 = 0.75.
    ASSERT_TRUE (parameter.getValueForText (String ("25"), value));
    EXPECT_FLOAT_EQ (0.75f, value);
    ASSERT_TRUE (parameter.getValueForText (String ("-1"), value));
    EXPECT_EQ (0.0f, value);
    ASSERT_TRUE (parameter.getValueForText (String ("31"), value));
    EXPECT_EQ (1.0f, value);
    // The border at 0.5 reads "20", not "10", because the first slice excludes its end.
    EXPECT_EQ (String ("20"), parameter.getTextFor (0.5f));
    EXPECT_EQ (String ("5"), parameter.getTextFor (0.25f));
}
