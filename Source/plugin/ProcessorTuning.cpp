#include "ProcessorTuning.h"

#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "rig/AudioRig.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>
#include <utility>

using Norvex::ParameterRange;

namespace
{
// Every range written here includes both ends.
ParameterRange linear (float minimum, float maximum)
{
    return ParameterRange (minimum, maximum);
}

ParameterRange skewed (float minimum, float maximum)
{
    return ParameterRange (minimum, maximum, 1, 9.0f, 0.0f);
}

// The default look-and-feel is the desktop's: setting it tells every window on screen. The
// standalone builds its processor on a worker thread while its start window shows, so from there
// the install waits its turn on the message thread (before the editor, which is made after the
// processor's hand-over, posted later).
void installLookAndFeel()
{
    const auto install = []
    {
        auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        auto* theme = dynamic_cast<GlobalIntegerSettings*> (
            PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::guiTheme));
        lookAndFeel.setColourScheme (theme != nullptr ? theme->value : 0);
    };
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        install();
    else
        juce::MessageManager::callAsync (install);
}

// The hall's fixed voicing; the elements not named keep the values they were built with.
void voiceHall (Norvex::MultiReverb& reverb)
{
    auto voicing = reverb.getHallVoicing();
    voicing.inputFeedback = static_cast<double> (0.01f);
    voicing.inputGain = static_cast<double> (0.99f);
    // The tank's damping low-pass: output = input * gain + previous output * feedback.
    voicing.mixGain = static_cast<double> (0.312f);
    voicing.mixFeedback = static_cast<double> (0.688f);
    voicing.tankAllPass1.gain = static_cast<double> (0.375f);
    voicing.tankAllPass2.gain = static_cast<double> (0.312f);
    voicing.tankAllPass2.delayedGain = static_cast<double> (0.88f);
    voicing.plainOuter.delayedGain = static_cast<double> (0.84f);
    voicing.plainInner = { 0.25, static_cast<double> (0.938f) };
    voicing.modulatedOuter = { static_cast<double> (0.406f), static_cast<double> (0.84f) };
    voicing.modulatedSecond = { 0.25, static_cast<double> (0.938f) };
    voicing.modulated = { 0.25, static_cast<double> (0.938f) };
    voicing.modulationDepth = static_cast<double> (0.311f);
    voicing.modulationRate = static_cast<double> (0.351f);
    voicing.combGain[0] = static_cast<double> (0.219f);
    voicing.combInputGain[0] = static_cast<double> (0.781f);
    voicing.combGain[1] = static_cast<double> (0.812f);
    voicing.combInputGain[1] = static_cast<double> (0.188f);
    voicing.alternativeOutputs = false;
    reverb.setHallVoicing (voicing);
    reverb.hall.earlyReflectionLevel = static_cast<double> (0.1f);
}
} // namespace

int ProcessorTuning::modulationSpanSamples (double sampleRate)
{
    const double span = std::ceil (sampleRate * 0.2 / 1000.0);
    return span > 0.0 && span < 2147483648.0 ? static_cast<int> (span) : 0;
}

void ProcessorTuning::tuneNoiseGate (Norvex::NoiseGate& gate)
{
    using Gate = Norvex::NoiseGate;
    gate.setParameterRange (Gate::ThresholdParameter, linear (-90.0f, 0.0f));
    gate.setParameter (Gate::ThresholdParameter, 0.0f);
    gate.setParameterRange (Gate::AttackParameter, linear (0.01f, 50.0f));
    gate.setParameterPlainValue (Gate::AttackParameter, 5.0f);
    gate.setParameterRange (Gate::DecayParameter, linear (1.0f, 200.0f));
    gate.setParameterPlainValue (Gate::DecayParameter, 10.0f);
    gate.commitProgram();
}

void ProcessorTuning::tunePingPongDelay (Norvex::FilteredPingPongDelayEffect<double, Norvex::DelayLine>& delay)
{
    using Delay = Norvex::FilteredPingPongDelayEffect<double, Norvex::DelayLine>;
    delay.excursion = modulationSpanSamples (delay.getSampleRate());
    delay.setParameterRange (Delay::DelayTimeParameter, linear (1.0f, 2000.0f));
    delay.setParameterRange (Delay::HighPassFrequencyParameter, skewed (20.0f, 1000.0f));
    delay.setParameterRange (Delay::LowPassFrequencyParameter, skewed (1000.0f, 22050.0f));
    delay.setParameter (Delay::ModulationTypeParameter, 0.1f);
    delay.commitProgram();
}

void ProcessorTuning::tuneMultiReverb (Norvex::MultiReverb& reverb, bool afterAmplifier)
{
    using Reverb = Norvex::MultiReverb;
    using Plate = Reverb::LongPlateReverb;
    reverb.setParameterRange (Reverb::HighPassFrequencyParameter,
                              afterAmplifier ? skewed (20.0f, 1000.0f) : linear (20.0f, 1000.0f));
    reverb.setParameterRange (Reverb::LowPassFrequencyParameter,
                              afterAmplifier ? skewed (1000.0f, 22050.0f) : linear (1000.0f, 22050.0f));

    // Direct mix, decay, bandwidth, damping, first decay diffusion, in this order. No block runs yet,
    // so both plate instances take them at once as well as the settings the blocks will apply.
    const std::pair<int, double> plate[] = {
        { Plate::EarlyReflectionLevelKind, 0.5 },
        { Plate::DecayKind, 0.0 },
        { Plate::BandwidthKind, 1.0 },
        { Plate::DampingKind, 0.5 },
        { Plate::DecayDiffusionKind, static_cast<double> (0.45f) },
    };
    for (const auto& [kind, value] : plate)
    {
        reverb.setLongPlateParameter (kind, value);
        reverb.crossfader.setOnBoth (kind, value);
    }
    voiceHall (reverb);
    reverb.commitProgram();
}

void ProcessorTuning::tunePeakDetector (Norvex::PeakDetector<float>& detector)
{
    detector.timeMs = Norvex::AudioRig::meterReleaseMs;
    detector.setSampleRate (detector.sampleRate);
}

void ProcessorTuning::tune (Norvex::AudioRig& rig)
{
    installLookAndFeel();
    // The processor is being built: this thread runs the blocks until the audio starts.
    const bool tuned = rig.configureBlocksHere (
        [] (Norvex::RigBlocks& blocks)
        {
            tuneNoiseGate (blocks.noiseGateLeft);
            tuneNoiseGate (blocks.noiseGateRight);
            for (auto* delay :
                 { &blocks.pingPongDelayPreLeft, &blocks.pingPongDelayPreRight, &blocks.pingPongDelayPost })
                tunePingPongDelay (*delay);
            tuneMultiReverb (blocks.reverbPreLeft, false);
            tuneMultiReverb (blocks.reverbPreRight, false);
            tuneMultiReverb (blocks.reverbPost, true);
            // The shimmer reverb's voicing is its own, kept as its saved values.
            blocks.spaceReverb.applyFixedValues();
            for (auto& detector : blocks.levelMeters)
                tunePeakDetector (detector);
        });
    jassert (tuned);
    juce::ignoreUnused (tuned);
    rig.setBlockMetadata (rig.blocks().tracer, Norvex::TracerKeys::NeuralTracerInputLevelScalingFactor,
                          Norvex::Variant (0.5));
    rig.setBlockMetadata (rig.blocks().previewTracePlayer, Norvex::TracePlayerKeys::InputLevelScalingFactor,
                          Norvex::Variant (0.5));
}
