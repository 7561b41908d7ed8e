#pragma once

#include "framework/dsp/IIRFilter.h"

namespace NorvexLib
{
// The library's circuit filters run on the framework's IIR family: an analog transfer function
// turned into a digital one by the bilinear transform whenever the rate changes (listeners told,
// memory kept), processed in transposed direct form II over fixed-size arrays. An impulse response
// shorter than one sample writes nothing.
using Norvex::DFI;
using Norvex::TDFII;
using Norvex::ZTransformBilinear;
using Norvex::ZTransformMethod;

template <typename T>
using BaseIIRFilter = Norvex::BaseIIRFilter<T>;

template <typename T, int N, template <typename, int> class S, ZTransformMethod M = ZTransformBilinear>
using IIRFilter = Norvex::IIRFilter<T, N, S, M>;

// A circuit filter of order N with P knob values, which start at the middle of their travel.
template <typename T, int N, int P, template <typename, int> class S, ZTransformMethod M = ZTransformBilinear>
class ParametricIIRFilter : public Norvex::ParametricIIRFilter<T, N, P, S, M>
{
public:
    ParametricIIRFilter()
    {
        for (auto& parameter : this->parameters)
            parameter = 0.5f;
    }
};
} // namespace NorvexLib
