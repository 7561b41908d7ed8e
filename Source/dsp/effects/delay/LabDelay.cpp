/*
 * A stereo echo with modulated reads, optional reversed playback, filtering and clipping inside
 * the feedback path, and ducking by the dry input. Each sample is handled in a fixed order: read
 * the old echo, pass it through the feedback processor, write it back with the new input, take the
 * modulated read, duck it and mix. A small bundle of references lets the mono and stereo loops
 * share that code for either side. The forward and reverse lines take their length from the same
 * per-channel delay, so every change of time, tempo or rate must resize both. Rest detection and
 * silence skipping depend on which layout ran last.
 */
#include "dsp/effects/delay/LabDelay.h"

#include "framework/dsp/DelayLineTiming.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Norvex
{

namespace
{
constexpr double delayRangeMaximumMs = 2000.0;

// Type, frequency, Q and gain are stored before the rate is set. The Q of 0.7071 gives a
// second-order low or high pass its flattest passband, and a gain of 1 leaves a peak section flat
// until its knob is applied.
void setUpSection (VicanekFilter<double>& section, int type, float frequency = 1000.0f)
{
    section.type = type;
    section.frequency = frequency;
    section.q = 0.70710677f;
    section.gain = 1.0f;
    section.setSampleRate (44100.0f);
}

// Depth and offset of 0.5 turn a wave between -1 and 1 into one between 0 and 1. The phase offset
// is in cycles, so 0.5 puts one side half a turn from the other.
void setUpLfo (LFO<double>& lfo, double phaseOffset)
{
    lfo.waveform = LFO<double>::Sine;
    lfo.frequency = 1.0;
    lfo.depth = 0.5;
    lfo.offset = 0.5;
    lfo.phaseOffset = phaseOffset;
    lfo.setSampleRate (44100.0f);
    lfo.reset();
}

void setUpFlutter (LFOWithSampleAndHold<double>& flutter)
{
    flutter.waveform = LFO<double>::Random;
    flutter.smoothing.type = VicanekFilter<double>::LowPass;
    flutter.smoothing.frequency = 1000.0f;
    flutter.setSampleRate (44100.0f);
    flutter.reset();
}

// The LFO waveforms a knob reaches: sine, square, ramp up, ramp down, triangle.
int32_t waveformForPosition (float v)
{
    // Five equal steps of the knob: 0.5 gives (int) 2.5 = 2, ramp up. At exactly 1.0 the product
    // is 5, which the clamp brings back to 4.
    const int w = (int) (5.0f * v);
    return std::clamp (w, 0, 4);
}

// Steps the phase alone, without computing a value or running the smoothing. Subtracting the whole
// part keeps the fraction, so a phase of 1.25 goes on at 0.25 and no timing is lost at the wrap.
void advancePhase (LFO<double>& lfo)
{
    lfo.phase += lfo.increment;
    if (lfo.phase >= 1.0)
        lfo.phase -= std::trunc (lfo.phase);
}
} // namespace

//==============================================================================
LabDelay::DummyFeedbackProcessor::DummyFeedbackProcessor()
    : ProgrammableSpecializedAudioProcessor<double> (String ("LabDelay Dummy Feedback Processor"), 1)
{
}

// One instance, built on the first call, is shared by every delay that has no other feedback
// processor. Its processing only copies, so the sharing mixes no signals.
LabDelay::DummyFeedbackProcessor& LabDelay::DummyFeedbackProcessor::getInstance()
{
    static DummyFeedbackProcessor instance;
    return instance;
}

void LabDelay::DummyFeedbackProcessor::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    std::copy (input, input + numSamples, output);
}

void LabDelay::DummyFeedbackProcessor::processActiveDouble2 (const double* input, double* left, double* right,
                                                             int numSamples)
{
    std::copy (input, input + numSamples, left);
    std::copy (input, input + numSamples, right);
}

void LabDelay::DummyFeedbackProcessor::processActiveDouble3 (const double* inLeft, const double* inRight, double* left,
                                                             double* right, int numSamples)
{
    std::copy (inLeft, inLeft + numSamples, left);
    std::copy (inRight, inRight + numSamples, right);
}

//==============================================================================
LabDelay::ReverseLine::ReverseLine() : ReverseDelayLine<double> (352800, 4) {}

// Tells whether a slot was written since the last restart, which lets a restart skip clearing the
// buffer. With length 8 and writeIndex 2, slot 6 has age 2 - 6 + 8 = 4 and is fresh once four
// samples are written. The slot at writeIndex itself counts as the oldest, with age 8.
bool LabDelay::ReverseLine::isFresh (int index) const
{
    int age = writeIndex - index;
    if (age <= 0)
        age += length;
    return age <= written;
}

