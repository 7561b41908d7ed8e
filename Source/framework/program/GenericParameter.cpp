/*
 * Converts between a parameter's normalised value, its plain value and its text by way of range
 * slices. Going out, a lookup picks the first slice that holds the value and lets it do the
 * conversion. Coming in, typed text is cleaned, then matched against labels or read as a number,
 * whose slice maps it back to the normalised scale.
 */
#include "framework/program/GenericParameter.h"

#include "framework/program/ParameterTaper.h"

namespace Norvex
{

template <typename T>
GenericParameter<T>& GenericParameter<T>::operator= (const GenericParameter& other)
{
    // Without this check, the clear below would empty the very slices that are about to be copied.
    if (this == &other)
        return *this;

    name = other.name;
    unit = other.unit;
    labelled = other.labelled;
    value = other.defaultValue;
    defaultValue = other.defaultValue;

    slices.clear();
    for (int i = 0; i < other.slices.size(); ++i)
    {
        // Each slice is cloned by its concrete type, since the array owns its entries; a null or a
        // slice of another type is left out.
        const ParameterRangeSlice<T>* slice = other.slices[i];
        if (auto* numeric = dynamic_cast<const NumericParameterRangeSlice<T>*> (slice))
            slices.add (new NumericParameterRangeSlice<T> (*numeric));
        else if (auto* labelledSlice = dynamic_cast<const LabeledParameterRangeSlice<T>*> (slice))
            slices.add (new LabeledParameterRangeSlice<T> (*labelledSlice));
    }
    return *this;
}

template <typename T>
const ParameterRangeSlice<T>* GenericParameter<T>::findSliceFor (T v) const
{
    for (int i = 0; i < slices.size(); ++i)
        if (slices[i] != nullptr && slices[i]->holdsNormalised (v))
            return slices[i];
    return nullptr;
}

template <typename T>
const ParameterRangeSlice<T>* GenericParameter<T>::findSliceForPlain (T plain) const
{
    for (int i = 0; i < slices.size(); ++i)
        if (slices[i] != nullptr && slices[i]->holdsPlain (plain))
            return slices[i];
    return nullptr;
}

template <typename T>
String GenericParameter<T>::getSliceText (int sliceIndex) const
{
    if (sliceIndex < 0 || sliceIndex >= slices.size() || slices[sliceIndex] == nullptr)
        return String();
    return slices[sliceIndex]->getTextWithUnit (value);
}

template <typename T>
T GenericParameter<T>::getPlainValueFor (T v) const
{
    const auto* slice = findSliceFor (v);
    return slice != nullptr ? slice->getPlainValue (v) : T (0);
}

template <typename T>
String GenericParameter<T>::getTextFor (T v) const
{
    const auto* slice = findSliceFor (v);
    return slice != nullptr ? slice->getText (v) : String();
}

template <typename T>
String GenericParameter<T>::getTextWithUnitFor (T v) const
{
    const auto* slice = findSliceFor (v);
    return slice != nullptr ? slice->getTextWithUnit (v) : String();
}

template <typename T>
String GenericParameter<T>::cleanTypedText (const String& typed) const
{
    // With the unit "dB", the text "12.5 dB" becomes "12.5 db" and then "12.5".
    String cleaned = trimBlanks (typed).toLowerCase();
    const String lowerUnit = unit.toLowerCase();
    // An empty unit is never found, so the text stays whole.
    if (cleaned.endsWith (lowerUnit))
    {
        const int64_t at = cleaned.indexOf (lowerUnit);
        if (at >= 0)
            cleaned = trimBlanks (cleaned.substring (0, at));
    }
    return cleaned;
}

template <typename T>
bool GenericParameter<T>::readNumber (const String& cleaned, T& number)
{
    const char* bytes = cleaned.toUTF8();
    if (! isNumericText (bytes))
        return false;
    number = static_cast<T> (textToFloat (bytes));
    return true;
}

template <typename T>
bool GenericParameter<T>::getValueForText (const String& typed, T& normalised) const
{
    const String cleaned = cleanTypedText (typed);

    if (labelled)
    {
        for (int i = 0; i < slices.size(); ++i)
        {
            const auto* slice = dynamic_cast<const LabeledParameterRangeSlice<T>*> (slices[i]);
            if (slice == nullptr)
                continue;
            const String label = trimBlanks (slice->getText (T (0.5))).toLowerCase();
            // The second test lets empty input choose a slice whose label is empty.
            if (label.equals (cleaned) || (label.isEmpty() && cleaned.isEmpty()))
            {
                // The middle keeps clear of the slice's borders: a slice from 0.25 to 0.5 gives
                // 0.375.
                normalised = slice->start + (slice->end - slice->start) * T (0.5);
                return true;
            }
        }
        return false;
    }

    T number = 0;
    if (! readNumber (cleaned, number) || slices.size() == 0)
        return false;

    if (const auto* slice = findSliceForPlain (number))
    {
        const ParameterRange& range = slice->range;
        T proportion;
        // The ends are settled before the taper, so a range with equal limits gives 1 or 0 without
        // dividing by zero.
        if (number >= range.maximum)
            proportion = 1;
        else if (number <= range.minimum)
            proportion = 0;
        else
            proportion = static_cast<T> (
                applyParameterTaper (range.curve, (number - range.minimum) / (range.maximum - range.minimum),
                                     range.curveShape, range.curvePoint));
        // Places the proportion within the slice's share of the scale: 0.5 in a slice from 0.5 to
        // 1 gives 0.75.
        normalised = slice->start + (slice->end - slice->start) * proportion;
        return true;
    }

    // Relies on slices in ascending plain order. With ranges 0 to 10 and 20 to 30, -5 gives 0 and
    // 40 gives 1, while 15 passes neither test.
    const auto* first = slices[0];
    const auto* last = slices[slices.size() - 1];
    if (first != nullptr && number < first->range.minimum)
    {
        normalised = 0;
        return true;
    }
    if (last != nullptr && number > last->range.maximum)
    {
        normalised = 1;
        return true;
    }
    // A number in a gap between slices (or not a number at all): refused rather than guessed.
    return false;
}

template <typename T>
bool GenericParameter<T>::getPlainValueForText (const String& typed, T& plainValue) const
{
    T number = 0;
    if (! readNumber (cleanTypedText (typed), number))
        return false;
    // No limiting here, unlike getValueForText: a number beyond the slices is refused.
    if (findSliceForPlain (number) == nullptr)
        return false;
    plainValue = number;
    return true;
}

// The member bodies are in this source file, so another value type needs its own instantiation
// here.
template class GenericParameter<float>;

} // namespace Norvex
