#include "framework/program/ParameterTextToValueMapper.h"

namespace Norvex
{

ParameterTextToValueMapper::ParameterTextToValueMapper (int curve, int decimals, const String& unitText, float minimum,
                                                        float maximum)
{
    name = "ParameterTextToValueMapper";
    unit = unitText;
    labelled = false;

    ParameterRange range (minimum, maximum, curve, (curve >= 1 && curve <= 6) ? 9.0f : 0.0f, 0.0f);
    const String format = String ("%.") + formatInteger (decimals, "%d") + "f";
    slices.add (new NumericParameterRangeSlice<float> (0.0f, 1.0f, true, range, unitText, format));
}

ParameterTextToValueMapper::ParameterTextToValueMapper (const Array<String>& labels)
{
    name = "ParameterTextToValueMapper";
    unit = emptyString;
    labelled = true;

    const int count = labels.size();
    if (count < 1)
        return;
    const float step = 1.0f / static_cast<float> (count);
    float start = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const bool isLast = i == count - 1;
        const float end = isLast ? 1.0f : start + step;
        slices.add (new LabeledParameterRangeSlice<float> (start, end, isLast, ParameterRange (0.0f, 1.0f), labels[i]));
        start = end;
    }
}

ParameterTextToValueMapper::ParameterTextToValueMapper (const String& unitText,
                                                        std::vector<std::unique_ptr<ParameterRangeSlice<float>>> pieces)
{
    name = "ParameterTextToValueMapper";
    unit = unitText;
    labelled = false;
    for (auto& piece : pieces)
        if (piece != nullptr)
            slices.add (piece.release());
}

} // namespace Norvex