// The write position moves forward and the read position backward, one slot each per sample, which
// is what plays the recording in reverse. Both wrap inside length, not inside the larger buffer.
// The count of written samples stops at length, so it cannot overflow.
void LabDelay::ReverseLine::write (double x)
{
    buffer[writeIndex] = x;
    writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
    readIndex = readIndex == 0 ? length - 1 : readIndex - 1;
    written += written < length ? 1 : 0;
}

// The plain forward read, used for feedback in reverse mode. Slots not yet written since the
// restart give silence instead of old content.
double LabDelay::ReverseLine::delayed() const
{
    int index = writeIndex - initialDelay;
    if (index < 0)
        index += length;
    return isFresh (index) ? buffer[index] : 0.0;
}

// The backward read. The two positions run towards each other and meet inside the window, so the
// envelope is given both of them to shape the level by where they stand.
double LabDelay::ReverseLine::reversed() const
{
    return isFresh (readIndex) ? envelope (readIndex, writeIndex) * buffer[readIndex] : 0.0;
}

// The window is twice the delay, bounded by the buffer: a delay of 1000 samples uses 2000 slots. A
// new length forgets the content by zeroing the written count, while an unchanged length keeps the
// audio running, so repeated calls with the same delay do no harm. A delay of zero still leaves a
// window of one slot.
void LabDelay::ReverseLine::setWindow (int samples)
{
    const int m = std::clamp (2 * std::max (0, samples), 1, std::max (1, buffer.size()));
    if (m != length)
    {
        length = m;
        readIndex = m - 1;
        writeIndex = 0;
        written = 0;
    }
    // Held to half the window, so that the forward read stays inside it even when the buffer cut
    // the window short.
    initialDelay = std::min (std::max (0, samples), m / 2);
    initialDelayMs = delayMsForSamples (initialDelay, sampleRate);
}

void LabDelay::ReverseLine::restart()
{
    written = 0;
    readIndex = length - 1;
    writeIndex = 0;
}

//==============================================================================
struct LabDelay::Channel
{
    // These are references, so processing through a Channel changes the delay's own members. The
    // order must match the lists in channel(): several neighbours share a type, and swapping two
    // of them would still compile.
    ChannelLine& line;
    ReverseLine& reverse;
    Clipper& clipper;
    VicanekFilter<double>&peak2, &peak1, &lowPass, &highPass;
    SmoothedLfo &pitch, &amplitude;
    LFOWithSampleAndHold<double>& flutter;

    // The unmodulated read that feeds back.
    double nominal (bool reversed) const { return reversed ? reverse.delayed() : line.delayed(); }

    // Clips, filters and modulates the line input and writes it.
    void feed (double v, bool reversed)
    {
        // The input here already contains the feedback, so an echo is clipped, filtered and
        // amplitude modulated again on each round. With a steady modulation gain of 0.8, the
        // second round would be at 0.64. Only the line in use is written.
        const double filtered = highPass.processSample (
            lowPass.processSample (peak1.processSample (peak2.processSample (clipper.process (v)))));
        const double w = filtered * amplitude.getNextValue();
        if (reversed)
            reverse.write (w);
        else
            line.write (w);
    }

    // The modulated read heard at the output.
    double tap (bool reversed, double pitchDepth, int pitchScale)
    {
        // Both modulators are stepped before the reverse branch returns, although the reversed
        // read does not use them. Their phases therefore move on at the same pace in either mode,
        // as onSilenceSkipped also assumes.
        const double mod = pitch.getNextValue() * pitchDepth * pitchScale;
        const double d = line.initialDelay - mod - flutter.getNextValue();
        if (reversed)
            return reverse.reversed();
        // Modulation can push a short delay below one sample, where the line is read at its
        // unmodulated delay instead.
        return d < 1.0 ? line.delayed() : line.tap (d);
    }
};

LabDelay::Channel LabDelay::channel (int index)
{
    if (index == 0)
        return { lines[0],    reverseLeft,  clipperLeft, peak2Left,     peak1Left,
                 lowPassLeft, highPassLeft, pitchLeft,   amplitudeLeft, flutterLeft };
    return { lines[1],     reverseRight,  clipperRight, peak2Right,     peak1Right,
             lowPassRight, highPassRight, pitchRight,   amplitudeRight, flutterRight };
}

