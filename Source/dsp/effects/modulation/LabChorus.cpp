/*
 * Runs a chorus of two feedback voices, A and B, behind an input gain and a filter chain per side.
 * Each filtered sample feeds the voices, whose output is scaled by the wet level and a tremolo of
 * their own and then joined with the filtered dry signal. Rates come either from the "Rate"
 * parameters or from note lengths at the current tempo, and the tremolos follow at ten times the
 * voice rate. Line lengths are held in samples with a matching length in milliseconds, which is
 * what a sample rate change scales. Room for the longest excursion is reserved ahead, so parameter
 * changes needn't allocate.
 */
#include "dsp/effects/modulation/LabChorus.h"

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

// A voice's excursion in samples: ceil (rate * ms / 1000) + 1, the product in single precision.
int excursionSamples (float rate, float ms)
{
    // 10 ms at 44.1 kHz gives 441, so the result is 442; 0.1 ms gives 4.41, rounded up to 5, so 6.
    const float product = std::ceil (rate * ms / 1000.0f);
    // Written as a negation so that NaN is caught too. Values from 2^31 up don't fit an int, and
    // converting them would be undefined.
    if (! (product >= 0.0f) || product >= 2147483648.0f)
        return 1;
    return (int) product + 1;
}

// A note of 500 ms gives 2 Hz. The result may be infinite or NaN for an unusable tempo;
// setVoiceFrequency rejects those.
double tempoFrequency (float position, float tempo)
{
    return 1000.0 / (double) Modulation::tempoDurationMs (position, tempo);
}

} // namespace

LabChorus::LabChorus (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters, 2, 2)
{
    Modulation::setUpLfo (tremoloA.lfo, LFO<double>::Sine, 1.0, 0.0);
    // Half a cycle from tremolo A, so one voice swells while the other fades.
    Modulation::setUpLfo (tremoloB.lfo, LFO<double>::Sine, 1.0, 0.5);
    Modulation::setUpSection (tremoloA.smoothing, Filter::LowPass, 22000.0f);
    Modulation::setUpSection (tremoloB.smoothing, Filter::LowPass, 22000.0f);
    // The millisecond lengths must match the lines from the start, because onSampleRateChanged
    // derives the new sample counts from them.
    excursionMsA = excursionMsB = voiceA.delay.initialDelayMs;
    reserveVoiceLines();

    const ParameterRange unit (0.0f, 1.0f);
    const ParameterRange levelDb (-18.0f, 18.0f);
    const ParameterRange excursion (0.1f, (float) longestExcursionMs);
    const ParameterRange rate (0.01f, 100.0f, 1, 9.0f, 0.0f);
    const ParameterRange feedback (-1.0f, 1.0f);
    const ParameterRange frequency (1.0f, 24000.0f, 1, 9.0f, 0.0f);
    const ParameterRange q (0.1f, 20.0f, 1, 9.0f, 0.0f);

    addParameter (StatusParameter, String ("Status"), unit, 1.0f);
    addParameter (InputLevelParameter, String ("Input Level"), levelDb, 0.5f);
    addParameter (OutputLevelParameter, String ("Output Level"), levelDb, 0.5f);
    for (const char voice : { 'A', 'B' })
    {
        // B's parameters repeat A's in the same order, so one constant distance leads from each A
        // index to its B twin. Both this loop and applyParameter depend on that order.
        const int offset = voice == 'A' ? 0 : BWaveformParameter - AWaveformParameter;
        const String prefix (voice == 'A' ? "A " : "B ");
        addParameter (AWaveformParameter + offset, prefix + "Waveform", unit, 0.9f);
        addParameter (AExcursionParameter + offset, prefix + "Excursion", excursion, 0.25f);
        addParameter (APhaseParameter + offset, prefix + "Phase", unit, voice == 'A' ? 0.0f : 0.5f);
        addParameter (ADepthParameter + offset, prefix + "Depth", unit, 0.1f);
        addParameter (ARateParameter + offset, prefix + "Rate", rate, 0.01f);
        // The middle of -1..1, so the voices start without feedback.
        addParameter (AFeedbackParameter + offset, prefix + "Feedback", feedback, 0.5f);
        addParameter (ATempoParameter + offset, prefix + "Tempo", unit, 0.5f);
        addParameter (ATremoloParameter + offset, prefix + "Tremolo", unit, 0.0f);
        // The high-pass starts at the bottom of its range and the low-pass at the top, which
        // leaves the feedback nearly unfiltered.
        addParameter (AFeedbackHighPassParameter + offset, prefix + "Feedback HPF Frequency", frequency, 0.0f);
        addParameter (AFeedbackLowPassParameter + offset, prefix + "Feedback LPF Frequency", frequency, 1.0f);
    }
    addParameter (SpreadParameter, String ("Spread"), ParameterRange (0.0f, 2.0f), 0.5f);
    addParameter (BpmSyncParameter, String ("BPM Sync"), unit, 0.0f);
    addParameter (DryParameter, String ("Dry"), unit, 1.0f);
    addParameter (WetParameter, String ("Wet"), unit, 0.5f);
    // The filter parameters start at Filter1TypeParameter; applyParameter subtracts that index
    // again to get the control number.
    Modulation::LabFilterSections::declareParameters (*this, Filter1TypeParameter, q, frequency);
    applyProgram();
}

