#pragma once

#include "dsp/effects/NoiseGate.h"
#include "dsp/effects/PeakMeters.h"
#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "dsp/reverbs/MultiReverb.h"
#include "framework/dsp/DelayLine.h"

namespace Norvex
{
class AudioRig;
}

// This product's voicing of blocks that are built generic: narrower or reshaped ranges, starting
// values and fixed internal coefficients. Each tuned block ends with a commit, so the tuned values
// are its saved state and it reports no modification. Runs once on the constructing thread.
namespace ProcessorTuning
{
// The main look-and-feel becomes the toolkit's default with the theme of the global settings, then
// every block below is tuned and both input-level scaling factors are set to one half.
void tune (Norvex::AudioRig& rig);

// Threshold -90..0 dB at its lowest, attack 0.01..50 ms at 5 ms, decay 1..200 ms at 10 ms.
void tuneNoiseGate (Norvex::NoiseGate& gate);
// 0.2 ms of modulation at the block's rate, delay 1..2000 ms, skewed filter ranges, modulation type 0.1.
void tunePingPongDelay (Norvex::FilteredPingPongDelayEffect<double, Norvex::DelayLine>& delay);
// Filter ranges (linear before the amplifier, skewed after it) and the plate's and hall's voicing.
void tuneMultiReverb (Norvex::MultiReverb& reverb, bool afterAmplifier);
// Meters fall over 200 ms at their current rate.
void tunePeakDetector (Norvex::PeakDetector<float>& detector);

// The modulation span of a ping-pong delay: ceil (rate * 0.2 / 1000) samples, 0 when that is not a
// positive count below 2^31.
int modulationSpanSamples (double sampleRate);
} // namespace ProcessorTuning
