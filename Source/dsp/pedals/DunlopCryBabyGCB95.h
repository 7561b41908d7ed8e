#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"

#include <cstdint>

namespace Norvex
{

/** Offsets from the first and the last point of a pedal curve at which the curve gives that point's
    own value rather than an interpolated one. */
struct CurveBounds
{
    int32_t firstPointOffset;
    int32_t lastPointOffset;
};

/** The wah taper's bounds: its end values hold exactly at the end positions. */
inline constexpr CurveBounds wahTaperCurveBounds { 0, 0 };

/** The whole wah circuit as one fourth-order transfer function of the pedal position (parameter 0:
    0 heel, 1 toe); inverting, with no gain at DC. */
class DunlopCryBabyGCB95CompleteCircuitFilter : public ParametricIIRFilter<double, 4, 1, TDFII>
{
public:
    DunlopCryBabyGCB95CompleteCircuitFilter();
    void updateCoefficients() override;

    /** The pedal's pot taper: the share p of the 107.5 kOhm pot on one side of the wiper. */
    static float potShare (float position);
};

/**
    Wah pedal: the circuit filter behind a glide of the pedal position. With "Auto Bypass" on, the
    pedal switches itself off at the toe end of its travel.
*/
class DunlopCryBabyGCB95 : public ChainedPedal<DunlopCryBabyGCB95>
{
public:
    using enum BlockParameters::CryBaby::Parameters;
    using Parameters = BlockParameters::CryBaby::Parameters;

    explicit DunlopCryBabyGCB95 (const String& name);

    void applyParameter (int index, float value) override;

    auto stages() { return stageChain (smoother); }

    FilterParameterChangeSmoother<double, DunlopCryBabyGCB95CompleteCircuitFilter> smoother {
        std::make_unique<DunlopCryBabyGCB95CompleteCircuitFilter>()
    };
    float autoBypassThreshold = 0.99f;
};

} // namespace Norvex
