#pragma once

#include "framework/dsp/PolyphaseIIR2XResampler.h"

namespace Norvex
{
// Half-band stages of the tracer chain's 8x oversampler, stage 0 (2x) first: transition bandwidth,
// attenuation (unused when the count is given) and all-pass sections per chain.
inline constexpr PolyphaseIIRStageSpecification tracerOversamplerStageSpecs[3] = {
    { 0.01, 0.0, 8 },
    { 0.025, 0.0, 4 },
    { 0.05, 0.0, 2 },
};
} // namespace Norvex