//==============================================================================
LabDelay::LabDelay (const String& name)
    : Base (name, numParameters, 5.0f, (float) delayRangeMaximumMs),
      feedbackProcessor (DummyFeedbackProcessor::getInstance())
{
    using Filter = VicanekFilter<double>;
    for (auto* section : { &highPassLeft, &highPassRight, &sidechainHighPass })
        setUpSection (*section, Filter::HighPass);
    for (auto* section : { &lowPassLeft, &lowPassRight, &pitchLeft.smoothing, &pitchRight.smoothing })
        setUpSection (*section, Filter::LowPass);
    for (auto* section : { &peak1Left, &peak1Right, &peak2Left, &peak2Right })
        setUpSection (*section, Filter::PeakSymmetric);
    // The amplitude smoothing starts just under half of 44100 Hz, so it hardly touches the
    // modulation until its own parameter is applied.
    setUpSection (amplitudeLeft.smoothing, Filter::LowPass, 22000.0f);
    setUpSection (amplitudeRight.smoothing, Filter::LowPass, 22000.0f);

    setUpLfo (pitchLeft.lfo, 0.0);
    setUpLfo (pitchRight.lfo, 0.5);
    // A sine at phase 0.75 is at its lowest point. The LFOs are reset a second time below because
    // setUpLfo reset them before this start phase was stored.
    pitchLeft.lfo.initialPhase[LFO<double>::Sine] = 0.75;
    pitchRight.lfo.initialPhase[LFO<double>::Sine] = 0.75;
    pitchLeft.lfo.reset();
    pitchRight.lfo.reset();
    setUpLfo (amplitudeLeft.lfo, 0.0);
    setUpLfo (amplitudeRight.lfo, 0.0);
    setUpFlutter (flutterLeft);
    setUpFlutter (flutterRight);

    // This threshold also decides when the effect may rest: isAtRest turns -80 dB into the
    // amplitude 0.0001 and compares the side chain with it.
    ducker.setThreshold (-80.0);
    ducker.setAttackAndRelease (2.5, 500.0);
    ducker.setSlope (1.0);
    ducker.reset();

    // Room for the longest delay before any parameter can ask for it on the audio thread.
    reserveForLongestDelay (longestDeviationMs);
    reserveReverseLines();

    const ParameterRange frequency (1.0f, 24000.0f, 1, 9.0f, 0.0f);
    const ParameterRange gainDb (-12.0f, 12.0f);
    const ParameterRange q (0.1f, 20.0f, 1, 9.0f, 0.0f);
    const ParameterRange unit (0.0f, 1.0f);
    const ParameterRange rate (0.1f, 10.0f);
    const ParameterRange smoothing (0.1f, 1000.0f);

    this->addParameter (BpmSyncParameter, String ("BPM Sync"), unit, 1.0f); // a new lab delay follows the tempo
    this->addParameter (HighPassFrequencyParameter, String ("HPF Frequency"), frequency, 0.0f);
    this->addParameter (LowPassFrequencyParameter, String ("LPF Frequency"), frequency, 1.0f);
    this->addParameter (Peak1GainParameter, String ("Peak1 Gain"), gainDb, 0.5f);
    this->addParameter (Peak1FrequencyParameter, String ("Peak1 Frequency"), frequency, 1.0f);
    this->addParameter (Peak1QParameter, String ("Peak1 Q"), q, 1.0f);
    this->addParameter (Peak2GainParameter, String ("Peak2 Gain"), gainDb, 0.5f);
    this->addParameter (Peak2FrequencyParameter, String ("Peak2 Frequency"), frequency, 1.0f);
    this->addParameter (Peak2QParameter, String ("Peak2 Q"), q, 1.0f);
    this->addParameter (DelayTimeRightParameter, String ("Delay Time Right"),
                        this->getParameterRange (DelayTimeParameter), 0.5f);
    this->addParameter (DelayTempoRightParameter, String ("Delay Tempo Right"), unit, 0.5f);
    this->addParameter (CrossFeedbackLeftToRightParameter, String ("Cross Feedback Left to Right"), unit, 0.0f);
    this->addParameter (CrossFeedbackRightToLeftParameter, String ("Cross Feedback Right to Left"), unit, 0.0f);
    this->addParameter (PingPongModeParameter, String ("Mono to Stereo Ping Pong Mode"), unit, 0.0f);
    this->addParameter (PitchModulationWaveformParameter, String ("Pitch Modulation Waveform"), unit, 0.0f);
    this->addParameter (PitchModulationRateParameter, String ("Pitch Modulation Rate"), rate, 0.25f);
    this->addParameter (PitchModulationDepthParameter, String ("Pitch Modulation Depth"), unit, 0.25f);
    this->addParameter (PitchModulationSmoothingParameter, String ("Pitch Modulation Smoothing"), smoothing, 1.0f);
    this->addParameter (AmplitudeModulationWaveformParameter, String ("Amplitude Modulation Waveform"), unit, 0.0f);
    this->addParameter (AmplitudeModulationRateParameter, String ("Amplitude Modulation Rate"), rate, 0.25f);
    this->addParameter (AmplitudeModulationDepthParameter, String ("Amplitude Modulation Depth"), unit, 0.25f);
    this->addParameter (AmplitudeModulationSmoothingParameter, String ("Amplitude Modulation Smoothing"), smoothing,
                        1.0f);
    this->addParameter (FlutterDepthParameter, String ("Flutter Depth"), unit, 0.25f);
    this->addParameter (FlutterHoldTimeParameter, String ("Flutter S&H Time"), ParameterRange (0.0f, 1000.0f), 0.0f);
    this->addParameter (FlutterSmoothingParameter, String ("Flutter Smoothing"), ParameterRange (0.1f, 500.0f), 0.25f);
    this->addParameter (SpreadParameter, String ("Spread"), unit, 0.5f);
    this->addParameter (ClipperDriveParameter, String ("Clipper Drive"), ParameterRange (0.1f, 20.0f), 0.5f);
    this->addParameter (ClipperKneeParameter, String ("Clipper Knee"), unit, 0.75f);
    this->addParameter (DuckingFactorParameter, String ("Ducking Factor"), unit, 0.1f);
    this->addParameter (DuckingAttackParameter, String ("Ducking Attack"), ParameterRange (0.1f, 2000.0f), 0.1f);
    this->addParameter (DuckingReleaseParameter, String ("Ducking Release"), ParameterRange (0.1f, 3500.0f), 0.1f);
    this->addParameter (DuckingSidechainHighPassParameter, String ("Ducking Sidechain HPF"),
                        ParameterRange (1.0f, 10000.0f, 1, 9.0f, 0.0f), 0.0f);
    this->addParameter (ReverseModeParameter, String ("Reverse Mode"), unit, 0.0f);
    this->addParameter (ReverseFadingModeParameter, String ("Reverse Fading Mode"), ParameterRange (0.0f, 32.0f), 0.5f);
    this->addParameter (StereoDelayTimeDeviationParameter, String ("Stereo Delay Time Deviation"),
                        ParameterRange (0.0f, (float) longestDeviationMs), 0.0f);
    this->applyProgram();
}

