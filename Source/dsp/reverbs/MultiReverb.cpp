/*
 * Carries one block from input to mix in the output buffers themselves: the input is copied aside
 * as the dry signal, the pre-stage writes into the output, the selected algorithm replaces that in
 * place, and filterAndMix finishes with the dry copy. Control takes another path. The parameter
 * side edits pending and publishes it, applySettings moves it into the processors, and the run
 * methods choose by applied, so an edit in pending has no effect on a block before it is taken.
 * The rest methods depend on what the last run left behind: the quiet count, the selected
 * algorithm and lastRanStereoInput.
 */
#include "dsp/reverbs/MultiReverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvex
{

namespace
{
using LongPlateReverb = MultiReverb::LongPlateReverb;
using ReverbStages::setSectionFrequency;
using ReverbStages::setUpPreStage;
using ReverbStages::setUpSection;
} // namespace

MultiReverb::MultiReverb (const String& name)
    : RackReverbBlock<MultiReverbSettings> (name, numParameters, TailSpilloverParameter, restFloor),
      crossfader (fadeMilliseconds, fadeCurveType), preStageLeft (String ("Filtered Ping Pong Delay")),
      preStageRight (String ("Filtered Ping Pong Delay"))
{
    setUpPreStage (preStageLeft);
    setUpPreStage (preStageRight);
    setUpSection (highPassLeft, VicanekFilter<double>::HighPass);
    setUpSection (highPassRight, VicanekFilter<double>::HighPass);
    setUpSection (lowPassLeft, VicanekFilter<double>::LowPass);
    setUpSection (lowPassRight, VicanekFilter<double>::LowPass);

    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (AlgorithmParameter, String ("Algorithm"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (DryLevelParameter, String ("Dry Level"), ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (WetLevelParameter, String ("Wet Level"), ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (PreDelayParameter, String ("Pre Delay"), ParameterRange (0.0f, 200.0f), 0.0f);
    addParameter (TimeParameter, String ("Time"), ParameterRange (0.1f, 1.0f), 1.0f);
    addParameter (HighPassFrequencyParameter, String ("HPF Frequency"), ParameterRange (20.0f, 1000.0f, 1, 9.0f, 0.0f),
                  0.0f);
    addParameter (LowPassFrequencyParameter, String ("LPF Frequency"),
                  ParameterRange (4000.0f, 22050.0f, 1, 9.0f, 0.0f), 1.0f);
    addParameter (ModulationRateParameter, String ("Modulation Rate"), ParameterRange (0.1f, 10.0f), 0.0f);
    addParameter (ModulationDepthParameter, String ("Modulation Depth"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (TailSpilloverParameter, String ("Tail Spillover"), ParameterRange (0.0f, 1.0f), 0.0f);

    crossfader.prepare (dryBuffers.getCapacity(), 2);
    // The reverb starts at its own rate: what is set before a host prepares it reaches both plates
    // at the next reset, with nothing to fade from, whether the host then prepares it at this rate
    // or another (and the declared settings reach them here).
    crossfader.setSampleRate (getSampleRate());
    // Only these two kinds get a slot, and setLongPlateParameter depends on that: publish accepts
    // them there, and every other kind falls through to the pending settings.
    crossfader.addSlot (LongPlateReverb::PreDelayKind);
    crossfader.addSlot (LongPlateReverb::SizeKind);
    // Every algorithm gives out wet signal only, because the dry part is added once, from the
    // copy, in filterAndMix. A dry gain above 0 here would add the pre-stage's output to the mix a
    // second time.
    crossfader.setOnBoth (LongPlateReverb::DryGainKind, 0.0);
    crossfader.setOnBoth (LongPlateReverb::WetGainKind, 1.0);
    plate.dryGain = 0.0;
    plate.wetGain = 1.0;
    hall.dryGain = 0.0;
    hall.wetGain = 2.0;

    // The built voicing becomes the pending one without raising hallVoicingCount, so
    // getHallVoicing has an answer from the start and applySettings sees nothing to write.
    pending.hallVoicing = hall.getVoicing();
    applyProgram();
    takeSettings();
    // Puts the published pre-delay and size on both instances at once, so the first block does not
    // begin with a fade.
    crossfader.takePublishedOnBoth();
}

// Offers the value to the crossfader first and publishes it with the other settings only if the
// kind has no slot. The range test has to come first, since kind goes on to index an array and to
// shift a bit.
void MultiReverb::setLongPlateParameter (int kind, double value)
{
    if (kind < 0 || kind >= LongPlateReverb::numKinds || crossfader.publish (kind, static_cast<float> (value)))
        return;
    pending.longPlateValues[kind] = value;
    // The bit stays set from here on, so every later publish carries this value again;
    // applySettings skips it while the active instance already holds it.
    pending.longPlateKindsSet |= 1u << kind;
    publishSettings();
}

void MultiReverb::setHallVoicing (const GriesingerHallReverb<double>::Voicing& voicing)
{
    pending.hallVoicing = voicing;
    // The count stands in for comparing voicings. Two calls between blocks raise it from 0 to 2,
    // and applySettings then writes once, with the newer voicing.
    ++pending.hallVoicingCount;
    publishSettings();
}

// Takes the normalised value; plain is the same setting in its own units. Cases that break publish
// the whole of pending at the end, those that return do not.
void MultiReverb::applyParameter (int index, float value)
{
    const double plain = static_cast<double> (getParameterRange (index).toPlainValue (value));
    switch (index)
    {
        case StatusParameter: applyStatusSwitch (value); return;
        case AlgorithmParameter:
            // Splits 0 .. 1 into three equal steps: 0.2 gives 0 (LongPlate), 0.5 gives 1 (Plate),
            // 0.9 gives 2 (Hall). At exactly 1.0 the product is 3, which the limit brings back to
            // Hall.
            pending.algorithm = std::min (static_cast<int> (3.0f * value), static_cast<int> (Hall));
            break;
        case DryLevelParameter: pending.dryGain = value; break;
        case WetLevelParameter: pending.wetGain = value; break;
        case PreDelayParameter:
            // Published twice on purpose: the slot serves the long plate, which fades to the new
            // value, while the pending value serves the plate and the hall.
            crossfader.publish (LongPlateReverb::PreDelayKind, static_cast<float> (plain));
            pending.preDelayMs = plain;
            break;
        case TimeParameter:
            // The three algorithms read this control differently: the long plate and the plate
            // take the plain value as a size, the hall takes the normalised one for its decay.
            crossfader.publish (LongPlateReverb::SizeKind, static_cast<float> (plain));
            pending.time = plain;
            pending.timeNormalised = value;
            break;
        case ModulationDepthParameter: pending.modulationDepth = value; break;
        case ModulationRateParameter: pending.modulationRate = value; break;
        case HighPassFrequencyParameter: pending.highPassFrequency = plain; break;
        case LowPassFrequencyParameter: pending.lowPassFrequency = plain; break;
        default: return; // "Tail Spillover" is read when the reverb is switched off
    }
    publishSettings();
}

// Moves a taken set of settings into the processors. It needs applied to hold the previous set
// still, as the voicing count is compared against it. The plate, the hall and the filters are set
// whichever algorithm is selected, so a later switch finds them up to date.
void MultiReverb::applySettings (const Settings& s)
{
    for (int kind = 0; kind < LongPlateReverb::numKinds; ++kind)
        if ((s.longPlateKindsSet & (1u << kind)) != 0
            && ! (crossfader.getActive().getParameter (kind) == s.longPlateValues[kind]))
            crossfader.setOnBoth (kind, s.longPlateValues[kind]);
    if (s.hallVoicingCount != applied.hallVoicingCount)
        hall.setVoicing (s.hallVoicing);
    plate.setPreDelay (s.preDelayMs);
    hall.setPreDelay (s.preDelayMs);
    plate.setSize (s.time);
    hall.setTime (s.timeNormalised);
    for (auto* stage : { &preStageLeft, &preStageRight })
    {
        stage->setParameter (PreStage::ModulationDepthParameter, s.modulationDepth);
        stage->setParameter (PreStage::ModulationRateParameter, s.modulationRate);
    }
    setSectionFrequency (highPassLeft, s.highPassFrequency);
    setSectionFrequency (highPassRight, s.highPassFrequency);
    setSectionFrequency (lowPassLeft, s.lowPassFrequency);
    setSectionFrequency (lowPassRight, s.lowPassFrequency);
}

bool MultiReverb::isStillAtRest() const
{
    // Nothing but the modulators moves while the block is skipped; a settings change waits as a change.
    return quiet.isLongEnough (getSampleRate(), restHoldSeconds) && ! crossfader.isFading();
}

// The full test for going to rest, with the line scans that isStillAtRest leaves out. The right
// pre-stage counts only if it ran in the last block: otherwise its lines stand still, and a tail
// left in them would hold off rest for good.
bool MultiReverb::isAtRest() const
{
    // The long plate's lines are seconds long, longer than the quiet count: they are looked at. The
    // plate's and the hall's paths are all far shorter than it.
    return isStillAtRest() && (applied.algorithm != LongPlate || crossfader.getActive().holdsNothingAbove (restFloor))
           && preStageLeft.linesHoldNothingAbove (restFloor)
           && (! lastRanStereoInput || preStageRight.linesHoldNothingAbove (restFloor));
}

// Without the algorithm test, a pre-delay published while the plate or the hall runs would stay
// waiting, and the block would keep reporting a change.
bool MultiReverb::hasChangesWaiting() const
{
    // The long plate's fade slots are taken only by the blocks it runs in.
    return hasSettingsWaiting() || (applied.algorithm == LongPlate && crossfader.hasPublished());
}

// Moves on just what the last block ran. One long-plate instance is enough, because rest requires
// that no fade is running.
void MultiReverb::onSilenceSkipped (int numSamples)
{
    preStageLeft.skipSilence (numSamples);
    if (lastRanStereoInput)
        preStageRight.skipSilence (numSamples);
    switch (applied.algorithm)
    {
        case LongPlate: crossfader.getActive().moveOnOverSilence (numSamples); break;
        case Plate: plate.moveOnOverSilence (numSamples); break;
        default: hall.moveOnOverSilence (numSamples); break;
    }
}

// Clears all three algorithms, not just the selected one, so that a later switch does not let out
// an old tail.
void MultiReverb::clearRunningState()
{
    crossfader.reset();
    plate.reset();
    hall.reset();
    preStageLeft.reset();
    preStageRight.reset();
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        section->reset();
    dryBuffers.clear();
}

void MultiReverb::onSampleRateChangedFrom (float, float newRate)
{
    quiet.restart();
    crossfader.setSampleRate (newRate);
    plate.setSampleRate (newRate);
    hall.setSampleRate (newRate);
    preStageLeft.setSampleRate (newRate);
    preStageRight.setSampleRate (newRate);
    for (auto* section : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        section->setSampleRate (newRate);
    // The plate and the hall take their settings again at the new rate.
    plate.setPreDelay (applied.preDelayMs);
    hall.setPreDelay (applied.preDelayMs);
    plate.setSize (applied.time);
    // Comes after the applied values are put back, so anything published since the last block wins
    // over them.
    takeSettings();
}

void MultiReverb::onBlockSizeChanged (int newSize)
{
    crossfader.prepare (newSize, 2);
    if (newSize > 0)
    {
        preStageLeft.setBlockSize (newSize);
        preStageRight.setBlockSize (newSize);
    }
    prepareDryBuffers (newSize);
    takeSettings();
}

void MultiReverb::onReset()
{
    // Settings are taken before the clear, so the lines are emptied with the new settings already
    // in place.
    takeSettings();
    quiet.restart();
    clearRunningState();
}

void MultiReverb::runMono (const double* input, double* output, int n)
{
    lastRanStereoInput = false;
    double* dry = dryBuffers.getChannel (0);
    // The dry copy is taken before the pre-stage writes, which keeps the input for the mix even
    // when output is the same buffer.
    std::memcpy (dry, input, sizeof (double) * static_cast<size_t> (n));
    preStageLeft.processDoubleLayout0 (input, output, n);

    switch (applied.algorithm)
    {
        case LongPlate:
        {
            double* outs[2] = { output, nullptr };
            // The crossfader may ask for part of a block: the lambda moves its own input on by
            // offset, while o[0] is used as given.
            crossfader.process (outs, 1, n,
                                [output] (LongPlateReverb& reverb, int offset, int count, double* const* o)
                                { reverb.processDoubleLayout0 (output + offset, o[0], count); });
            break;
        }
        case Plate:
            for (int i = 0; i < n; ++i)
            {
                // Only the left input is fed, and both outputs are summed into the one channel;
                // the hall below gives its left output alone.
                plate.tick (output[i], 0.0);
                output[i] = (plate.outputLeft() + plate.outputRight()) * plate.wetGain;
            }
            break;
        default:
            for (int i = 0; i < n; ++i)
            {
                hall.tick (output[i], 0.0);
                output[i] = hall.outputLeft() * hall.wetGain;
            }
            break;
    }
    filterAndMix (output, dry, highPassLeft, lowPassLeft, n);
}

void MultiReverb::runMonoToStereo (const double* input, double* left, double* right, int n)
{
    lastRanStereoInput = false;
    double* dry = dryBuffers.getChannel (0);
    std::memcpy (dry, input, sizeof (double) * static_cast<size_t> (n));
    preStageLeft.processDoubleLayout0 (input, left, n);
    // right holds no input yet at this point; the false tells runTwoOutputs to read left only.
    runTwoOutputs (false, left, right, n);
    filterAndMix (left, dry, highPassLeft, lowPassLeft, n);
    filterAndMix (right, dry, highPassRight, lowPassRight, n);
}

void MultiReverb::runStereo (const double* inLeft, const double* inRight, double* left, double* right, int n)
{
    lastRanStereoInput = true;
    double* dryLeft = dryBuffers.getChannel (0);
    double* dryRight = dryBuffers.getChannel (1);
    std::memcpy (dryLeft, inLeft, sizeof (double) * static_cast<size_t> (n));
    std::memcpy (dryRight, inRight, sizeof (double) * static_cast<size_t> (n));
    preStageLeft.processDoubleLayout0 (inLeft, left, n);
    preStageRight.processDoubleLayout0 (inRight, right, n);
    runTwoOutputs (true, left, right, n);
    filterAndMix (left, dryLeft, highPassLeft, lowPassLeft, n);
    filterAndMix (right, dryRight, highPassRight, lowPassRight, n);
}

// Works in place: both inputs of a sample are read before either output overwrites them. With a
// mono input the left sample feeds both sides, so 0.3 becomes tick (0.3, 0.3), unlike runMono,
// which gives the second side 0.
template <typename Tank>
void MultiReverb::runTank (Tank& tank, bool stereoInput, double* left, double* right, int n)
{
    const double gain = tank.wetGain;
    for (int i = 0; i < n; ++i)
    {
        const double l = left[i];
        tank.tick (l, stereoInput ? right[i] : l);
        left[i] = tank.outputLeft() * gain;
        right[i] = tank.outputRight() * gain;
    }
}

void MultiReverb::runTwoOutputs (bool stereoInput, double* left, double* right, int n)
{
    switch (applied.algorithm)
    {
        case LongPlate:
        {
            double* outs[2] = { left, right };
            crossfader.process (
                outs, 2, n,
                [left, right, stereoInput] (LongPlateReverb& reverb, int offset, int count, double* const* o)
                {
                    if (stereoInput)
                        reverb.processDoubleLayout3 (left + offset, right + offset, o[0], o[1], count);
                    else
                        reverb.processDoubleLayout2 (left + offset, o[0], o[1], count);
                });
            break;
        }
        case Plate: runTank (plate, stereoInput, left, right, n); break;
        default: runTank (hall, stereoInput, left, right, n); break;
    }
}

// The sections are passed in because each keeps the state of one channel; left and right must not
// share a pair.
void MultiReverb::filterAndMix (double* out, const double* dry, VicanekFilter<double>& highPass,
                                VicanekFilter<double>& lowPass, int n) const
{
    ReverbStages::filterAndMix (out, dry, highPass, lowPass, applied.wetGain, applied.dryGain, n);
}

} // namespace Norvex
