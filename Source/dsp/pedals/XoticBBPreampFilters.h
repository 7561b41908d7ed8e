#pragma once

#include "framework/dsp/IIRFilter.h"

namespace Norvex
{

/** The BB Preamp's fixed input buffer: a second-order high-pass near 10 and 35 Hz, 0.990 above. */
class XoticBBPreampLinearizedInputBuffer : public IIRFilter<double, 2, DFI>
{
public:
    XoticBBPreampLinearizedInputBuffer();
};

/** The fixed output buffer: a first-order high-pass at 0.16 Hz, 0.99674 above. */
class XoticBBPreampLinearizedOutputBuffer : public IIRFilter<double, 1, DFI>
{
public:
    XoticBBPreampLinearizedOutputBuffer();
};

/** The stage after the clipper, loaded by the volume pot (parameter 0, clamped to 0.005..0.995). */
class XoticBBPreampPostClippingStage : public ParametricIIRFilter<double, 4, 1, TDFII>
{
public:
    XoticBBPreampPostClippingStage();
    void updateCoefficients() override;
};

/** The bass, treble and volume network; parameters 0, 1 and 2, each clamped to 0.005..0.995.
    Flat at about -6.5 dB with every knob at the middle. */
class XoticBBPreampEqualizationStage : public ParametricIIRFilter<double, 5, 3, TDFII>
{
public:
    XoticBBPreampEqualizationStage();
    void updateCoefficients() override;
};

/** The same network as the neural trace player's tone section. */
class XoticBBPreampEqualizationStageNeuralTracer : public ParametricIIRFilter<double, 5, 3, TDFII>
{
public:
    XoticBBPreampEqualizationStageNeuralTracer();
    void updateCoefficients() override;
};

} // namespace Norvex