//==============================================================================
void LabChorus::reserveVoiceLines()
{
    // Room for the longest excursion (plus the interpolation's extra sample) before any parameter
    // can ask for it on the audio thread.
    const int longest = excursionSamples (sampleRate, (float) longestExcursionMs) + 1;
    // Also covers a line that is already longer than the longest excursion, so the reservation
    // never asks for less than what is in use.
    for (auto* voice : { &voiceA, &voiceB })
        voice->delay.ensureCapacity (std::max (longest, voice->delay.initialDelay + 1));
}

void LabChorus::setExcursion (PitchModulatorWithFeedback<double>& voice, double& lengthMs, int samples)
{
    auto& line = voice.delay;
    // An unchanged length leaves the line alone, so its content plays on.
    if (samples != line.initialDelay)
    {
        line.ensureCapacity (samples + 1); // already reserved: allocates only past the longest excursion
        line.setDelay (samples);
        line.initialDelay = samples;
    }
    // Worked back from the whole sample count, not taken from the parameter: 442 samples at 44.1
    // kHz are stored as about 10.02 ms.
    lengthMs = (double) samples / (double) sampleRate * 1000.0;
}

void LabChorus::setVoiceFrequency (PitchModulatorWithFeedback<double>& voice, LFO<double>& tremolo, double frequency)
{
    if (! (frequency > 0.0) || ! std::isfinite (frequency))
        return; // a tempo of 0 has no note length: keep the running rate
    voice.lfo.frequency = frequency;
    // Setting the same rate again makes the LFO take up its new frequency.
    voice.lfo.setSampleRate (voice.lfo.sampleRate);
    // A voice at 0.5 Hz gets a tremolo at 5 Hz.
    tremolo.frequency = 10.0 * frequency;
    tremolo.setSampleRate (tremolo.sampleRate);
}

// Reads the stored parameter values again, because a change to "Rate" while synced, or to "Tempo"
// while free, was not applied when it came in.
void LabChorus::applyRates()
{
    if (bpmSync)
    {
        setVoiceFrequency (voiceA, tremoloA.lfo, tempoFrequency (getParameterValue (ATempoParameter), tempo));
        setVoiceFrequency (voiceB, tremoloB.lfo, tempoFrequency (getParameterValue (BTempoParameter), tempo));
    }
    else
    {
        setVoiceFrequency (voiceA, tremoloA.lfo, mapped (ARateParameter, getParameterValue (ARateParameter)));
        setVoiceFrequency (voiceB, tremoloB.lfo, mapped (BRateParameter, getParameterValue (BRateParameter)));
    }
}

// Brings both voices back to their starting phases together, at the price of emptying their lines.
void LabChorus::restartVoices()
{
    for (auto* voice : { &voiceA, &voiceB })
    {
        voice->lfo.reset();
        voice->delay.reset();
        voice->reset();
    }
}

