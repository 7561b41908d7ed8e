/*
 * Runs a two-voice tremolo with filtered feedback inside an oversampler. LabTremolo declares the
 * parameters and passes each change to its core, which declares the same set, so one index means
 * the same control in both. In the core the input is band-limited, joined by the clipped and
 * equalised last output of its voice, held for one sample and multiplied by the voice's
 * oscillator; that product is kept for the next sample's feedback and mixed with the dry signal.
 * Stereo layouts add the spread and the output swap. The outer block also counts quiet to report
 * when it is at rest.
 */
#include "dsp/effects/modulation/LabTremolo.h"

#include "dsp/effects/modulation/ModulationHelpers.h"
#include "framework/dsp/DelayLineTiming.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Norvex
{

namespace
{

using Filter = VicanekFilter<double>;

// Computed in single precision throughout.
double tempoFrequency (float position, float tempo)
{
    // A note length of 500 ms gives 1000 / 500 = 2 Hz.
    return (double) (1000.0f / Modulation::tempoDurationMs (position, tempo));
}

} // namespace

void LabTremolo::declareParameters (ProgrammableComponent& component)
{
    const ParameterRange unit (0.0f, 1.0f);
    const ParameterRange rate (0.01f, 100.0f, 1, 9.0f, 0.0f);
    const ParameterRange frequency (1.0f, 24000.0f, 1, 9.0f, 0.0f);
    const ParameterRange q (0.1f, 20.0f, 1, 9.0f, 0.0f);
    component.addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    for (const int voice : { 0, 1 })
    {
        // Voice B's parameters lie at one fixed distance from voice A's, so both voices'
        // enumerators must keep the same order. applyParameter and applyRates rely on the same
        // distance.
        const int offset = voice * (BWaveformParameter - AWaveformParameter);
        const String prefix (voice == 0 ? "A " : "B ");
        component.addParameter (AWaveformParameter + offset, prefix + "Waveform", unit, 0.9f);
        component.addParameter (APhaseParameter + offset, prefix + "Phase", unit, voice == 0 ? 0.0f : 0.5f);
        component.addParameter (ADepthParameter + offset, prefix + "Depth", unit, 0.1f);
        component.addParameter (ARateParameter + offset, prefix + "Rate", rate, 0.01f);
        component.addParameter (AFeedbackParameter + offset, prefix + "Feedback", ParameterRange (-1.0f, 1.0f), 0.5f);
        component.addParameter (ATempoParameter + offset, prefix + "Tempo", unit, 0.5f);
        component.addParameter (ALfoSmoothingParameter + offset, prefix + "LFO Smoothing",
                                ParameterRange (0.1f, 1000.0f), 1.0f);
    }
    component.addParameter (SpreadParameter, String ("Spread"), ParameterRange (0.0f, 2.0f), 0.5f);
    component.addParameter (HostSyncParameter, String ("Host Sync"), unit, 0.0f);
    component.addParameter (DryParameter, String ("Dry"), unit, 1.0f);
    component.addParameter (WetParameter, String ("Wet"), unit, 0.5f);
    component.addParameter (ClipperDriveParameter, String ("Clipper Drive"), ParameterRange (0.1f, 20.0f), 0.5f);
    component.addParameter (ClipperKneeParameter, String ("Clipper Knee"), unit, 0.75f);
    Modulation::LabFilterSections::declareParameters (component, Filter1TypeParameter, q, frequency);
    component.addParameter (SwapOutputsParameter, String ("Swap Outputs"), unit, 0.0f);
}

//==============================================================================
LabTremolo::Channel::Channel()
{
    // A restarted sine begins at its minimum.
    Modulation::setUpLfo (lfo, LFO<double>::Sine, 1.0, 0.0);
    Modulation::setUpSection (smoothing, Filter::LowPass, 22000.0f);
    bandLimit.type = ButterworthFilter::LowPass;
    bandLimit.order = 8;
    bandLimit.cutoff = 12000.0f;
    bandLimit.designSections();
}

LabTremolo::LabTremoloCore::LabTremoloCore()
    : ProgrammableSpecializedAudioProcessor<double> (String ("LabTremoloCore"), numParameters)
{
    declareParameters (*this);
    // Called here because a virtual call made from a base constructor would not reach this class's
    // applyParameter; the parameters must be declared first.
    applyProgram();
}

void LabTremolo::LabTremoloCore::applyRates()
{
    Channel* channels[] = { &a, &b };
    for (int c = 0; c < 2; ++c)
    {
        const int offset = c * (BWaveformParameter - AWaveformParameter);
        // The rate is worked out from the stored parameter position, because applyParameter leaves
        // the oscillator alone when the control that changes is not the one in use.
        const double f = hostSync ? tempoFrequency (getParameterValue (ATempoParameter + offset), tempo)
                                  : (double) getParameterRange (ARateParameter + offset)
                                        .toPlainValue (getParameterValue (ARateParameter + offset));
        Modulation::setFrequency (channels[c]->lfo, f); // a tempo of 0 has no note length: kept
    }
}

void LabTremolo::LabTremoloCore::applyParameter (int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;
    const double x = getParameterRange (index).toPlainValue (value);
    const bool isB = index >= BWaveformParameter && index <= BLfoSmoothingParameter;
    Channel& channel = isB ? b : a;
    // Folds a B index onto its A counterpart, so that one switch serves both voices; channel has
    // already picked the voice to change.
    const int voiceIndex = isB ? index - (BWaveformParameter - AWaveformParameter) : index;

    if (index >= AWaveformParameter && index <= BLfoSmoothingParameter)
    {
        switch (voiceIndex)
        {
            case AWaveformParameter: Modulation::setWaveform (channel.lfo, value); break;
            case APhaseParameter:
            {
                // Keeps the fraction of a turn: 0.25 stays 0.25, and a full 1 becomes 0, the same
                // point of the cycle.
                const double offset = x - std::trunc (x);
                if (isB)
                {
                    Modulation::shiftPhaseOffset (b.lfo, offset);
                }
                else
                {
                    // Moving A's phase restarts both oscillators together, so that they count from
                    // a common start; B's own phase shifts B alone and leaves A running.
                    a.lfo.phaseOffset = offset;
                    a.lfo.reset();
                    b.lfo.reset();
                }
                break;
            }
            case ADepthParameter:
                // With a wave between -1 and 1 scaled by depth and added to offset, the gain
                // swings from 1 - x up to 1: x = 0.5 gives depth 0.25 and offset 0.75, hence 0.5
                // to 1.
                channel.lfo.depth = (double) (float) (x / 2.0);
                channel.lfo.offset = (double) (float) (1.0 - x / 2.0);
                break;
            case ARateParameter:
                if (! hostSync)
                    Modulation::setFrequency (channel.lfo, x);
                break;
            case AFeedbackParameter: channel.feedback = x; break;
            case ATempoParameter:
                if (hostSync)
                    Modulation::setFrequency (channel.lfo, tempoFrequency (value, tempo));
                break;
            case ALfoSmoothingParameter:
                // The cutoff is held to at most half the sample rate and then to at least 1e-6, so
                // it stays above zero; the lower bound is applied last and wins.
                channel.smoothing.frequency =
                    std::max (std::min ((float) x, channel.smoothing.sampleRate / 2.0f), 1e-6f);
                channel.smoothing.computeCoefficients();
                break;
            default: break;
        }
        return;
    }

    if (index >= Filter1TypeParameter && index <= Filter3FrequencyParameter)
    {
        for (auto* c : { &a, &b })
            c->filters.applyControl (index - Filter1TypeParameter, value, x);
        return;
    }

    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case SpreadParameter: spread = x; break;
        case HostSyncParameter:
            hostSync = value >= 0.5f;
            applyRates();
            break;
        case DryParameter: dry = value; break;
        case WetParameter: wet = value; break;
        case ClipperDriveParameter: clipper.drive = x; break;
        case ClipperKneeParameter: clipper.knee = x; break;
        case SwapOutputsParameter: swapOutputs = value >= 0.5f; break;
        default: break;
    }
}