void LabDelay::reserveReverseLines()
{
    // Takes the longer of the tempo and knob limits and adds the stereo deviation, because
    // applyChannelDelay adds that deviation to the right channel.
    const double longestMs = std::max (longestTempoDelayMs, delayRangeMaximumMs) + longestDeviationMs;
    for (auto* reverse : { &reverseLeft, &reverseRight })
    {
        const int room = 2 * std::max (1, delaySamplesForMs (longestMs, reverse->sampleRate));
        if (reverse->buffer.size() < room)
        {
            reverse->buffer.resizeAndClear (room);
            reverse->length = 0; // the next window starts afresh in the new buffer
        }
    }
    reverseLeft.setWindow (lines[0].initialDelay);
    reverseRight.setWindow (lines[1].initialDelay);
}

//==============================================================================
bool LabDelay::interceptParameter (int index, float value)
{
    // Takes over the left delay time, the left tempo position and the sync switch. It returns true
    // for a time or tempo value even when the other mode is active: the value has no effect then,
    // and applyTimes brings it in when sync is switched.
    switch (index)
    {
        case DelayTimeParameter:
            if (! tempoSync)
                applyChannelDelay (0, samplesFromFloat ((float) mapped (index, value) * sampleRate / 1000.0f));
            return true;
        case DelayTempoParameter:
            if (tempoSync)
                applyChannelDelay (0, samplesFromFloat (tempoDelayMs (value) * sampleRate / 1000.0f));
            return true;
        case BpmSyncParameter:
            // The flag must change first, since applyTimes chooses between the time and tempo
            // parameters by it.
            tempoSync = value >= 0.5f;
            applyTimes();
            return true;
        default: return false;
    }
}

