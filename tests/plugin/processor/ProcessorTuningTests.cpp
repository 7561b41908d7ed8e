/*
 * Checks the values that a newly built processor gives to the blocks of its rig, and the colour
 * scheme it takes from the global settings. Most tests read the blocks inside the rig, where a
 * wrong value means that construction skipped or changed a tuning step. One also tunes blocks of
 * its own to see that the result counts as their saved state. The theme test does without the
 * fixture because its setting has to be written before the processor is built.
 */
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorTuning.h"
#include "presets/core/PluginGlobalSettings.h"
#include "presets/core/SettingsSections.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using Processor = CorvaneProfilerAudioProcessor;
using Norvex::ParameterRange;

namespace
{
// No test here prepares or plays the processor, so the values read are the ones construction left
// behind.
class ProcessorBlockTuning : public ::testing::Test
{
protected:
    Processor processor;

    // Both programs are checked because a stored value only has a meaning together with its range:
    // with different ranges, the same value would stand for different settings in the current and
    // the committed program.
    static void expectRange (const Norvex::ProgrammableComponent& block, int index, const ParameterRange& expected)
    {
        for (const Norvex::Program* program : { &block.getCurrentProgram(), &block.getCommittedProgram() })
            EXPECT_EQ (program->getParameter (index).description.range, expected)
                << block.getName().toStdString() << " " << index;
    }
};

TEST_F (ProcessorBlockTuning, NoiseGatesStartAtTheirLowestThresholdWithShortAttackAndDecay)
{
    using Gate = Norvex::NoiseGate;
    for (const Gate* gate : { &processor.getRig().blocks().noiseGateLeft, &processor.getRig().blocks().noiseGateRight })
    {
        expectRange (*gate, Gate::ThresholdParameter, ParameterRange (-90.0f, 0.0f));
        expectRange (*gate, Gate::AttackParameter, ParameterRange (0.01f, 50.0f));
        expectRange (*gate, Gate::DecayParameter, ParameterRange (1.0f, 200.0f));
        // The stored value is a position within the range, so 0 is the lower end, which the plain
        // value shows as -90.
        EXPECT_EQ (gate->getParameterValue (Gate::ThresholdParameter), 0.0f);
        EXPECT_FLOAT_EQ (gate->getParameterPlainValue (Gate::ThresholdParameter), -90.0f);
        EXPECT_NEAR (gate->getParameterPlainValue (Gate::AttackParameter), 5.0f, 1e-4f);
        EXPECT_NEAR (gate->getParameterPlainValue (Gate::DecayParameter), 10.0f, 1e-4f);
    }
}

TEST_F (ProcessorBlockTuning, PingPongDelaysTakeTheirRangesAndModulationSpan)
{
    using Delay = Processor::PingPongDelay;
    for (const Delay* delay :
         { &processor.getRig().blocks().pingPongDelayPreLeft, &processor.getRig().blocks().pingPongDelayPreRight,
           &processor.getRig().blocks().pingPongDelayPost })
    {
        EXPECT_EQ (delay->excursion, 9);
        expectRange (*delay, Delay::DelayTimeParameter, ParameterRange (1.0f, 2000.0f));
        expectRange (*delay, Delay::HighPassFrequencyParameter, ParameterRange (20.0f, 1000.0f, 1, 9.0f, 0.0f));
        expectRange (*delay, Delay::LowPassFrequencyParameter, ParameterRange (1000.0f, 22050.0f, 1, 9.0f, 0.0f));
        EXPECT_FLOAT_EQ (delay->getParameterValue (Delay::ModulationTypeParameter), 0.1f);
    }
    // The rows fit 0.2 ms of samples, rounded up: 44100 gives 8.82 and so 9, 96000 gives 19.2 and
    // so 20. A rate of zero or below gives 0. So does 1.1e13, whose 2.2e9 samples would not fit in
    // an int, while the 2e9 of 1.0e13 still do.
    const struct
    {
        double rate;
        int span;
    } spans[] = { { 44100.0, 9 },  { 48000.0, 10 },        { 96000.0, 20 }, { 0.0, 0 },
                  { -48000.0, 0 }, { 1.0e13, 2000000000 }, { 1.1e13, 0 } };
    for (const auto& row : spans)
        EXPECT_EQ (::ProcessorTuning::modulationSpanSamples (row.rate), row.span) << row.rate;
}

TEST_F (ProcessorBlockTuning, MultiReverbsMapTheirFiltersAndCarryThePlateAndHallVoicing)
{
    using Reverb = Norvex::MultiReverb;
    using Plate = Reverb::LongPlateReverb;
    // Over 20 to 1000, the span the delays use, 510 is the exact middle, as on a straight scale,
    // while 118 is only a tenth of the way up. The reverb after the amp therefore has a curved
    // control and the two before it do not.
    const struct
    {
        const Reverb* reverb;
        float highPassAtHalf;
    } reverbs[] = { { &processor.getRig().blocks().reverbPreLeft, 510.0f },
                    { &processor.getRig().blocks().reverbPreRight, 510.0f },
                    { &processor.getRig().blocks().reverbPost, 118.0f } };
    for (const auto& row : reverbs)
    {
        const Reverb& reverb = *row.reverb;
        SCOPED_TRACE (row.highPassAtHalf);
        EXPECT_NEAR (reverb.getParameterRange (Reverb::HighPassFrequencyParameter).toPlainValue (0.5f),
                     row.highPassAtHalf, 0.01f);
        EXPECT_EQ (reverb.getParameterRange (Reverb::LowPassFrequencyParameter).minimum, 1000.0f);
        EXPECT_EQ (reverb.getParameterRange (Reverb::LowPassFrequencyParameter).maximum, 22050.0f);

        // Decay 0 gives both tank halves a second decay diffusion of 0.25.
        const Plate& plate = reverb.crossfader.getActive();
        EXPECT_EQ (plate.getParameter (Plate::DecayKind), 0.0);
        // The coefficients are read from the stages themselves, which shows that the decay setting
        // was carried through to them and not merely stored.
        EXPECT_EQ (plate.stages[Plate::E1].coefficient, 0.25);
        EXPECT_EQ (plate.stages[Plate::E2].coefficient, 0.25);
        EXPECT_EQ (plate.getParameter (Plate::EarlyReflectionLevelKind), 0.5);
        EXPECT_EQ (plate.getParameter (Plate::BandwidthKind), 1.0);
        EXPECT_EQ (plate.getParameter (Plate::DampingKind), 0.5);
        // The cast matters for values such as 0.45, which float and double round differently.
        // 0.25, 0.5 and 1.0 are exact in both and need none.
        EXPECT_EQ (plate.getParameter (Plate::DecayDiffusionKind), static_cast<double> (0.45f));

        const auto& hall = reverb.getHallVoicing();
        // The gains come in pairs that add up to one, 0.01 with 0.99 and 0.312 with 0.688, so a
        // change to one half of a pair calls for a change to the other.
        EXPECT_EQ (hall.inputFeedback, static_cast<double> (0.01f));
        EXPECT_EQ (hall.inputGain, static_cast<double> (0.99f));
        EXPECT_EQ (hall.mixGain, static_cast<double> (0.312f));
        EXPECT_EQ (hall.mixFeedback, static_cast<double> (0.688f));
        EXPECT_EQ (hall.tankAllPass2.delayedGain, static_cast<double> (0.88f));
        EXPECT_EQ (hall.plainOuter.delayedGain, static_cast<double> (0.84f));
        EXPECT_EQ (hall.modulatedOuter.delayedGain, static_cast<double> (0.84f));
        EXPECT_EQ (hall.modulationDepth, static_cast<double> (0.311f));
        EXPECT_EQ (hall.modulationRate, static_cast<double> (0.351f));
        EXPECT_FALSE (hall.alternativeOutputs);
        EXPECT_EQ (reverb.hall.earlyReflectionLevel, static_cast<double> (0.1f));
    }
}

TEST_F (ProcessorBlockTuning, TheShimmerReverbKeepsItsVoicingAndNoTunedBlockReportsAChange)
{
    using Shimmer = Norvex::SpaceReverbV1;
    const struct
    {
        int index;
        float value;
    } shimmer[] = {
        { Shimmer::EarlyReflectionsParameter, 0.075f },
        { Shimmer::BandwidthParameter, 0.214f },
        { Shimmer::Decay1Parameter, 0.938f },
        { Shimmer::Decay2Parameter, 0.84f },
        { Shimmer::Decay3Parameter, 0.88f },
        { Shimmer::DecayDiffusionParameter, 0.5f },
        { Shimmer::DampingParameter, 0.3f },
        { Shimmer::Diffusion1Parameter, 0.64f },
        { Shimmer::Diffusion2Parameter, 0.6f },
        { Shimmer::DefinitionParameter, 0.4f },
        { Shimmer::Chorus1Parameter, 0.973f },
        { Shimmer::Chorus2Parameter, 0.953f },
        { Shimmer::ModulationFactorParameter, 0.3f },
        { Shimmer::ModulationSpeedParameter, 0.3f },
        { Shimmer::OutputNodesParameter, 0.0f },
    };
    // Plain values are compared, so a row still holds if a parameter's range changes and its
    // stored position moves with it. The small tolerance covers the conversion.
    for (const auto& row : shimmer)
        EXPECT_NEAR (processor.getRig().blocks().spaceReverb.getParameterPlainValue (row.index), row.value, 1e-5f)
            << row.index;

    // Blocks fresh from their tuning: the tuned values are their saved state.
    Norvex::NoiseGate gate ("Noise Gate");
    ::ProcessorTuning::tuneNoiseGate (gate);
    Processor::PingPongDelay delay ("Filtered Ping Pong Delay");
    ::ProcessorTuning::tunePingPongDelay (delay);
    Norvex::MultiReverb reverb ("Multi Reverb");
    ::ProcessorTuning::tuneMultiReverb (reverb, true);
    Shimmer shimmerReverb ("Space Reverb V1");
    // This block takes its values from its own method, where the other three get theirs from the
    // ProcessorTuning functions.
    shimmerReverb.applyFixedValues();
    // The list type is spelled out because the four pointers have different types, from which a
    // bare braced list could not deduce a common one.
    for (Norvex::ProgrammableComponent* block :
         std::initializer_list<Norvex::ProgrammableComponent*> { &gate, &delay, &reverb, &shimmerReverb })
    {
        // A tuning step that wrote only the current program would make an untouched block look
        // edited. The values are compared too, since the flag alone would not reveal two programs
        // that differ.
        EXPECT_FALSE (block->getCurrentProgram().isModified()) << block->getName().toStdString();
        for (int i = 0; i < block->getNumParameters(); ++i)
            EXPECT_EQ (block->getCommittedProgram().getParameter (i).value,
                       block->getCurrentProgram().getParameter (i).value)
                << block->getName().toStdString() << " " << i;
    }
}

TEST_F (ProcessorBlockTuning, MetersFallOver200MsAndBothInputsAreScaledByHalf)
{
    for (const auto& meter : processor.getRig().blocks().levelMeters)
    {
        EXPECT_EQ (meter.timeMs, 200.0f);
        // The figure is 1 - exp(-1 / 8820), where 8820 is 200 ms in samples at 44100 Hz. The
        // tolerance is tight enough to tell it from the simpler 1 / 8820, which is about
        // 0.000113379.
        EXPECT_NEAR (meter.coefficient, 0.000113372f, 1e-9f);
    }
    // The tracer and the player hold the factor under separate keys, so each is read; changing
    // only one would make them scale their inputs differently.
    EXPECT_EQ (processor.getRig()
                   .blocks()
                   .tracer.getMetadata (Norvex::TracerKeys::NeuralTracerInputLevelScalingFactor)
                   .getDouble(),
               0.5);
    EXPECT_EQ (processor.getRig()
                   .blocks()
                   .previewTracePlayer.getMetadata (Norvex::TracePlayerKeys::InputLevelScalingFactor)
                   .getDouble(),
               0.5);
}

// The theme stored in the global settings colours every window the plug-in opens.
TEST (ProcessorTuningTheme, TheStoredThemeBecomesTheDefaultLookAndFeelsScheme)
{
    // The cast gives null if the section is of another type, and the assertion then ends the test
    // before the pointer is used.
    auto* theme = dynamic_cast<GlobalIntegerSettings*> (
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::guiTheme));
    ASSERT_NE (theme, nullptr);
    // Settings and look-and-feel are shared objects that outlive each processor, so the second
    // pass has to replace the scheme the first one set. Ending on 0 also decides what later tests
    // in the same run find stored.
    for (const int scheme : { 1, 0 })
    {
        // The value has to be in place before the next line, since construction is what applies
        // it.
        theme->value = scheme;
        Processor processor;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &CorvaneLookAndFeel::getInstance());
        EXPECT_EQ (CorvaneLookAndFeel::getInstance().getColourScheme(), scheme);
    }
}
} // namespace
