/*
 * Chains the filter, the tube stage, the sag compressor and the level over one block, each pass
 * working in place on the output buffer. Parameters go straight into the part they control, except
 * resonance and presence, which only set targets for the gliding filter.
 */
#include "dsp/amps/poweramp/DefaultPoweramp.h"

#include <cmath>
#include <memory>

namespace Norvex
{

namespace
{
constexpr double sagKneeDb = 64.0;

void setSagTimes (SoftKneeCompressor<double>& sag, double ms)
{
    sag.setAttack (ms);
    sag.setRelease (ms);
}
} // namespace

DefaultPoweramp::DefaultPoweramp() : powerFilter (std::make_unique<DefaultPowerFilter>())
{
    // Sag as built: ratio 1 (no reduction), a 64 dB knee around 0 dB, 44 ms times.
    sag.thresholdLinear = 1.0;
    sag.thresholdDb = 0.0;
    sag.attack.sampleRate = 44100.0f;
    sag.release.sampleRate = 44100.0f;
    setSagTimes (sag, 44.0);
    sag.envelope = 0.0;
    sag.slope = 1.0;
    sag.gain = 1.0;
    sag.kneeDb = sagKneeDb;
    sag.kneeStart = -sagKneeDb / 2.0;
    sag.kneeEnd = sagKneeDb / 2.0;
    // Agrees with the slope of 1 above: (1 - 1) / 128 is 0.
    sag.kneeFactor = 0.0;
}

void DefaultPoweramp::process (const double* in, double* out, int n)
{
    if (n < 1)
        return;

    // A sample that is infinite or not a number enters as zero; otherwise it would stay in the
    // recursive filter's state and spoil all later output.
    for (int i = 0; i < n; ++i)
        out[i] = powerFilter.processSample (std::isfinite (in[i]) ? in[i] : 0.0);

    powerStage.process (out, n);

    // The sag works on the tube stage's output before the level is applied, so the level knob does
    // not change the amount of compression.
    for (int i = 0; i < n; ++i)
        out[i] = sag.process (out[i], out[i]);

    for (int i = 0; i < n; ++i)
        out[i] *= level;
}

void DefaultPoweramp::setPowerStage (int index)
{
    powerStage.select (index);
}

int DefaultPoweramp::getPowerStage() const
{
    return powerStage.selected;
}

void DefaultPoweramp::setParameter (int index, float value)
{
    switch (index)
    {
        case ResonanceParameter:
        case PresenceParameter: powerFilter.setTarget (index, value); break;
        // Knob 0 gives -60, 0.5 gives -45, the stage's built-in value, and 1 gives -30.
        case BiasParameter: powerStage.bias = 30.0 * (double) value - 60.0; break;
        case SagParameter:
        {
            // Slope, knee factor and times all derive from the one knob and must change together.
            // At 1 the slope is 1 / 1.25 = 0.8, the knee factor 0.2 / 128 = 0.0015625 and the
            // times 300 * 0.00022 s = 66 ms.
            const double v = value;
            sag.slope = 1.0 / (0.25 * v + 1.0);
            sag.kneeFactor = (1.0 - sag.slope) / (2.0 * sagKneeDb);
            const double seconds = (100.0 * v + 200.0) * 0.00022;
            setSagTimes (sag, 1000.0 * seconds);
            break;
        }
        case LevelParameter: level = powerampLevelGain (value); break;
        default: break;
    }
}

void DefaultPoweramp::onSampleRateChanged (float newRate)
{
    powerStage.setSampleRate (newRate);
    powerFilter.setSampleRate (newRate);
    sag.setSampleRate (newRate);
}

// Clears running state only: the bias, the selected stage and the level are kept.
void DefaultPoweramp::onReset()
{
    powerStage.reset();
    // The presence glide ends with the reset: the filter starts again on its setting.
    powerFilter.resetOnTargets();
    sag.reset();
}

} // namespace Norvex