void LabDelay::applyParameter (int index, float value)
{
    if (index < Base::numBaseParameters)
    {
        Base::applyParameter (index, value);
        return;
    }

    // The cases below use either this converted value or the raw position. Raw values serve the
    // switches, waveforms, cross feedback and ducking factor, and the tempo position, which
    // tempoDelayMs converts itself.
    const double plain = mapped (index, value);
    auto lfoPair = [this] (bool pitch)
    {
        return std::array<LFO<double>*, 2> { pitch ? &pitchLeft.lfo : &amplitudeLeft.lfo,
                                             pitch ? &pitchRight.lfo : &amplitudeRight.lfo };
    };
    // New settings reach the sound only through the coefficients, so they are recomputed after
    // every change.
    auto design = [] (VicanekFilter<double>& section, auto set)
    {
        set (section);
        section.computeCoefficients();
    };
    auto both = [&] (VicanekFilter<double>& left, VicanekFilter<double>& right, auto set)
    {
        design (left, set);
        design (right, set);
    };
    const auto frequency = [plain] (VicanekFilter<double>& s) { s.frequency = (float) plain; };
    const auto q = [plain] (VicanekFilter<double>& s) { s.q = (float) plain; };
    // Decibels to amplitude: 12 dB gives about 3.98, 0 dB gives 1 and -12 dB about 0.25.
    const auto gain = [plain] (VicanekFilter<double>& s) { s.gain = (float) std::pow (10.0, plain * 0.05); };

    switch (index)
    {
        case HighPassFrequencyParameter: both (highPassLeft, highPassRight, frequency); break;
        case LowPassFrequencyParameter: both (lowPassLeft, lowPassRight, frequency); break;
        case Peak1GainParameter: both (peak1Left, peak1Right, gain); break;
        case Peak1FrequencyParameter: both (peak1Left, peak1Right, frequency); break;
        case Peak1QParameter: both (peak1Left, peak1Right, q); break;
        case Peak2GainParameter: both (peak2Left, peak2Right, gain); break;
        case Peak2FrequencyParameter: both (peak2Left, peak2Right, frequency); break;
        case Peak2QParameter: both (peak2Left, peak2Right, q); break;
        case DelayTimeRightParameter:
            if (! tempoSync)
                applyChannelDelay (1, samplesFromFloat ((float) plain * sampleRate / 1000.0f));
            break;
        case DelayTempoRightParameter:
            if (tempoSync)
                applyChannelDelay (1, samplesFromFloat (tempoDelayMs (value) * sampleRate / 1000.0f));
            break;
        case CrossFeedbackLeftToRightParameter:
            crossLeftToRight = value;
            updateTailLength();
            break;
        case CrossFeedbackRightToLeftParameter:
            crossRightToLeft = value;
            updateTailLength();
            break;
        // This is the share of the right input that reaches the right side: 1 normally, 0 in ping
        // pong mode. runStereo reads it once per block.
        case PingPongModeParameter: pingPongInput = value >= 0.5f ? 0.0 : 1.0; break;
        case PitchModulationWaveformParameter:
        case AmplitudeModulationWaveformParameter:
            for (auto* lfo : lfoPair (index == PitchModulationWaveformParameter))
            {
                // Both sides are reset together, so they start the new waveform from their own
                // start phases and the pitch LFOs keep their half turn apart.
                lfo->waveform = waveformForPosition (value);
                lfo->reset();
            }
            break;
        case PitchModulationRateParameter:
        case AmplitudeModulationRateParameter:
            for (auto* lfo : lfoPair (index == PitchModulationRateParameter))
            {
                lfo->frequency = plain;
                // The rate is the one already set; setting it again works out the step per sample
                // for the new frequency.
                lfo->setSampleRate (lfo->sampleRate);
            }
            break;
        case PitchModulationDepthParameter: pitchDepth = plain; break;
        case PitchModulationSmoothingParameter: both (pitchLeft.smoothing, pitchRight.smoothing, frequency); break;
        case AmplitudeModulationDepthParameter:
            for (auto* lfo : { &amplitudeLeft.lfo, &amplitudeRight.lfo })
            {
                // Offset plus depth is 1 at every setting, so modulation only lowers the level. At
                // 0.25 the depth is 0.125 and the offset 0.875, which gives gains from 0.75 to 1
                // for a wave between -1 and 1.
                lfo->depth = plain * 0.5;
                lfo->offset = 1.0 - plain * 0.5;
            }
            break;
        case AmplitudeModulationSmoothingParameter:
            // The cutoff is kept above zero and no higher than half the section's sample rate.
            both (amplitudeLeft.smoothing, amplitudeRight.smoothing,
                  [plain] (VicanekFilter<double>& s)
                  { s.frequency = std::max (1e-6f, std::min ((float) plain, s.sampleRate * 0.5f)); });
            break;
        case FlutterSmoothingParameter: both (flutterLeft.smoothing, flutterRight.smoothing, frequency); break;
        case FlutterDepthParameter: applyFlutterDepth (value); break;
        case FlutterHoldTimeParameter:
            for (auto* flutter : { &flutterLeft, &flutterRight })
            {
                flutter->holdMs = plain;
                flutter->updateHoldSamples();
                flutter->reset();
            }
            break;
        case SpreadParameter: spread = plain; break;
        case ClipperDriveParameter:
            for (auto* clipper : { &clipperLeft, &clipperRight })
            {
                clipper->drive = plain;
                // The output gain undoes the drive, so a drive of 20 is followed by a gain of
                // 0.05. The parameter range starts at 0.1, which keeps the division away from
                // zero.
                clipper->outputGain = 1.0 / plain;
            }
            break;
        case ClipperKneeParameter:
            for (auto* clipper : { &clipperLeft, &clipperRight })
                clipper->knee = plain;
            break;
        // The slope falls from 1 at position 0, through about 0.93 at 0.1, to about 0.57 at
        // position 1.
        case DuckingFactorParameter: ducker.setSlope (1.0 / (0.75 * value + 1.0)); break;
        case DuckingAttackParameter: ducker.setAttack (plain); break;
        case DuckingReleaseParameter: ducker.setRelease (plain); break;
        case DuckingSidechainHighPassParameter: design (sidechainHighPass, frequency); break;
        case ReverseModeParameter: reversed = value >= 0.5f; break;
        case ReverseFadingModeParameter:
        {
            const int k = (int) plain;
            // Odd values are rounded up to the next even one, so 15 and 16 both give 16.
            const int exponent = std::clamp (k + (k & 1), 0, 64);
            reverseLeft.windowExponent = exponent;
            reverseRight.windowExponent = exponent;
            break;
        }
        case StereoDelayTimeDeviationParameter:
            stereoOffsetMs = plain;
            applyTimes();
            break;
        default: break;
    }
}

