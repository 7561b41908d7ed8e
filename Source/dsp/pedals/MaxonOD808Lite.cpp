/*
 * Wires the OD808's knobs to its processing chain. Overdrive changes the clipper gain, the
 * low-pass and the mix level together and at once, while Tone and Balance become smoother targets
 * and glide.
 */
#include "dsp/pedals/MaxonOD808Lite.h"

#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

MaxonOD808Lite::MaxonOD808Lite() : ChainedPedal<MaxonOD808Lite> ("OD808", NumParameters)
{
    clipper.setKnee (0.2);
    clipper.setLimit (0.6);
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (OverdriveParameter, "Overdrive", ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (ToneParameter, "Tone", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (BalanceParameter, "Balance", ParameterRange (0.0f, 1.0f), 0.5f);
    applyProgram();
}

void MaxonOD808Lite::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case OverdriveParameter:
        {
            // The 1 MOhm drive pot (log taper) in series with 51 kOhm, against 4.7 kOhm, bypassed by 51 pF.
            const double R = 1000000.0 * knobToPotFraction (KnobTaperLogarithmic, value) + 51000.0;
            // For pot fractions from 0 to 1 the gain runs from 51000 / 4700 = 10.9 to 1051000 /
            // 4700 = 223.6. The low-pass is set from the same R, so the two have to change
            // together.
            clipper.inputGain = R / 4700.0;
            setDriveLowPass (lowPass, R);
            // Lowers the sum from 0.825 to 0.625 as the drive rises; it follows the raw knob
            // value, not the tapered one.
            sumGain = 0.825 - 0.2 * value;
            break;
        }
        case ToneParameter: toneSmoother.setTarget (0, value); break;
        case BalanceParameter: toneSmoother.setTarget (1, value); break;
        default: break;
    }
}

} // namespace Norvex