void LabChorus::applyParameter (int index, float value)
{
    const double x = index >= 0 && index < numParameters ? mapped (index, value) : 0.0;
    // Relies on B's parameters forming one unbroken run from waveform to feedback low-pass.
    const bool isB = index >= BWaveformParameter && index <= BFeedbackLowPassParameter;
    auto& voice = isB ? voiceB : voiceA;
    auto& tremolo = isB ? tremoloB.lfo : tremoloA.lfo;
    // Moves a B index onto its A twin, so the switch below needs one case per control; voice and
    // tremolo already point to the right side.
    const int voiceIndex = isB ? index - (BWaveformParameter - AWaveformParameter) : index;

    if (index >= AWaveformParameter && index <= BFeedbackLowPassParameter)
    {
        switch (voiceIndex)
        {
            case AWaveformParameter: Modulation::setWaveform (voice.lfo, value); return;
            case AExcursionParameter:
                setExcursion (voice, isB ? excursionMsB : excursionMsA, excursionSamples (sampleRate, (float) x));
                return;
            case APhaseParameter:
            {
                // Keeps the fraction only: a phase of 1 is a full turn and becomes 0.
                const double offset = x - std::trunc (x);
                if (isB)
                {
                    // B's phase shifts on its own, without touching the delay lines.
                    Modulation::shiftPhaseOffset (voiceB.lfo, offset);
                }
                else
                {
                    // A is the reference for the pair, so a new phase here restarts both voices
                    // from their offsets.
                    voiceA.lfo.phaseOffset = offset;
                    restartVoices();
                }
                return;
            }
            // Half as swing and half as centre keeps the modulation from going below zero: a depth
            // of 0.1 swings between 0 and 0.1.
            case ADepthParameter: voice.lfo.depth = voice.lfo.offset = x / 2.0; return;
            case ARateParameter:
                // While synced the value is only stored; applyRates picks it up when sync goes
                // off.
                if (! bpmSync)
                    setVoiceFrequency (voice, tremolo, x);
                return;
            case ATempoParameter:
                if (bpmSync)
                    setVoiceFrequency (voice, tremolo, tempoFrequency (value, tempo));
                return;
            // Bounds the feedback gain at 1 in either polarity.
            case AFeedbackParameter: voice.feedback = std::clamp (x, -1.0, 1.0); return;
            case ATremoloParameter:
                // Swings between 1 - value and 1, so the tremolo only ever lowers the level: 0.4
                // gives 0.6 to 1.
                tremolo.depth = value / 2.0;
                tremolo.offset = 1.0 - value / 2.0;
                return;
            case AFeedbackHighPassParameter:
                // The new frequency has no effect until the coefficients are computed from it.
                voice.feedbackHighPass.frequency = (float) x;
                voice.feedbackHighPass.computeCoefficients();
                return;
            case AFeedbackLowPassParameter:
                voice.feedbackLowPass.frequency = (float) x;
                voice.feedbackLowPass.computeCoefficients();
                return;
            default: return;
        }
    }

    if (index >= Filter1TypeParameter && index < numParameters)
    {
        // Both sides get the same settings, so the stereo image stays put; only their signal
        // histories differ.
        for (auto* sections : { &filtersLeft, &filtersRight })
            sections->applyControl (index - Filter1TypeParameter, value, x);
        return;
    }

    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        // Decibels to a factor: 0 dB gives 1, and the limits of -18 and 18 dB give about 0.126 and
        // 7.94.
        case InputLevelParameter: inputGain = std::pow (10.0, x / 20.0); break;
        case OutputLevelParameter: outputGain = std::pow (10.0, x / 20.0); break;
        case SpreadParameter: spread = x; break;
        case BpmSyncParameter:
            // Must be set first, since applyRates chooses the source of the rates by it.
            bpmSync = value >= 0.5f;
            applyRates();
            break;
        case DryParameter: dry = value; break;
        case WetParameter: wet = value; break;
        default: break;
    }
}

//==============================================================================
void LabChorus::onSampleRateChanged (float newRate)
{
    PitchModulatorWithFeedback<double>* voices[] = { &voiceA, &voiceB };
    double* lengths[] = { &excursionMsA, &excursionMsB };
    for (int i = 0; i < 2; ++i)
    {
        auto& voice = *voices[i];
        voice.lfo.setSampleRate (newRate);
        // At an unchanged rate the line keeps its length, so the rounding up below can't lengthen
        // it again and again.
        if (voice.delay.sampleRate != newRate)
        {
            voice.delay.sampleRate = newRate;
            // No extra sample is added, as the stored length already includes it: 442 samples at
            // 44.1 kHz become 481.09 at 48 kHz, rounded up to 482.
            const float samples = std::ceil ((float) (*lengths[i] * newRate / 1000.0));
            // NaN, negative and oversized results fall back to 0 instead of an undefined
            // conversion.
            const int delay = samples >= 0.0f && samples < 2147483648.0f ? (int) samples : 0;
            voice.delay.ensureCapacity (delay + 1);
            setExcursion (voice, *lengths[i], delay);
        }
        voice.setSampleRate (newRate);
    }
    // The longest excursion takes more samples at a higher rate, so the reservation is renewed.
    reserveVoiceLines();
    for (auto* lfo : { &tremoloA.lfo, &tremoloB.lfo })
        lfo->setSampleRate (newRate);
    for (auto* section : { &tremoloA.smoothing, &tremoloB.smoothing })
        section->setSampleRate (newRate);
    for (auto* sections : { &filtersLeft, &filtersRight })
        sections->setSampleRate (newRate);
}