void LabTremolo::LabTremoloCore::onSampleRateChanged (float newRate)
{
    for (auto* c : { &a, &b })
    {
        c->lfo.setSampleRate (newRate);
        c->smoothing.setSampleRate (newRate);
        c->filters.setSampleRate (newRate);
        // The band limit takes its rate as a plain field, so its sections must be redesigned
        // afterwards or they would stay fitted to the old rate.
        c->bandLimit.sampleRate = newRate;
        c->bandLimit.designSections();
    }
}

void LabTremolo::LabTremoloCore::onReset()
{
    for (auto* c : { &a, &b })
    {
        c->lfo.reset();
        // Everything that holds signal, the smoothing, the one-sample delay and the output fed back
        // included: a reset leaves nothing of a damaged (non-finite) signal behind.
        c->filters.reset();
        c->smoothing.reset();
        c->bandLimit.reset();
        c->oneSample.reset();
        c->previousOutput = 0.0;
    }
}

void LabTremolo::LabTremoloCore::onSilenceSkipped (int numSamples)
{
    // ranStereo tells which path ran last. After mono, B moves its phase alone, one increment per
    // sample as processActiveDouble0 does, so that a skipped stretch leaves it where processing
    // would have.
    a.skip (numSamples);
    if (ranStereo)
        b.skip (numSamples);
    else
        for (int i = 0; i < numSamples; ++i)
            Modulation::advancePhase (b.lfo, b.lfo.increment);
}

void LabTremolo::LabTremoloCore::onTempoChanged (float)
{
    if (hostSync)
        applyRates();
}

// Steps 2 to 4: the clipped, filtered feedback plus the input, one sample late.
double LabTremolo::LabTremoloCore::feedbackInto (Channel& channel, double f)
{
    // previousOutput must still hold the last sample's product here, so callers store the new one
    // afterwards. Call this once per sample and channel: the equaliser and the one-sample delay
    // move on with every call.
    double g = channel.feedback * clipper.feedbackOf (channel.previousOutput);
    g = channel.filters.processSample (g);
    return channel.oneSample.processSample (g + f);
}

