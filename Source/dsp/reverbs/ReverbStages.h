#pragma once

#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "framework/dsp/VicanekFilter.h"

namespace Norvex
{

/** The pieces the rack's reverbs put around their networks: the short modulated pre-stage in front
    and the high-pass, low-pass and dry/wet mix behind. */
namespace ReverbStages
{
using PreStage = FilteredPingPongDelayEffect<double, DelayLine>;

/** Swing of the pre-stage's modulated read, in milliseconds. */
constexpr double preStageExcursionMs = 0.2;

/** The longest delay the pre-stage's lines hold, in milliseconds: its 2 ms and its swing with room
    to spare, so a read never reaches the end of a line. */
constexpr double preStageLongestDelayMs = 10.0;

/** A 1 ms delay heard alone, without feedback: "Delay Time" spans 1 to 2 ms and sits at 1 ms, the
    dry level is 0 and the wet level 1; its modulation sweeps 0.2 ms. */
void setUpPreStage (PreStage& stage);

/** A section of the given response at 1000 Hz, Q 0.70710677, fully filtered. */
void setUpSection (VicanekFilter<double>& section, int type);

/** Moves the section to `frequency` (single precision), designing it again only when it changed. */
void setSectionFrequency (VicanekFilter<double>& section, double frequency);

/** out = lowPass (highPass (out)) * wet + dry * dryGain over n samples. */
void filterAndMix (double* out, const double* dry, VicanekFilter<double>& highPass, VicanekFilter<double>& lowPass,
                   double wet, double dryGain, int n);
} // namespace ReverbStages

} // namespace Norvex
