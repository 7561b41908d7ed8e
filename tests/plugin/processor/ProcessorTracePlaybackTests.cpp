#include "ExportTextWriter.h"
#include "common/ProcessorStateKeys.h"
#include "dsp/amps/poweramp/CorvanePowerampModel.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "framework/core/Base64.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MatchingSignals.h"
#include "support/MessageLoopWait.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "support/TraceRegistrationWait.h"
#include "support/TrainingRecordings.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// A trace with its knobs at their defaults plays as its network does: through the whole rig (the
// stomps, cabinets, post-equaliser and effects off) the output is the network's in the model slot,
// passed through the trace's own stages after it (tone stack, volume curve, power amplifier) and the
// compensation response matched for them, at the rig's output level.
namespace trace_playback
{
using Processor = CorvaneProfilerAudioProcessor;
using Norvex::NeuralTracePlayer;
using Norvex::String;
using Norvex::TracePlayerKeys;
using Norvex::Variant;

// The rate at which matching analyses a trace, so that its compensation plays unresampled.
constexpr double rate = 44100.0;
constexpr int blockSize = 256;

// A network of the standard kind, small enough for a test, at the rate the rig plays.
const std::string& networkText()
{
    static const std::string text = []
    {
        corvane::test::TraceDocumentOptions options;
        options.sampleRate = rate;
        return corvane::test::writeTraceDocument ({ corvane::test::TraceStage { 1, 1, 1, 4, 3, { 1, 2, 4 }, false } },
                                                  options)
            .dump();
    }();
    return text;
}

// A played phrase: plucked notes from the low E up, each a few decaying harmonics.
std::vector<double> phrase()
{
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 98.0, 61.74 };
    const int noteLength = (int) (0.5 * rate);
    std::vector<double> x ((size_t) (noteLength * (int) std::size (notes)), 0.0);
    for (size_t n = 0; n < std::size (notes); ++n)
        for (int i = 0; i < noteLength; ++i)
        {
            const double t = i / rate;
            double v = 0.0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin (2.0 * std::numbers::pi * notes[n] * h * t) / h;
            x[n * (size_t) noteLength + (size_t) i] = 0.15 * v * std::exp (-4.0 * t);
        }
    return x;
}