void LabTremolo::LabTremoloCore::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    ranStereo = false;
    for (int i = 0; i < numSamples; ++i)
    {
        const double f = a.bandLimit.processSampleCascade (input[i]);
        const double d = feedbackInto (a, f);
        const double y = a.getNextValue() * d;
        // The loop takes the product before the wet gain, so wet and dry change the mix without
        // changing the feedback. The dry part is f, after the band limit and ahead of the
        // one-sample delay.
        a.previousOutput = y;
        output[i] = wet * y + dry * f;
        // LFO B keeps its relation to A for later stereo blocks.
        Modulation::advancePhase (b.lfo, b.lfo.increment);
    }
}

void LabTremolo::LabTremoloCore::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    ranStereo = true;
    for (int i = 0; i < numSamples; ++i)
    {
        const double f = a.bandLimit.processSampleCascade (input[i]);
        stereoSample (f, f, left[i], right[i]); // the one band-limited input feeds both loops
    }
    swapIfAsked (left, right, numSamples);
}

void LabTremolo::LabTremoloCore::processActiveDouble3 (const double* inLeft, const double* inRight, double* left,
                                                       double* right, int numSamples)
{
    ranStereo = true;
    for (int i = 0; i < numSamples; ++i)
    {
        const double fA = a.bandLimit.processSampleCascade (inLeft[i]);
        const double fB = b.bandLimit.processSampleCascade (inRight[i]);
        stereoSample (fA, fB, left[i], right[i]);
    }
    swapIfAsked (left, right, numSamples);
}

// Both feedback paths run before the oscillators, A before B.
void LabTremolo::LabTremoloCore::stereoSample (double fA, double fB, double& left, double& right)
{
    const double dA = feedbackInto (a, fA);
    const double dB = feedbackInto (b, fB);
    const double yA = a.getNextValue() * dA;
    const double yB = b.getNextValue() * dB;
    a.previousOutput = yA;
    b.previousOutput = yB;
    const double l = wet * yA, r = wet * yB;
    // A spread of 1 returns l and r unchanged, and 0 puts their mean on both sides. With l = 1, r
    // = 0 and a spread of 2, mid is 0.5 and side 1, giving 1.5 and -0.5 before the dry signal is
    // added.
    const double mid = (l + r) / 2.0, side = (l - r) * spread / 2.0;
    left = mid + side + dry * fA;
    right = mid - side + dry * fB;
}

void LabTremolo::LabTremoloCore::swapIfAsked (double* left, double* right, int n)
{
    // Runs on the finished mix, so dry and wet change sides together and the voices' own state
    // stays put. The two buffers must not overlap, which std::swap_ranges requires.
    if (swapOutputs)
        std::swap_ranges (left, left + n, right);
}

//==============================================================================
LabTremolo::LabTremolo (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters)
{
    oversampler.designFIRFilter();
    // The core has to exist before applyProgram, since applyParameter hands each change straight
    // to it.
    core = new LabTremoloCore();
    oversampler.setProcessor (core); // the core runs at 4 x 44100 Hz from here on
    declareParameters (*this);
    applyProgram();
}

void LabTremolo::applyParameter (int index, float value)
{
    // "Status" too goes to the core: the block stays active, so a bypassed core's signal still
    // passes the oversampler.
    core->setParameter (index, value);
}

void LabTremolo::onSampleRateChanged (float newRate)
{
    oversampler.setSampleRate (newRate);
}

void LabTremolo::onBlockSizeChanged (int newSize)
{
    // A size below 1 is ignored and the oversampler keeps the size it had.
    if (newSize >= 1)
        oversampler.setBlockSize (newSize);
}

void LabTremolo::onReset()
{
    quiet.restart();
    oversampler.reset();
}

bool LabTremolo::isAtRest() const
{
    // What the loops hold is heard through the wet gain, so the limit is divided by it: a wet of
    // 0.5 allows twice the inaudible level. The 0.1 caps the allowance at ten times and keeps a
    // wet of 0 from dividing by zero.
    const double floor = QuietCount::inaudibleLevel / std::max (0.1, std::abs (core->wet));
    const auto holds = [floor] (const Channel& channel)
    { return std::abs (channel.previousOutput) > floor || ! holdsNothingAbove (channel.oneSample, floor); };
    // The loops are examined only once isStillAtRest holds; one value above the limit in either
    // voice is enough to deny rest.
    return isStillAtRest() && ! holds (core->a) && ! holds (core->b);
}

void LabTremolo::onTempoChanged (float newTempo)
{
    if (oversampler.getTempo() != newTempo)
        oversampler.setTempo (newTempo);
}

void LabTremolo::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // The oversampler runs inside the lambda handed to the quiet count along with the buffers, so
    // work moved outside the lambda would not be part of the run it follows.
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&] { oversampler.processDoubleLayout0 (input, output, numSamples); }, QuietCount::inaudibleLevel);
}

void LabTremolo::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { oversampler.processDoubleLayout2 (input, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

void LabTremolo::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                       int numSamples)
{
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { oversampler.processDoubleLayout3 (inLeft, inRight, left, right, numSamples); },
        QuietCount::inaudibleLevel);
}

} // namespace Norvex
