#pragma once

#include "framework/core/Array.h"
#include "framework/program/GenericParameter.h"

#include <memory>
#include <vector>

namespace Norvex
{

// The parameter description that the editor's knobs and value fields use to show a value and to
// read a typed one: either one numeric slice over the whole range, or one labelled slice per choice.
class ParameterTextToValueMapper : public GenericParameter<float>
{
public:
    // One numeric slice 0 to 1 over minimum to maximum with the curve (shape 9 for curves 1 to 6),
    // written with the given decimals and unit.
    ParameterTextToValueMapper (int curve, int decimals, const String& unit, float minimum, float maximum);
    // One labelled slice per label, each 1/n wide; the last ends at exactly 1 and includes it.
    explicit ParameterTextToValueMapper (const Array<String>& labels);
    // The given slices in normalised order (null ones are dropped), read back as numbers with the unit;
    // for a parameter whose range mixes named and numeric pieces.
    ParameterTextToValueMapper (const String& unit, std::vector<std::unique_ptr<ParameterRangeSlice<float>>> pieces);

    ParameterTextToValueMapper (const ParameterTextToValueMapper& other) = default;
    ParameterTextToValueMapper& operator= (const ParameterTextToValueMapper& other) = default;
    ~ParameterTextToValueMapper() override = default;
};

} // namespace Norvex
