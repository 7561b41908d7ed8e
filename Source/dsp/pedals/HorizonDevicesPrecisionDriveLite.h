#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/circuit/OnePoleFilters.h"
#include "dsp/pedals/ChainedPedal.h"
#include "dsp/pedals/DriveBranches.h"
#include "dsp/pedals/RationalKneeClipper.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The Precision Drive's tone (5 kOhm) and level (100 kOhm) network as one fourth-order circuit;
    parameter 0 is Tone, 1 is Level, each clamped to 0.005..0.995. Two zeros at DC. */
class HorizonDevicesPrecisionDriveToneLevelCircuit : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    HorizonDevicesPrecisionDriveToneLevelCircuit();
    void updateCoefficients() override;
};

/** The same network without its high-frequency roll-off, as the neural traces hear it. */
class HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer : public ParametricIIRFilter<double, 4, 2, TDFII>
{
public:
    HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer();
    void updateCoefficients() override;
};

/**
    Precision Drive overdrive: a switched high-pass (Attack) into a drive-controlled soft clipper and
    a low-pass, summed with the unfiltered input into a second, gentle clipper; then the tone and
    level circuit, whose knobs glide.
*/
class HorizonDevicesPrecisionDriveLite : public ChainedPedal<HorizonDevicesPrecisionDriveLite>
{
public:
    using enum BlockParameters::PrecisionDrive::Parameters;
    using Parameters = BlockParameters::PrecisionDrive::Parameters;

    /** The high-pass corners of the six Attack positions. */
    static constexpr double attackCorners[] = { 482.0, 723.0, 1592.0, 2342.0, 3388.0, 4825.0 };

    HorizonDevicesPrecisionDriveLite();

    void applyParameter (int index, float value) override;

    using DriveBranch = DryPlusFeedbackClippedBranch<HorizonDevicesPrecisionDriveLite>;

    auto stages() { return stageChain (DriveBranch { *this }, toneLevelSmoother); }

    DcBlocker<double> feedbackHighPass = DcBlocker<double>::withCorner (attackCorners[0]);
    OnePoleLowPass<double> feedbackLowPass = OnePoleLowPass<double>::withCorner (25000.0);
    double dryWeight = (double) 2.8f;
    RationalKneeClipper clipper1;
    RationalKneeClipper clipper2;
    FilterParameterChangeSmoother<double, HorizonDevicesPrecisionDriveToneLevelCircuit> toneLevelSmoother {
        std::make_unique<HorizonDevicesPrecisionDriveToneLevelCircuit>()
    };
};

} // namespace Norvex
