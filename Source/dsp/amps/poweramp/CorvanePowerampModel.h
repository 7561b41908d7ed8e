#pragma once

#include "common/core/BlockParameters.h"
#include "framework/dsp/AudioProcessor.h"

namespace Norvex
{

/**
    The power-amplifier model of the amplifier core: one channel of volts in and
    out, a selectable power-tube stage and its five parameters (resonance, presence,
    bias, sag, level). Out-of-range indices are ignored; nothing reports errors.
*/
class CorvanePowerampModel : public AudioComponent
{
public:
    using enum BlockParameters::Poweramp::Parameters;
    using Parameters = BlockParameters::Poweramp::Parameters;

    ~CorvanePowerampModel() override = default;

    /** In and out may be the same buffer; n < 1 does nothing. */
    virtual void process (const double* in, double* out, int n) = 0;

    /** Selects the power stage by index (0 EL34, 1 6L6, 2 KT88, 3 KT77, 4 EL84);
        an index without a stage leaves the selection unchanged. */
    virtual void setPowerStage (int index) = 0;
    virtual int getPowerStage() const = 0;

    virtual void setParameter (int index, float value) = 0;

    /** A control is still gliding towards its setting: processing moves it on, whatever the input. */
    virtual bool isGliding() const { return false; }
};

/** A power-amp section that only filters and sets the level (used behind neural traces). */
class CorvanePowerampFilterOnlyModel : public AudioComponent
{
public:
    // The trace player's power-amp knobs, in the order it sends them.
    enum Parameters
    {
        ResonanceParameter = 0,
        PresenceParameter,
        LevelParameter,
        NumParameters
    };

    ~CorvanePowerampFilterOnlyModel() override = default;

    virtual void process (const double* in, double* out, int n) = 0;
    virtual void setParameter (int index, float value) = 0;
};

} // namespace Norvex
