/*
 * Runs a reverb network with shimmer behind a short modulated pre-stage. Parameter changes are
 * mapped into the pending record and published whole; the audio side takes the newest record and
 * hands it to the network, pre-stages and filter sections. The audio goes through the pre-stage,
 * is copied as the dry signal, passes the network sample by sample, and is then filtered and
 * mixed. The run methods also note whether the input was stereo, which the rest and silence
 * handling rely on.
 */
#include "dsp/reverbs/SpaceReverbV1.h"

#include <algorithm>
#include <cstring>

namespace Norvex
{

using ReverbStages::setSectionFrequency;

// Values are in the parameters' own units, not control positions from 0 to 1. Dry level, wet
// level, regeneration and the shimmer have no row, so the loop in applyFixedValues does not write
// them.
const SpaceReverbV1::FixedValue SpaceReverbV1::fixedValues[numFixedValues] = {
    { EarlyReflectionsParameter, 0.075f },
    { BandwidthParameter, 0.214f },
    { Decay1Parameter, 0.938f },
    { Decay2Parameter, 0.84f },
    { Decay3Parameter, 0.88f },
    { DecayDiffusionParameter, 0.5f },
    { DampingParameter, 0.3f },
    { Diffusion1Parameter, 0.64f },
    { Diffusion2Parameter, 0.6f },
    { DefinitionParameter, 0.4f },
    { Chorus1Parameter, 0.973f },
    { Chorus2Parameter, 0.953f },
    { ModulationFactorParameter, 0.3f },
    { ModulationSpeedParameter, 0.3f },
    { OutputNodesParameter, 0.0f },
};

SpaceReverbV1::SpaceReverbV1 (const String& name)
    : RackReverbBlock<SpaceReverbV1Settings> (name, numParameters, TailSpilloverParameter, restFloor),
      preStageLeft (String ("Filtered Ping Pong Delay")), preStageRight (String ("Filtered Ping Pong Delay"))
{
    ReverbStages::setUpPreStage (preStageLeft);
    ReverbStages::setUpPreStage (preStageRight);
    ReverbStages::setUpSection (highPassLeft, VicanekFilter<double>::HighPass);
    ReverbStages::setUpSection (highPassRight, VicanekFilter<double>::HighPass);
    ReverbStages::setUpSection (lowPassLeft, VicanekFilter<double>::LowPass);
    ReverbStages::setUpSection (lowPassRight, VicanekFilter<double>::LowPass);

    // Row i declares parameter i, so the rows must keep the order of the parameter indices.
    // Defaults are control positions, not plain values: the 1.0 of "LPF Frequency" stands for the
    // top of its 4000 to 22050 range.
    struct Declaration
    {
        const char* name;
        ParameterRange range;
        float defaultValue;
    };
    const ParameterRange skewedHighPass (20.0f, 1000.0f, 1, 9.0f, 0.0f);
    const ParameterRange skewedLowPass (4000.0f, 22050.0f, 1, 9.0f, 0.0f);
    const Declaration declarations[numParameters] = {
        { "Status", { 0.0f, 1.0f }, 1.0f },
        { "Dry Level", { 0.0f, 1.0f }, 1.0f },
        { "Wet Level", { 0.0f, 2.0f }, 0.5f },
        { "Pre Delay", { 0.0f, 200.0f }, 0.1f },
        { "Early Reflections", { 0.0f, 1.0f }, 0.0f },
        { "Bandwidth", { 0.01f, 0.999f }, 1.0f },
        { "Regeneration", { 0.0f, 3.4f }, 0.344f },
        { "Decay1", { 0.0f, 1.0f }, 0.938f },
        { "Decay2", { 0.0f, 1.0f }, 0.844f },
        { "Decay3", { 0.0f, 1.0f }, 0.906f },
        { "Decay Diffusion", { 0.0f, 1.0f }, 0.406f },
        { "Damping", { 0.0f, 1.0f }, 0.688f },
        { "Diffusion1", { 0.0f, 1.0f }, 0.312f },
        { "Diffusion2", { 0.0f, 1.0f }, 0.375f },
        { "Definition", { 0.0f, 1.0f }, 0.25f },
        { "Chorus1", { 0.0f, 1.0f }, 0.219f },
        { "Chorus2", { 0.0f, 1.0f }, 0.812f },
        { "Mod. Factor", { 0.0f, 1.0f }, 0.25f },
        { "Mod. Speed", { 0.0f, 1.0f }, 0.25f },
        { "Shim. Factor", { 0.0f, 1.0f }, 0.25f },
        { "Shim. Pre Delay", { 0.0f, 2000.0f }, 0.25f },
        { "Shim. Mode", { 0.0f, 1.0f }, 0.0f },
        { "Output Nodes", { 0.0f, 1.0f }, 0.0f },
        { "HPF Frequency", skewedHighPass, 0.0f },
        { "LPF Frequency", skewedLowPass, 1.0f },
        { "Pre Modulation Rate", { 0.1f, 10.0f }, 0.0f },
        { "Pre Modulation Depth", { 0.0f, 1.0f }, 0.0f },
        { "Tail Spillover", { 0.0f, 1.0f }, 0.0f },
    };
    for (int i = 0; i < numParameters; ++i)
        addParameter (i, String (declarations[i].name), declarations[i].range, declarations[i].defaultValue);

    // Mapped and widened just as applyParameter does it, so a control at the very top compares
    // equal in applyAllButLengths and turns sustaining on. It has to be set before takeSettings
    // below, which can get there through applySettings.
    longestRegeneration = static_cast<double> (getParameterRange (RegenerationParameter).toPlainValue (1.0f));
    applyProgram();
    // Applies what has been published so far without waiting for the first block. The call belongs
    // in this constructor: in the base's, applySettings would still be pure virtual.
    takeSettings();
}

void SpaceReverbV1::applyFixedValues()
{
    for (const auto& fixed : fixedValues)
        setParameterPlainValue (fixed.parameter, fixed.value);
    commitProgram();
}

void SpaceReverbV1::applyParameter (int index, float value)
{
    // Values are mapped in single precision, then widened.
    const double plain = static_cast<double> (getParameterRange (index).toPlainValue (value));
    Settings& s = pending;
    switch (index)
    {
        // Returns before the publication below: this case stores nothing in the record itself, and
        // applyStatusSwitch publishes when it requests a clear.
        case StatusParameter: applyStatusSwitch (value); return;
        case DryLevelParameter: s.dryGain = plain; break;
        case WetLevelParameter: s.wetGain = plain; break;
        case PreDelayParameter:
            s.preDelayMs = plain;
            // Counted rather than compared by value, so applying the same milliseconds again still
            // sets the length. The count also survives publications the audio side never takes:
            // two changes between blocks leave it 2 ahead, and applySettings still sees a
            // difference.
            ++s.preDelayCount;
            break;
        case EarlyReflectionsParameter: s.earlyReflectionLevel = plain; break;
        case BandwidthParameter: s.bandwidth = plain; break;
        case RegenerationParameter: s.regeneration = plain; break;
        case Decay1Parameter: s.decay1 = plain; break;
        case Decay2Parameter: s.decay2 = plain; break;
        case Decay3Parameter: s.decay3 = plain; break;
        case DecayDiffusionParameter: s.decayDiffusion = plain; break;
        case DampingParameter: s.damping = plain; break;
        case Diffusion1Parameter: s.diffusion1 = plain; break;
        case Diffusion2Parameter: s.diffusion2 = plain; break;
        case DefinitionParameter: s.definition = plain; break;
        case Chorus1Parameter: s.chorus1 = plain; break;
        case Chorus2Parameter: s.chorus2 = plain; break;
        case ModulationFactorParameter: s.modulationFactor = plain; break;
        case ModulationSpeedParameter: s.modulationSpeed = plain; break;
        case ShimmerFactorParameter: s.shimmerLevel = plain; break;
        case ShimmerPreDelayParameter:
            s.shimmerWindowMs = plain;
            ++s.shimmerWindowCount;
            break;
        // Only the first shifter follows the mode; the second always shifts an octave up.
        case ShimmerModeParameter: s.shimmerRate = value < 0.5f ? -1.0 : -2.0; break;
        case OutputNodesParameter:
        {
            // Below 0.5 selects set 0, the rest set 1: 0.3 gives k = 0, 0.7 gives 1, and 1.0 gives
            // 2, which is brought down to 1.
            const int k = static_cast<int> (2.0 * static_cast<double> (value));
            s.outputTapSet = std::clamp (k >= 2 ? k - 1 : k, 0, 1);
            break;
        }
        case HighPassFrequencyParameter: s.highPassFrequency = plain; break;
        case LowPassFrequencyParameter: s.lowPassFrequency = plain; break;
        // The pre-stages map these with their own ranges, which are the same.
        case PreModulationRateParameter: s.preModulationRate = value; break;
        case PreModulationDepthParameter: s.preModulationDepth = value; break;
        default: return; // "Tail Spillover" is read when the reverb is switched off
    }
    publishSettings();
}

// Relies on takeSettings storing s in applied only after this returns; stored earlier, the counts
// would match and neither length would move.
void SpaceReverbV1::applySettings (const Settings& s)
{
    // Lengths move only when their own parameter was applied (or the rate changed, see
    // onSampleRateChangedFrom): applying other settings never restarts the shimmer's sweep.
    if (s.preDelayCount != applied.preDelayCount)
        network.setPreDelay (s.preDelayMs);
    if (s.shimmerWindowCount != applied.shimmerWindowCount)
        network.setShimmerWindowMs (s.shimmerWindowMs);
    applyAllButLengths (s);
}

// Hands over every value each time, changed or not, so a rate change can use it to set the network
// up again in full.
void SpaceReverbV1::applyAllButLengths (const Settings& s)
{
    Network& n = network;
    n.earlyReflectionLevel = s.earlyReflectionLevel;
    n.setBandwidth (s.bandwidth);
    n.regeneration = s.regeneration;
    n.setSustaining (s.regeneration >= longestRegeneration);
    n.setDecay1 (s.decay1);
    n.setDecay2 (s.decay2);
    n.setDecay3 (s.decay3);
    n.setDecayDiffusion (s.decayDiffusion);
    n.setDamping (s.damping);
    n.setDiffusion1 (s.diffusion1);
    n.setDiffusion2 (s.diffusion2);
    n.setDefinition (s.definition);
    n.setChorus1 (s.chorus1);
    n.setChorus2 (s.chorus2);
    n.setModulationDepth (s.modulationFactor);
    n.setModulationSpeed (s.modulationSpeed);
    n.shimmerLevel = s.shimmerLevel;
    n.setShimmerRate (s.shimmerRate);
    n.outputTapSet = s.outputTapSet;

    for (auto* stage : { &preStageLeft, &preStageRight })
    {
        stage->setParameter (PreStage::ModulationRateParameter, s.preModulationRate);
        stage->setParameter (PreStage::ModulationDepthParameter, s.preModulationDepth);
    }
    setSectionFrequency (highPassLeft, s.highPassFrequency);
    setSectionFrequency (highPassRight, s.highPassFrequency);
    setSectionFrequency (lowPassLeft, s.lowPassFrequency);
    setSectionFrequency (lowPassRight, s.lowPassFrequency);
}

// Runs on a requested clear, before the new settings are applied, and on a reset. Both sides are
// cleared whatever the last layout was, as the right pre-stage may hold signal from earlier stereo
// blocks.
void SpaceReverbV1::clearRunningState()
{
    network.reset();
    preStageLeft.reset();
    preStageRight.reset();
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        section->reset();
    dryBuffers.clear();
}

// The right pre-stage runs only with stereo input. After a change to mono input nothing moves its
// old samples out, and counting them could keep the reverb from ever resting. isStillAtRest comes
// first, so the lines are not checked when it says no.
bool SpaceReverbV1::isAtRest() const
{
    return isStillAtRest() && network.holdsNothingAbove (restFloor) && preStageLeft.linesHoldNothingAbove (restFloor)
           && (! lastRanStereoInput || preStageRight.linesHoldNothingAbove (restFloor));
}

// Stands in for the processing that did not run: the same parts move on, the right pre-stage again
// only after stereo input.
void SpaceReverbV1::onSilenceSkipped (int numSamples)
{
    preStageLeft.skipSilence (numSamples);
    if (lastRanStereoInput)
        preStageRight.skipSilence (numSamples);
    network.moveOnOverSilence (numSamples);
}

void SpaceReverbV1::onSampleRateChangedFrom (float, float newRate)
{
    quiet.restart();
    network.setSampleRate (newRate);
    preStageLeft.setSampleRate (newRate);
    preStageRight.setSampleRate (newRate);
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        section->setSampleRate (newRate);
    // The network takes the settings in use again at the new rate, lengths from their milliseconds
    // and coefficients as given, as a reverb built at that rate does: nothing rounded or converted
    // at the rate before stays behind.
    network.setPreDelay (applied.preDelayMs);
    // Both lengths are set directly: applySettings would find the counts unchanged and skip them.
    network.setShimmerWindowMs (applied.shimmerWindowMs);
    applyAllButLengths (applied);
    // Comes last, so a waiting publication is applied over settings already renewed at the new
    // rate.
    takeSettings();
}

void SpaceReverbV1::onBlockSizeChanged (int newSize)
{
    // A size of 0 is kept from the pre-stages but still reaches the dry buffers, whose capacity
    // sets the length of the pieces a block is cut into.
    if (newSize > 0)
    {
        preStageLeft.setBlockSize (newSize);
        preStageRight.setBlockSize (newSize);
    }
    prepareDryBuffers (newSize);
    takeSettings();
}

void SpaceReverbV1::onReset()
{
    // Taken first, so a clear already requested is used up here and not at the next block.
    // takeSettings clears only when the clear count moved, hence the unconditional clear after it.
    takeSettings();
    quiet.restart();
    clearRunningState();
}

void SpaceReverbV1::runMono (const double* input, double* output, int n)
{
    lastRanStereoInput = false;
    preStageLeft.processDoubleLayout0 (input, output, n);
    // The dry signal is the pre-stage's output, not the raw input, so it carries the same short
    // delay as the wet one. It needs a copy because the loop overwrites output. The base class
    // cuts longer blocks to this buffer's capacity; a larger n would overrun it.
    double* dry = dryBuffers.getChannel (0);
    std::memcpy (dry, output, sizeof (double) * static_cast<size_t> (n));
    const double level = network.earlyReflectionLevel;
    for (int i = 0; i < n; ++i)
    {
        const double x = output[i];
        const double early = network.processEarlyLeft (x);
        network.processEarlyRight (x); // fed as in stereo, not heard
        // Mono gives the network 0 on the right, where runMonoToStereo gives it the same sample on
        // both sides.
        network.processSample (x, 0.0);
        output[i] = early * level + network.getLeftOutput();
    }
    // The filters and the wet gain act on the early reflections and the tank together; the dry
    // copy only takes its own gain.
    ReverbStages::filterAndMix (output, dry, highPassLeft, lowPassLeft, applied.wetGain, applied.dryGain, n);
}

void SpaceReverbV1::runMonoToStereo (const double* input, double* left, double* right, int n)
{
    lastRanStereoInput = false;
    preStageLeft.processDoubleLayout0 (input, left, n);
    double* dry = dryBuffers.getChannel (0);
    std::memcpy (dry, left, sizeof (double) * static_cast<size_t> (n));
    runNetwork (false, left, right, n);
    ReverbStages::filterAndMix (left, dry, highPassLeft, lowPassLeft, applied.wetGain, applied.dryGain, n);
    // One dry copy serves both sides, but each side needs its own sections, whose state carries
    // over between blocks.
    ReverbStages::filterAndMix (right, dry, highPassRight, lowPassRight, applied.wetGain, applied.dryGain, n);
}

void SpaceReverbV1::runStereo (const double* inLeft, const double* inRight, double* left, double* right, int n)
{
    lastRanStereoInput = true;
    preStageLeft.processDoubleLayout0 (inLeft, left, n);
    preStageRight.processDoubleLayout0 (inRight, right, n);
    double* dryLeft = dryBuffers.getChannel (0);
    double* dryRight = dryBuffers.getChannel (1);
    std::memcpy (dryLeft, left, sizeof (double) * static_cast<size_t> (n));
    std::memcpy (dryRight, right, sizeof (double) * static_cast<size_t> (n));
    runNetwork (true, left, right, n);
    ReverbStages::filterAndMix (left, dryLeft, highPassLeft, lowPassLeft, applied.wetGain, applied.dryGain, n);
    ReverbStages::filterAndMix (right, dryRight, highPassRight, lowPassRight, applied.wetGain, applied.dryGain, n);
}

void SpaceReverbV1::runNetwork (bool stereoInput, double* left, double* right, int n)
{
    const double level = network.earlyReflectionLevel;
    for (int i = 0; i < n; ++i)
    {
        // Both inputs are read before anything is written, since the results replace them in the
        // same buffers. Without stereo input right[i] is not read: runMonoToStereo has put nothing
        // there yet.
        const double l = left[i], r = stereoInput ? right[i] : l;
        const double earlyLeft = network.processEarlyLeft (l);
        const double earlyRight = network.processEarlyRight (r);
        network.processSample (l, r);
        left[i] = earlyLeft * level + network.getLeftOutput();
        right[i] = earlyRight * level + network.getRightOutput();
    }
}

} // namespace Norvex