// The flutter swing is kept in samples, so it has to be worked out again when the rate changes.
// Equal depth and offset make it run from 0 to twice the depth: a full knob is 1 ms, which at 48
// kHz is 48 samples, with depth and offset at 24.
void LabDelay::applyFlutterDepth (float value)
{
    const double a = 0.5 * delaySamplesForMs (mapped (FlutterDepthParameter, value), sampleRate);
    for (auto* flutter : { &flutterLeft, &flutterRight })
    {
        flutter->depth = a;
        flutter->offset = a;
    }
}

// The deviation moves the two sides in opposite directions. With an offset of 240 samples and a
// nominal delay of 24000, the left gets 23760 and the right 24240. A left delay shorter than the
// offset is held at one sample. The line is set before delaySamplesChanged, which reads the delays
// back from both lines.
void LabDelay::applyChannelDelay (int channelIndex, int nominalSamples)
{
    const int offset = delaySamplesForMs (stereoOffsetMs, sampleRate);
    const int samples = std::max (1, channelIndex == 0 ? nominalSamples - offset : nominalSamples + offset);
    setDelayLineSamples (lines[channelIndex], samples);
    updateTailLength();
    delaySamplesChanged (samples);
}

// Sends the left and right values of the active mode through their parameter handlers again, so a
// new sync mode or deviation reaches both delays. The left one ends in interceptParameter, the
// right one in applyParameter.
void LabDelay::applyTimes()
{
    const int left = tempoSync ? DelayTempoParameter : DelayTimeParameter;
    const int right = tempoSync ? DelayTempoRightParameter : DelayTimeRightParameter;
    this->refreshParameter (left, true, true);
    this->refreshParameter (right, true, true);
}

void LabDelay::updateTailLength()
{
    // Any of the three feedback paths can keep the echo going, so the strongest sets the tail.
    setTailForFeedback (std::max ({ this->getParameterValue (FeedbackParameter),
                                    this->getParameterValue (CrossFeedbackLeftToRightParameter),
                                    this->getParameterValue (CrossFeedbackRightToLeftParameter) }));
}

// The argument covers one channel only, so both windows are taken from the lines. The channel that
// did not change keeps its length and its content.
void LabDelay::delaySamplesChanged (int)
{
    reverseLeft.setWindow (lines[0].initialDelay);
    reverseRight.setWindow (lines[1].initialDelay);
}

