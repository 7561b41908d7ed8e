#pragma once

#include "framework/core/String.h"
#include "framework/program/ParametricComponent.h"

namespace Norvex
{

// One piece of a described parameter: a span [start, end) of the normalised axis (end included
// when includesEnd is set) tied to a span of plain values with its own curve, and a way of
// writing a normalised value as text.
template <typename T>
class ParameterRangeSlice
{
public:
    ParameterRangeSlice() = default;
    ParameterRangeSlice (T sliceStart, T sliceEnd, bool sliceIncludesEnd, const ParameterRange& plainRange,
                         const String& sliceText)
        : start (sliceStart), end (sliceEnd), includesEnd (sliceIncludesEnd), range (plainRange), text (sliceText)
    {
    }
    virtual ~ParameterRangeSlice() = default;

    // Spans, end inclusion and all range fields; the text is not compared (NaN never equals).
    virtual bool operator== (const ParameterRangeSlice& other) const
    {
        return start == other.start && end == other.end && includesEnd == other.includesEnd && range == other.range;
    }
    virtual bool operator!= (const ParameterRangeSlice& other) const { return ! operator== (other); }

    virtual String getText (T value) const = 0;
    virtual String getTextWithUnit (T value) const { return getText (value); }

    // True when the normalised value falls in this slice.
    bool holdsNormalised (T value) const { return (start <= value && value < end) || (value == end && includesEnd); }

    // True when the plain value falls in this slice's plain span (ends by their inclusion flags).
    bool holdsPlain (T plain) const
    {
        if (plain == range.minimum)
            return range.includesMinimum;
        if (plain == range.maximum)
            return range.includesMaximum;
        return range.minimum < plain && plain < range.maximum;
    }

    // The plain value that the normalised value maps to through the curve.
    T getPlainValue (T value) const;

    T start = 0;
    T end = 1;
    bool includesEnd = true;
    ParameterRange range;
    String text; // unit of a numeric slice, label of a labelled slice
};

// A slice written as a number (printf format "%.<decimals>f") followed by its unit.
template <typename T>
class NumericParameterRangeSlice : public ParameterRangeSlice<T>
{
public:
    NumericParameterRangeSlice() = default;
    NumericParameterRangeSlice (T sliceStart, T sliceEnd, bool sliceIncludesEnd, const ParameterRange& plainRange,
                                const String& unit, const String& numberFormat)
        : ParameterRangeSlice<T> (sliceStart, sliceEnd, sliceIncludesEnd, plainRange, unit), format (numberFormat)
    {
    }

    // The plain value in the format; exactly zero is written "0".
    String getText (T value) const override;
    // The number, a blank and the unit, blanks trimmed at both ends.
    String getTextWithUnit (T value) const override;

    String format;
};

// A slice named by a fixed label, whatever the value.
template <typename T>
class LabeledParameterRangeSlice : public ParameterRangeSlice<T>
{
public:
    using ParameterRangeSlice<T>::ParameterRangeSlice;

    String getText (T) const override { return this->text; }
};

// Blanks (U+0020 only) removed from both ends.
String trimBlanks (const String& text);

extern template class ParameterRangeSlice<float>;
extern template class NumericParameterRangeSlice<float>;
extern template class LabeledParameterRangeSlice<float>;

} // namespace Norvex