void LabChorus::onReset()
{
    quiet.restart();
    // All four LFOs restart together, which restores the phase distances between the voices and
    // between the tremolos.
    for (auto* lfo : { &voiceA.lfo, &voiceB.lfo, &tremoloA.lfo, &tremoloB.lfo })
        lfo->reset();
    for (auto* voice : { &voiceA, &voiceB })
    {
        voice->delay.reset();
        voice->reset();
    }
    // The tremolo smoothing too: a reset leaves nothing of a damaged (non-finite) signal behind.
    for (auto* sections : { &filtersLeft, &filtersRight })
        sections->reset();
    for (auto* section : { &tremoloA.smoothing, &tremoloB.smoothing })
        section->reset();
}

void LabChorus::onTempoChanged (float)
{
    // Free-running rates don't depend on the tempo.
    if (bpmSync)
        applyRates();
}

//==============================================================================
double LabChorus::equalise (bool right, double x)
{
    // Each side has its own filter memory. The layouts with one input use the left chain only.
    const double in = inputGain * x;
    return right ? filtersRight.processSample (in) : filtersLeft.processSample (in);
}

double LabChorus::wetA (double p)
{
    // Advances the tremolo by one sample, so this has to run exactly once per sample or its rate
    // changes.
    const double t = tremoloA.getNextValue();
    return voiceA.processSample (p) * voiceGain * wet * t;
}

double LabChorus::wetB (double p)
{
    const double t = tremoloB.getNextValue();
    return voiceB.processSample (p) * voiceGain * wet * t;
}

void LabChorus::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const double p = equalise (false, input[i]);
                // Both voices hear the same filtered sample and are simply added; "Spread" plays
                // no part in mono.
                const double a = wetA (p);
                const double b = wetB (p);
                output[i] = (dry * p + a + b) * outputGain;
            }
        },
        QuietCount::inaudibleLevel);
}

void LabChorus::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // One filtered signal serves both voices and both dry sides, so the stereo width
                // comes from the voices alone.
                const double p = equalise (false, input[i]);
                const double a = wetA (p);
                spreadVoices (a, wetB (p), p, p, left[i], right[i]);
            }
        },
        QuietCount::inaudibleLevel);
}

void LabChorus::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                      int numSamples)
{
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Voice A hears the left channel and voice B the right; they meet only in
                // spreadVoices.
                const double pLeft = equalise (false, inLeft[i]);
                const double pRight = equalise (true, inRight[i]);
                const double a = wetA (pLeft);
                spreadVoices (a, wetB (pRight), pLeft, pRight, left[i], right[i]);
            }
        },
        QuietCount::inaudibleLevel);
}

bool LabChorus::isAtRest() const
{
    // What a line holds is heard through the wet level, so at 0.5 it may be twice the inaudible
    // level. Levels under 0.1 count as 0.1, which limits how loud leftovers can get if "Wet" is
    // raised later to ten times that level.
    const double floor = QuietCount::inaudibleLevel / std::max (0.1, std::abs (wet));
    return isStillAtRest() && holdsNothingAbove (voiceA.delay, floor) && holdsNothingAbove (voiceB.delay, floor)
           && std::abs (voiceA.lastOutput) <= floor && std::abs (voiceB.lastOutput) <= floor;
}

// Every layout runs both voices and both tremolos at every sample.
void LabChorus::onSilenceSkipped (int numSamples)
{
    voiceA.lfo.skip (numSamples);
    voiceB.lfo.skip (numSamples);
    // Stepped sample by sample, because the tremolo's smoothing filter has a memory that a jump in
    // phase would leave behind.
    for (int i = 0; i < numSamples; ++i)
    {
        tremoloA.getNextValue();
        tremoloB.getNextValue();
    }
}

void LabChorus::spreadVoices (double a, double b, double dryLeft, double dryRight, double& left, double& right) const
{
    // Scales the difference of the voices. At a spread of 1 the left side gets exactly a and the
    // right b, at 0 both get their average, and at 2 the left gets 1.5 a - 0.5 b. The dry signal
    // is added afterwards and keeps its own width.
    const double mid = (a + b) / 2.0;
    const double side = (a - b) * spread / 2.0;
    left = (mid + side + dry * dryLeft) * outputGain;
    right = (mid - side + dry * dryRight) * outputGain;
}

} // namespace Norvex