//==============================================================================
void LabDelay::onSampleRateChangedFrom (float oldRate, float newRate)
{
    Base::onSampleRateChangedFrom (oldRate, newRate);
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight, &peak1Left, &peak1Right,
                           &peak2Left, &peak2Right, &pitchLeft.smoothing, &pitchRight.smoothing,
                           &amplitudeLeft.smoothing, &amplitudeRight.smoothing, &sidechainHighPass })
        section->setSampleRate (newRate);
    for (auto* lfo : { &pitchLeft.lfo, &pitchRight.lfo, &amplitudeLeft.lfo, &amplitudeRight.lfo })
        lfo->setSampleRate (newRate);
    flutterLeft.setSampleRate (newRate);
    flutterRight.setSampleRate (newRate);
    // The reverse lines need the new rate before reserveReverseLines, which computes their room
    // from it.
    reverseLeft.sampleRate = newRate;
    reverseRight.sampleRate = newRate;
    reserveReverseLines();
    // From the 44.1 kHz swing, not from the last rate, so that rate changes never drift.
    pitchScale = std::max (0, (int) (177.0 * newRate / 44100.0));
    applyFlutterDepth (this->getParameterValue (FlutterDepthParameter));
}

void LabDelay::onReset()
{
    Base::onReset();
    quiet.restart();
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight, &peak1Left, &peak1Right,
                           &peak2Left, &peak2Right, &pitchLeft.smoothing, &pitchRight.smoothing,
                           &amplitudeLeft.smoothing, &amplitudeRight.smoothing, &sidechainHighPass })
        section->reset();
    for (auto* lfo : { &pitchLeft.lfo, &pitchRight.lfo, &amplitudeLeft.lfo, &amplitudeRight.lfo })
        lfo->reset();
    reverseLeft.restart();
    reverseRight.restart();
    flutterLeft.reset();
    flutterRight.reset();
    ducker.reset();
}

void LabDelay::onTempoChanged (float)
{
    // Without sync the delays are set in milliseconds and a tempo change does not concern them.
    if (! tempoSync)
        return;
    this->refreshParameter (DelayTempoParameter, true, true);
    this->refreshParameter (DelayTempoRightParameter, true, true);
}

//==============================================================================
void LabDelay::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // Recorded for isAtRest and onSilenceSkipped, which leave the right line and most of the right
    // modulators alone after a mono block.
    ranStereo = false;
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel, [&] { runMono (input, output, numSamples); },
        QuietCount::inaudibleLevel);
}

void LabDelay::runMono (const double* input, double* output, int numSamples)
{
    auto left = channel (0);
    // Read once, so the whole block uses one line type.
    const bool reverse = reversed;
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = input[i];
        // The old echo is read before feed writes the new sample. This read is unmodulated, so
        // pitch wobble and flutter are heard at the output but do not build up from one repeat to
        // the next.
        const double r = left.nominal (reverse);
        double f = 0.0;
        // Runs one sample at a time because its result goes into the line within the same step.
        feedbackProcessor.processActiveDouble0 (&r, &f, 1);
        left.feed (f * feedback + x, reverse);
        advancePhase (pitchRight.lfo); // keeps the two pitch LFOs aligned for a later stereo layout
        const double y = left.tap (reverse, pitchDepth, pitchScale);
        double g = 1.0;
        const double ducked = ducker.computeGain (&g, sidechainHighPass.processSample (x), y);
        output[i] = x * dryLevel + ducked * wetLevel;
    }
}

