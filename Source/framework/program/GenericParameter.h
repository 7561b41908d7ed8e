#pragma once

#include "framework/core/PointersArray.h"
#include "framework/core/String.h"
#include "framework/program/ParameterRangeSlice.h"

namespace Norvex
{

// A parameter described by range slices: turns its normalised value into a plain value or a text,
// and typed text back into a normalised value. A plain value object for the message thread.
template <typename T>
class GenericParameter
{
public:
    GenericParameter() : slices (16) {}
    // A copy takes the source's default as both its value and default, and clones its slices.
    GenericParameter (const GenericParameter& other) : slices (16) { *this = other; }
    GenericParameter& operator= (const GenericParameter& other);
    virtual ~GenericParameter() = default;

    virtual T getPlainValue() const { return getPlainValueFor (value); }
    virtual String getText() const { return getTextFor (value); }
    // The text with unit of the slice at the index for the current value; empty for a bad index.
    virtual String getSliceText (int sliceIndex) const;
    // Typed text to a plain value: true (and plainValue set) only when a slice holds the number.
    virtual bool getPlainValueForText (const String& typed, T& plainValue) const;
    // Typed text to a normalised value: a label's middle, or the number through its slice's curve;
    // numbers beyond the whole range give 0 or 1. False (output untouched) when the text is refused.
    virtual bool getValueForText (const String& typed, T& normalised) const;
    virtual String getTextWithUnit() const { return getTextWithUnitFor (value); }
    // Stored as given: no limiting, no notification.
    virtual void setValue (T newValue) { value = newValue; }
    // For values that no slice holds (outside 0 to 1, NaN): 0 and empty texts.
    virtual T getPlainValueFor (T v) const;
    virtual String getTextFor (T v) const;
    virtual String getTextWithUnitFor (T v) const;

    // The first slice, in order, that holds the normalised value; null when none does.
    const ParameterRangeSlice<T>* findSliceFor (T v) const;

    String name;
    T value = 0.5f;
    T defaultValue = 0.5f;
    String unit;
    OwnedPointersArray<ParameterRangeSlice<T>> slices;
    bool labelled = false;

private:
    // Trimmed, lower-cased, and cut before the unit when it ends with it.
    String cleanTypedText (const String& typed) const;
    // The number the cleaned text reads as; false when it is not wholly a number.
    static bool readNumber (const String& cleaned, T& number);
    const ParameterRangeSlice<T>* findSliceForPlain (T plain) const;
};

extern template class GenericParameter<float>;

} // namespace Norvex