// The first channel of `input` through the processor block by block (both channels carry it).
std::vector<double> throughTheRig (Processor& processor, const std::vector<double>& input)
{
    std::vector<double> out;
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        for (int i = 0; i < blockSize && start + (size_t) i < input.size(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, (float) input[start + (size_t) i]);
        processor.processBlock (buffer, midi);
        for (int i = 0; i < blockSize; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    out.resize (input.size());
    return out;
}

// A player given the rig's amplifier player's knobs and the trace's entries.
std::unique_ptr<NeuralTracePlayer> playerLike (const NeuralTracePlayer& played, const String& compensation)
{
    auto player = std::make_unique<NeuralTracePlayer> ("Neural Trace Player");
    player->setSampleRate ((float) rate);
    player->setBlockSize (blockSize);
    for (int i = 0; i < played.getNumParameters(); ++i)
        player->setParameter (i, played.getParameterValue (i));
    player->setMetadata (TracePlayerKeys::TraceType, Variant (String ("Amp")));
    player->setMetadata (TracePlayerKeys::InputLevelScalingFactor,
                         played.getMetadata (TracePlayerKeys::InputLevelScalingFactor));
    player->setMetadata (TracePlayerKeys::TonestackModel, played.getMetadata (TracePlayerKeys::TonestackModel));
    player->setMetadata (TracePlayerKeys::NamModelData, Variant (String (networkText().c_str())));
    if (! compensation.isEmpty())
        player->setMetadata (TracePlayerKeys::CompensationSpectrum, Variant (compensation));
    player->applyPendingProcessingState();
    return player;
}

// The input through the player after a second of silence, as the rig's player heard before it.
std::vector<double> throughPlayer (NeuralTracePlayer& player, const std::vector<double>& input)
{
    const size_t settle = (size_t) rate;
    std::vector<double> in (settle, 0.0);
    in.insert (in.end(), input.begin(), input.end());
    in.resize (in.size() + blockSize, 0.0);
    std::vector<double> out (in.size(), 0.0);
    for (size_t start = 0; start + blockSize <= in.size(); start += blockSize)
        player.processDoubleLayout0 (in.data() + start, out.data() + start, blockSize);
    return std::vector<double> (out.begin() + (long) settle, out.begin() + (long) (settle + input.size()));
}

// x through an impulse response, starting from silence.
std::vector<double> convolved (const std::vector<double>& x, const std::vector<double>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0)
            for (size_t j = 0; j < h.size() && i + j < x.size(); ++j)
                y[i + j] += x[i] * h[j];
    return y;
}

// The error-to-signal ratio in dB of `played` against `reference` delayed by the lag (0 to 64
// samples) that fits best, over the phrase after its first tenth of a second.
double errorToSignalDb (const std::vector<double>& played, const std::vector<double>& reference)
{
    const size_t from = (size_t) (0.1 * rate);
    double best = std::numeric_limits<double>::infinity();
    for (size_t lag = 0; lag <= 64; ++lag)
    {
        double error = 0.0, signal = 0.0;
        for (size_t i = from; i < played.size(); ++i)
        {
            const double d = played[i] - reference[i - lag];
            error += d * d;
            signal += played[i] * played[i];
        }
        best = std::min (best, 10.0 * std::log10 (error / signal));
    }
    return best;
}

TEST (ProcessorTracePlayback, ATraceAtItsDefaultKnobsPlaysItsNetworkThroughItsMatchedToneSection)
{
    auto processor = std::make_unique<Processor>();
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (*processor));
    processor->prepareToPlay (rate, blockSize);
    for (const int section : { ControlMap::hostIndex ("Stomps Status"), ControlMap::hostIndex ("CabStatus"),
                               ControlMap::hostIndex ("Cab2Status"), ControlMap::hostIndex ("Effects Status"),
                               ControlMap::hostIndex ("PostEq Status") })
        processor->getParameters()[section]->setValueNotifyingHost (0.0f);
    auto& rig = processor->getRig();
    rig.setBlockParameter (rig.blocks().tracer, ControlMap::chainId ("Cabinet Status"), 0.0f);

    // The trace as a fresh capture has it: its compensation matched at the knobs it plays with.
    const auto traceText = [&] (const String& compensation)
    {
        Norvex::Program trace (processor->getServices().traceManager.defaultTraceProgram);
        trace.setName ("Open Amplifier");
        trace.setMetadata ("TraceData",
                           Variant (String (Norvex::base64Encode (networkText().data(), networkText().size()))));
        trace.setMetadata ("TraceType", Variant ("Amp"));
        trace.setMetadata ("CompensationSpectrum", Variant (compensation));
        return corvane::test::writeExportText (trace, processor->getServices().exportKey);
    };
    const float unit[] = { (float) rate, 1.0f };
    processor->setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    processor->getTraceSlots().loadAmp (traceText (String (Norvex::base64Encode (unit, sizeof (unit)).c_str())), true);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    throughTheRig (*processor, std::vector<double> ((size_t) rate, 0.0));
    const NeuralTracePlayer& played = rig.blocks().tracer.ampPlayer;

    corvane::test::TempHome home;
    const auto noise = home.path() / "WhiteNoise.wav", tone = home.path() / "TracerTone.wav";
    corvane::test::writeFloatWave (noise, corvane::test::matchingWhiteNoise (441000, 1), (uint32_t) rate);
    corvane::test::writeFloatWave (tone, corvane::test::matchingTestSignal (176400), (uint32_t) rate);
    auto matcher = playerLike (played, String());
    testing::internal::CaptureStdout();
    ASSERT_TRUE (matcher->match (String (noise.string().c_str()), String(), String (tone.string().c_str())).wasOk());
    testing::internal::GetCapturedStdout();
    const String compensation = matcher->getMetadata (TracePlayerKeys::CompensationSpectrum).getString();
    processor->getTraceSlots().loadAmp (traceText (compensation), true);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    throughTheRig (*processor, std::vector<double> ((size_t) rate, 0.0));
    ASSERT_EQ (played.getMetadata (TracePlayerKeys::CompensationSpectrum).getString(), compensation);

    // What the model slot is fed: the phrase at the input level, through the amplifier's oversampler
    // with the circuit off (the trace's player off, every stage after it off).
    const std::vector<double> input = phrase();
    const int ampStatus = ControlMap::hostIndex ("AmpStatus");
    processor->getParameters()[ampStatus]->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    throughTheRig (*processor, std::vector<double> ((size_t) rate, 0.0));
    const double outputGain = rig.blocks().outputGain.load();
    std::vector<double> slotInput = throughTheRig (*processor, input);
    for (double& v : slotInput)
        v /= outputGain;
    processor->getParameters()[ampStatus]->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    throughTheRig (*processor, std::vector<double> ((size_t) rate, 0.0));
    const std::vector<double> fromTheRig = throughTheRig (*processor, input);

    // The network alone in the model slot, fed what the slot is fed, read at the output level.
    auto alone = playerLike (played, compensation);
    alone->setMetadata (TracePlayerKeys::PreviewRawTrace, Variant (true));
    alone->applyPendingProcessingState();
    std::vector<double> network = throughPlayer (*alone, slotInput);
    for (double& v : network)
        v *= outputGain;

    // What the trace's own stages do after the model: the tone stack at its default knobs (once its
    // smoothing has reached them), the volume curve, the power amplifier, then the compensation
    // response matched for them.
    auto section = playerLike (played, compensation);
    throughPlayer (*section, std::vector<double> (blockSize, 0.0));
    auto& toneStack = section->getTonestacks (0).get (section->getToneStackIndex());
    std::vector<double> response ((size_t) rate, 0.0);
    response[0] = 1.0;
    toneStack.reset();
    toneStack.processBlock (response.data(), response.data(), (int) response.size());
    if (! section->getToneStackHandlesVolume())
        for (double& v : response)
            v *= NeuralTracePlayer::volumeGain (played.getParameterValue (NeuralTracePlayer::VolumeParameter));
    section->getPowerAmp (0).reset();
    section->getPowerAmp (0).process (response.data(), response.data(), (int) response.size());
    const auto taps = Norvex::decodeResponseText (compensation);
    ASSERT_TRUE (taps.has_value());
    const std::vector<double> compensationTaps (taps->begin() + 1, taps->end());
    const std::vector<double> matched = convolved (convolved (network, response), compensationTaps);

    // The slot hears the phrase at the input level, only delayed by the oversampler.
    std::vector<double> atInputLevel (input);
    for (double& v : atInputLevel)
        v *= rig.blocks().inputGain.load();
    EXPECT_LT (errorToSignalDb (slotInput, atInputLevel), -40.0);
    // Against the network alone the rig is about 14 dB away on this phrase, most of it below 150 Hz,
    // where the compensation follows the tone section only as finely as its 2048-point analysis at
    // 44.1 kHz resolves; through the trace's own stages it is the network's sound to the precision of
    // the samples.
    const double againstTheNetwork = errorToSignalDb (fromTheRig, network);
    const double throughTheTracesStages = errorToSignalDb (fromTheRig, matched);
    EXPECT_LT (throughTheTracesStages, -40.0);
    EXPECT_GT (againstTheNetwork, throughTheTracesStages + 40.0);
}
} // namespace trace_playback
