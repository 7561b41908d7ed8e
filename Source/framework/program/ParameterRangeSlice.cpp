/*
 * Turns a normalised value into a plain value and then into display text. getPlainValue applies
 * the slice's curve, getText formats the result, and getTextWithUnit appends the unit and trims.
 */
#include "framework/program/ParameterRangeSlice.h"

#include "framework/program/ParameterCurves.h"

#include <cstring>

namespace Norvex
{

String trimBlanks (const String& text)
{
    const char* bytes = text.toUTF8();
    const size_t size = std::strlen (bytes);
    size_t first = 0;
    size_t last = size;
    while (first < last && bytes[first] == ' ')
        ++first;
    // Stopping at first keeps an all-blank text from being cut twice; it yields length 0.
    while (last > first && bytes[last - 1] == ' ')
        --last;
    if (first == 0 && last == size)
        return text;
    // Blanks are single bytes, so cutting at them keeps the UTF-8 whole.
    return String (bytes + first, last - first);
}

template <typename T>
T ParameterRangeSlice<T>::getPlainValue (T value) const
{
    // Needs end to differ from start. For a slice from 0.5 to 1, value 0.75 gives 0.5, which a
    // linear range of 0 to 10 turns into 5.
    const T proportion = (value - start) / (end - start);
    const T curved = static_cast<T> (
        mapParameterCurve (range.curve, static_cast<float> (proportion), range.curveShape, range.curvePoint));
    return static_cast<T> (range.minimum) + static_cast<T> (range.maximum - range.minimum) * curved;
}

template <typename T>
String NumericParameterRangeSlice<T>::getText (T value) const
{
    return formatDouble (format.toUTF8(), static_cast<double> (this->getPlainValue (value)));
}

template <typename T>
String NumericParameterRangeSlice<T>::getTextWithUnit (T value) const
{
    // An empty (or null) unit leaves the number alone.
    if (this->text.isEmpty())
        return trimBlanks (getText (value));
    return trimBlanks (getText (value) + " " + this->text);
}

template class ParameterRangeSlice<float>;
template class NumericParameterRangeSlice<float>;
template class LabeledParameterRangeSlice<float>;

} // namespace Norvex
