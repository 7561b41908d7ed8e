#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/pedals/lib/AudioProcessorLite.h"
#include "dsp/pedals/lib/FilterFactorizerWrapper.h"
#include "dsp/pedals/lib/ImpedanceSimulator.h"
#include "dsp/pedals/lib/SwollenPickleCircuit.h"
#include "dsp/pedals/lib/VicanekBiquad.h"
#include "dsp/pedals/lib/WayHugeSwollenPickleMKIIToneVolumeFilter.h"

namespace NorvexLib
{
/**
    The fuzz pedal as a mono double-precision processor with nine parameters: the source impedance,
    the three-stage transistor circuit (Sustain, Clip, Crunch), the tone/volume circuit run as a
    factorised cascade (Voice, Filter, Scoop, Loudness), a fixed +2 dB presence peak at 5 kHz and a
    690 Hz cut that deepens with Crunch above mid travel. All at the host rate. Bypass copies and
    leaves the circuit standing; the stereo layouts are not processed.
*/
class WayHugeSwollenPickleMKII : public AudioProcessorLite<double>
{
public:
    using enum BlockParameters::SwollenPickle::Parameters;
    using Parameters = BlockParameters::SwollenPickle::Parameters;

    using ToneVolumeStage = FilterFactorizerWrapper<double, ParametricIIRFilter<double, 6, 4, TDFII>,
                                                    WayHugeSwollenPickleMKIIToneVolumeFilter::filterOrder>;

    WayHugeSwollenPickleMKII();

    void setSampleRate (float rate) override;
    void setParameter (int index, float value) override;
    void reset() override;

    ImpedanceSimulator<double> impedanceSimulator;
    SwollenPickleCircuit circuit;
    ToneVolumeStage toneVolumeStage;
    VicanekBiquad outputPeakSection;
    VicanekBiquad crunchCutSection;

protected:
    void processActiveMono (const double* in, double* out, int n) override;
    void processActiveMonoToStereo (const double*, double*, double*, int) override {}
    void processActiveStereo (const double*, const double*, double*, double*, int) override {}
};
} // namespace NorvexLib
