#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The whole boost as one linear fifth-order circuit; parameter 0 is the Volume knob, which only
    scales the fixed response by the output part of its 5 kOhm pot (Volume 0 is silence). */
class Fortin33CompleteCircuitFilter : public ParametricIIRFilter<double, 5, 1, TDFII>
{
public:
    Fortin33CompleteCircuitFilter();
    void updateCoefficients() override;
};

/** Fortin 33 boost: the circuit filter behind a glide of its Volume knob. */
class Fortin33 : public ChainedPedal<Fortin33>
{
public:
    using enum BlockParameters::Fortin33::Parameters;
    using Parameters = BlockParameters::Fortin33::Parameters;

    Fortin33();

    void applyParameter (int index, float value) override;

    auto stages() { return stageChain (circuitSmoother); }

    FilterParameterChangeSmoother<double, Fortin33CompleteCircuitFilter> circuitSmoother {
        std::make_unique<Fortin33CompleteCircuitFilter>()
    };
};

} // namespace Norvex
