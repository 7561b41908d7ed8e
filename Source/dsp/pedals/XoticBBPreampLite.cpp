/*
 * Sets up the overdrive and routes its knobs: Gain rewrites the drive core's values at once, while
 * the tone and volume knobs only set targets for the smoothers.
 */
#include "dsp/pedals/XoticBBPreampLite.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

XoticBBPreampLite::XoticBBPreampLite() : ChainedPedal<XoticBBPreampLite> ("BB Preamp", NumParameters)
{
    // The curve is linear up to 0.2 * 0.6 = 0.12 on either side and tends to 0.6.
    clipper.setKnee (0.2);
    clipper.setLimit (0.6);
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (GainParameter, "Gain", ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (BassParameter, "Bass", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (TrebleParameter, "Treble", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (VolumeParameter, "Volume", ParameterRange (0.0f, 1.0f), 0.5f);
    applyProgram();
}

void XoticBBPreampLite::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case GainParameter:
        {
            // The 1 MOhm gain pot (log taper) in series with 10 kOhm, against 4.7 kOhm, bypassed by 51 pF.
            const double R = 1000000.0 * knobToPotFraction (KnobTaperLogarithmic, value) + 10000.0;
            // At a pot fraction of 0.5, R is 510 kOhm and the gain about 86.8.
            clipper.inputGain = 0.8 * R / 4700.0;
            setDriveLowPass (lowPass, R);
            // This follows the raw knob, not the taper, from 0.825 down to 0.625.
            sumGain = 0.825 - 0.2 * value;
            break;
        }
        case BassParameter: eqSmoother.setTarget (0, value); break;
        case TrebleParameter: eqSmoother.setTarget (1, value); break;
        case VolumeParameter:
            // Both networks contain the volume pot, so both targets must move together.
            postClipSmoother.setTarget (0, value);
            eqSmoother.setTarget (2, value);
            break;
        default: break;
    }
}

} // namespace Norvex
