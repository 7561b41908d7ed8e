/*
 * Plays a signal through a radial response grid and then three peak filters in series, with a pan
 * split for stereo output. The outer cabinet only forwards values and audio to a crossfader
 * holding two cores. In a core the owner's thread designs the peaks in one set and posts copies;
 * the audio thread takes a copy at the start of a block and plays it with its own filter memory.
 * The rest checks run silence through copies of that memory to tell whether the core can be
 * skipped.
 */
#include "dsp/cabinets/Azimut4.h"

#include "framework/program/ParameterCurves.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Norvex
{

namespace
{
// Amplitude gain: 0 dB gives 1, -18 dB about 0.126 and 18 dB about 7.94.
float decibelsToGain (float db)
{
    return std::pow (10.0f, 0.05f * db);
}
} // namespace

// Resonance and phase use the normalised value; the other controls use the plain one, in the unit
// of their range.
void applyCabinetStageControl (IRCabinetProcessor<float>& cabinet, CabinetStageControl control, float normalised,
                               float plain)
{
    switch (control)
    {
        case CabinetStageControl::Resonance: cabinet.setResonanceAmount (normalised); break;
        case CabinetStageControl::HighPass: cabinet.setHighPassSection (plain, 1.0f); break;
        case CabinetStageControl::LowPass: cabinet.setLowPassSection (plain, 1.0f); break;
        case CabinetStageControl::Delay: cabinet.setDelay (plain); break;
        // A two-state switch on a continuous control: 0.49 keeps the polarity, 0.5 inverts it.
        case CabinetStageControl::Phase: cabinet.setPhaseInverted (normalised >= 0.5f); break;
        case CabinetStageControl::Level: cabinet.setOutputGain (decibelsToGain (plain)); break;
    }
}

ParameterRange cabinetDelayRange()
{
    // Fine control at the short end: the middle of the control is 2 ms.
    return ParameterRange (0.0f, 20.0f, SkewCurve, 9.0f, 0.0f);
}

void Azimut4::declareParameters (ProgrammableComponent& component)
{
    struct Declaration
    {
        const char* name;
        ParameterRange range;
        float defaultValue;
    };
    const ParameterRange unit (0.0f, 1.0f), position (-1.0f, 1.0f), peakGain (-18.0f, 18.0f), peakQ (0.1f, 20.0f);
    // The position in this table is the parameter index, so the rows must keep the order of the
    // Parameters enum.
    const Declaration declarations[NumParameters] = {
        { "Status", unit, 1.0f },
        { "X", position, 0.5f },
        { "Y", position, 0.5f },
        { "Z", unit, 0.0f },
        { "W", unit, 0.0f },
        { "Resonance", unit, 0.0f },
        { "HPF", ParameterRange (10.0f, 400.0f), 0.0f },
        { "Peak 1 Freq", ParameterRange (40.0f, 4000.0f), 0.5f },
        { "Peak 1 Gain", peakGain, 0.5f },
        { "Peak 1 Q", peakQ, 0.045f },
        { "Peak 2 Freq", ParameterRange (1000.0f, 10000.0f), 0.5f },
        { "Peak 2 Gain", peakGain, 0.5f },
        { "Peak 2 Q", peakQ, 0.045f },
        { "Peak 3 Freq", ParameterRange (4000.0f, 22000.0f), 0.5f },
        { "Peak 3 Gain", peakGain, 0.5f },
        { "Peak 3 Q", peakQ, 0.045f },
        { "LPF", ParameterRange (6000.0f, 22050.0f), 1.0f },
        { "Delay", cabinetDelayRange(), 0.0f },
        { "Phase", unit, 0.0f },
        { "Level", ParameterRange (-18.0f, 18.0f), 0.5f },
        { "Panning", unit, 0.5f },
        { "Late Reflections", unit, 0.0f },
    };
    for (int i = 0; i < NumParameters; ++i)
        component.addParameter (i, declarations[i].name, declarations[i].range, declarations[i].defaultValue);
}

//==============================================================================
Azimut4::Core::Core (const RadialIR4DCabinetProcessor::IRHandler* handler, IRPreparationExecutor& executor)
    : RadialCabinetCore ("Azimut4 Core", 2, handler, executor)
{
    // Both sets get a valid type and coefficients before the program sends the first frequency,
    // gain or Q.
    for (VicanekFilter<double>& section : peakDesign)
    {
        section.type = VicanekFilter<double>::PeakSymmetric;
        section.computeCoefficients();
    }
    peakRunning = peakDesign;
    declareParameters (*this);
    applyProgram();
    // Takes the designs posted while the program was applied, so the core starts with them
    // playing. One left waiting would keep peaksRest() false until a block ran.
    takePeaks();
}

void Azimut4::Core::applyParameter (int index, float value)
{
    const float plain = getParameterPlainValue (index);
    // Parameters shared by the radial cabinets end here; the switch sees only those the shared
    // mapping did not take.
    if (applyRadialParameter (index, value, plain))
        return;
    switch (index)
    {
        case WParameter:
            radial.w = value;
            radial.updateGridPosition();
            break;
        case Peak1FrequencyParameter:
        case Peak2FrequencyParameter:
        case Peak3FrequencyParameter:
            // Each peak owns three consecutive indices in the order frequency, gain, Q, so the
            // distance from the first peak's parameter divided by three is the section. Peak 2
            // Gain is 11 and Peak 1 Gain is 8, which gives section 1. The enum must keep this
            // spacing.
            peakDesign[static_cast<size_t> ((index - Peak1FrequencyParameter) / 3)].frequency = plain;
            redesignPeak ((index - Peak1FrequencyParameter) / 3);
            break;
        case Peak1GainParameter:
        case Peak2GainParameter:
        case Peak3GainParameter:
            peakDesign[static_cast<size_t> ((index - Peak1GainParameter) / 3)].gain = decibelsToGain (plain);
            redesignPeak ((index - Peak1GainParameter) / 3);
            break;
        case Peak1QParameter:
        case Peak2QParameter:
        case Peak3QParameter:
            peakDesign[static_cast<size_t> ((index - Peak1QParameter) / 3)].q = plain;
            redesignPeak ((index - Peak1QParameter) / 3);
            break;
        // Relaxed order is enough because the value stands alone; no other data is published with
        // it.
        case PanningParameter: panning.store (value, std::memory_order_relaxed); break;
        default: break; // Late Reflections leaves the signal unchanged in either state
    }
}

// Posts all three sections, not just the changed one, so each record is a complete set and passing
// over an older record loses no change.
void Azimut4::Core::redesignPeak (int section)
{
    peakDesign[static_cast<size_t> (section)].computeCoefficients();
    peakUpdates.post (peakDesign);
}

// Swaps in new coefficients but keeps the playing sections' last two inputs and outputs. The
// posted copy carries the memory of the owner's design, which never plays; using it would break
// the waveform at every knob change.
void Azimut4::Core::takePeaks() noexcept
{
    if (! peakUpdates.take())
        return;
    for (size_t i = 0; i < peakRunning.size(); ++i)
    {
        VicanekFilter<double> next = peakUpdates.getReadRecord()[i];
        const VicanekFilter<double>& playing = peakRunning[i];
        next.x1 = playing.x1;
        next.x2 = playing.x2;
        next.y1 = playing.y1;
        next.y2 = playing.y2;
        peakRunning[i] = next;
    }
}

// The sections run one after another over the whole block in place. What passes between them is
// rounded to float, and silenceThrough() repeats that rounding so its forecast matches a real
// block.
void Azimut4::Core::processPeaks (float* block, int numSamples) noexcept
{
    for (VicanekFilter<double>& section : peakRunning)
        for (int k = 0; k < numSamples; ++k)
            block[k] = section.processSample (block[k]);
}

float Azimut4::Core::silenceThrough (PeakSections& sections) noexcept
{
    float sample = 0.0f;
    for (VicanekFilter<double>& section : sections)
        sample = section.processSample (sample);
    return sample;
}

// Works on copies, so asking leaves the playing memory untouched. All sections must keep their
// history: one still moving could change what later samples give.
bool Azimut4::Core::silenceKeepsPeaks (float& output) const noexcept
{
    PeakSections copies = peakRunning;
    output = silenceThrough (copies);
    for (size_t i = 0; i < copies.size(); ++i)
        if (! copies[i].hasHistoryOf (peakRunning[i]))
            return false;
    return true;
}

bool Azimut4::Core::peaksRest() const noexcept
{
    // The next block would take the waiting design, so a forecast made with the present
    // coefficients would not hold for it.
    if (peakUpdates.hasPending())
        return false;
    // Settled sections answer from one sample.
    float output = 0.0f;
    // With settled memory every further sample repeats this one, so a constant non-zero output
    // means the sections do not rest.
    if (silenceKeepsPeaks (output))
        return output == 0.0f;
    PeakSections copies = peakRunning;
    // Memory still moving has to be followed for a whole block; with 512 samples prepared, up to
    // 512 are tried. At least one is tried even if the block size is 0.
    const int horizon = std::max (1, getBlockSize());
    for (int k = 0; k < horizon; ++k)
        if (silenceThrough (copies) != 0.0f)
            return false;
    return true;
}

// Brings the core to where a silent block would have left it. Settled peak memory stays as it is,
// since silence would not alter it; moving memory is emptied. A core that is switched off runs no
// filters, so nothing needs advancing.
void Azimut4::Core::onSilenceSkipped (int numSamples)
{
    if (! isOn())
        return;
    radial.skipSilence (numSamples);
    float unused = 0.0f;
    if (! silenceKeepsPeaks (unused))
        for (VicanekFilter<double>& section : peakRunning)
            section.reset();
}

void Azimut4::Core::onSampleRateChanged (float newRate)
{
    radial.setSampleRate (newRate);
    // Emptying the queue first matters: a record designed for the old rate would otherwise be
    // taken by the next block and replace the coefficients set below.
    takePeaks(); // no block runs: the owner's and the playing sections change together
    for (size_t i = 0; i < peakDesign.size(); ++i)
    {
        peakDesign[i].setSampleRate (newRate);
        VicanekFilter<double> next = peakDesign[i];
        // Past samples belong to the old rate, so the sections start from silence.
        next.x1 = next.x2 = next.y1 = next.y2 = 0.0;
        peakRunning[i] = next;
    }
}

// Clears the signal memory only; a posted peak design stays waiting for the next block.
void Azimut4::Core::onReset()
{
    radial.reset();
    for (VicanekFilter<double>& section : peakRunning)
        section.reset();
}

void Azimut4::Core::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // Returns before takePeaks(), so a design posted while the core is off waits until it plays
    // again.
    if (! isOn())
    {
        std::copy_n (input, numSamples, output);
        return;
    }
    takePeaks();
    radial.processFloatLayout0 (input, output, numSamples);
    processPeaks (output, numSamples);
}