template <bool Stereo>
void LabDelay::runStereo (const double* inLeft, const double* inRight, double* outLeft, double* outRight,
                          int numSamples)
{
    auto left = channel (0);
    auto right = channel (1);
    const bool reverse = reversed;
    const double e = pingPongInput;
    for (int i = 0; i < numSamples; ++i)
    {
        // In ping pong mode e is 0, so inputs of 0.3 and 0.2 become 0.5 on the left and 0 on the
        // right. The right line is then fed only by its own feedback and by the cross feedback
        // from the left, which makes the echo change sides.
        const double aL = Stereo ? inLeft[i] + (1.0 - e) * inRight[i] : inLeft[i];
        const double aR = e * inRight[i];
        const double r[2] = { left.nominal (reverse), right.nominal (reverse) };
        double f[2] = {};
        feedbackProcessor.processActiveDouble3 (&r[0], &r[1], &f[0], &f[1], 1);
        // Both feedback values were read before either line is written, so neither side sees the
        // other's new sample.
        left.feed (f[0] * feedback + crossRightToLeft * f[1] + aL, reverse);
        right.feed (aR + f[1] * feedback + f[0] * crossLeftToRight, reverse);
        const double yL = left.tap (reverse, pitchDepth, pitchScale);
        const double yR = right.tap (reverse, pitchDepth, pitchScale);

        // With two inputs the louder side drives the ducker.
        const double side = Stereo ? std::max (std::abs (aR), std::abs (aL)) : inLeft[i];
        double g = 1.0;
        // The ducker is stepped once per sample, for the left echo, and hands its gain back in g.
        // Using that same gain on the right keeps the echo's stereo balance while it is ducked.
        const double zL = ducker.computeGain (&g, sidechainHighPass.processSample (side), yL);
        const double zR = yR * g;
        // Spread scales the difference between the sides: 1 keeps them as they are and 0 gives
        // both the average. With 0.8 and 0.2 at a spread of 0.5, mid is 0.5 and sideLevel 0.15, so
        // the sides become 0.65 and 0.35.
        const double mid = (zL + zR) * 0.5;
        const double sideLevel = (zL - zR) * spread * 0.5;
        outLeft[i] = aL * dryLevel + (mid + sideLevel) * wetLevel;
        // With a mono input the right dry signal comes straight from that input, so it stays in
        // both outputs even when ping pong mode empties aR.
        outRight[i] = (Stereo ? aR : inLeft[i]) * dryLevel + (mid - sideLevel) * wetLevel;
    }
}

void LabDelay::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    // The single input is passed as both sides; the Stereo flag keeps runStereo from adding it to
    // itself on the left in ping pong mode.
    ranStereo = true;
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { runStereo<false> (input, input, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

void LabDelay::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                     int numSamples)
{
    ranStereo = true;
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { runStereo<true> (inLeft, inRight, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

bool LabDelay::isAtRest() const
{
    // The base class decides first; the scans of the lines below run only when it already reports
    // rest.
    if (! isStillAtRest())
        return false;
    // A read swings by the pitch modulation and the flutter around the line's delay.
    const double floor = QuietCount::inaudibleLevel / std::max (0.1, std::abs (wetLevel));
    // The margin covers the pitch swing to both sides, the longest stereo deviation and the full
    // flutter swing, which is twice its depth. Audio just outside the nominal delay could
    // otherwise still be read after the effect was declared at rest.
    const int reach = 2 * pitchScale + delaySamplesForMs (longestDeviationMs, getSampleRate())
                      + static_cast<int> (std::ceil (2.0 * std::abs (flutterLeft.depth)));
    const auto quietLines = [&] (const ChannelLine& line, const ReverseLine& reverse)
    { return line.holdsNothingAbove (floor, reach) && (! reversed || Norvex::holdsNothingAbove (reverse, floor)); };
    // The ducker's side chain hears nothing above its threshold: its envelope only releases.
    const double threshold = std::pow (10.0, ducker.thresholdDb / 20.0);
    // The test runs on a copy, so feeding it zeros leaves the real filter's state untouched. Up to
    // 64 samples of its ringing are compared with the threshold, and the loop stops at the first
    // one that is too loud.
    VicanekFilter<double> sideChain = sidechainHighPass;
    bool sideChainQuiet = true;
    for (int i = 0; i < 64 && sideChainQuiet; ++i)
        sideChainQuiet = std::abs (sideChain.processSample (0.0)) < threshold;
    // A mono block does not write the right line, so that line counts only after a stereo one. The
    // reverse lines are checked only while reverse mode is on.
    return sideChainQuiet && quietLines (lines[0], reverseLeft) && (! ranStereo || quietLines (lines[1], reverseRight));
}

// Every modulator the last block's processing stepped takes the same steps, value by value (each
// heard through its smoothing); the ducker releases towards no gain reduction.
void LabDelay::onSilenceSkipped (int numSamples)
{
    // The values are computed and dropped, because each call also moves the smoothing and the
    // sample and hold. After a mono block the right pitch LFO gets only its phase step, just as in
    // runMono.
    for (int i = 0; i < numSamples; ++i)
    {
        amplitudeLeft.getNextValue();
        pitchLeft.getNextValue();
        flutterLeft.getNextValue();
        if (ranStereo)
        {
            amplitudeRight.getNextValue();
            pitchRight.getNextValue();
            flutterRight.getNextValue();
        }
        else
            advancePhase (pitchRight.lfo);
    }
    ducker.followSilentSide (numSamples);
}

} // namespace Norvex