// Renders mono into left, then splits it. The gains add up to 1: a panning of 0.25 gives 0.75 left
// and 0.25 right, and the middle gives half to each. Right must be written first, because the next
// line scales the sample it is read from.
void Azimut4::Core::processActiveFloat1 (const float* input, float* left, float* right, int numSamples)
{
    processActiveFloat0 (input, left, numSamples);
    const float share = panning.load (std::memory_order_relaxed);
    for (int k = 0; k < numSamples; ++k)
    {
        right[k] = left[k] * share;
        left[k] *= 1.0f - share;
    }
}

//==============================================================================
Azimut4::Azimut4 (const RadialIR4DCabinetProcessor::IRHandler* handler, IRPreparationExecutor& executor)
    : ProgrammableSpecializedAudioProcessor<float> ("Azimut4", NumParameters, 1, 2),
      crossfader (std::make_unique<Core> (handler, executor), std::make_unique<Core> (handler, executor))
{
    declareParameters (*this);
    // Only the microphone coordinates are crossfaded.
    for (int index : { XParameter, YParameter, ZParameter, WParameter })
        crossfader.addCrossfadedParameter (index);
    applyProgram();
}

void Azimut4::applyParameter (int index, float value)
{
    crossfader.setParameter (index, value);
}

void Azimut4::setParameterRange (int index, const ParameterRange& range)
{
    // The cores turn normalised values into plain ones with their own ranges, so all three copies
    // must change together or the same knob position would mean different values.
    ProgrammableSpecializedAudioProcessor<float>::setParameterRange (index, range);
    crossfader.getActive().setParameterRange (index, range);
    crossfader.getTwin().setParameterRange (index, range);
}

void Azimut4::onSampleRateChanged (float newRate)
{
    crossfader.setSampleRate (newRate);
}

void Azimut4::onBlockSizeChanged (int newSize)
{
    // Sizes below 1 are not passed on, so the cores keep their last block size.
    if (newSize >= 1)
        crossfader.setBlockSize (newSize);
}

void Azimut4::onReset()
{
    crossfader.reset();
}

void Azimut4::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    crossfader.processFloatLayout0 (input, output, numSamples);
}

void Azimut4::processActiveFloat1 (const float* input, float* left, float* right, int numSamples)
{
    crossfader.processFloatLayout1 (input, left, right, numSamples);
}

} // namespace Norvex
