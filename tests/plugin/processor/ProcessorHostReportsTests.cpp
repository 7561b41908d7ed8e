#include "dsp/amps/core/CorvaneCore.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MessageLoopWait.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

// What a host reads of the plug-in and relies on: the latency it compensates from the moment it
// prepares the plug-in, the bypassed signal lined up with it, and the tail it waits for.
namespace host_reports
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

using Processor = CorvaneProfilerAudioProcessor;

// The first channel of `input` through the processor block by block, bypassed or not (both
// channels carry the input).
std::vector<float> playFirstChannel (Processor& processor, const std::vector<float>& input, bool bypassed)
{
    std::vector<float> out;
    out.reserve (input.size() + blockSize);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        for (int i = 0; i < blockSize && start + (size_t) i < input.size(); ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, input[start + (size_t) i]);
        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    out.resize (input.size());
    return out;
}

void setParameters (Processor& processor, const std::vector<std::pair<int, float>>& changes)
{
    for (const auto& [index, value] : changes)
        processor.getParameters()[index]->setValueNotifyingHost (value);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
}

// A processor prepared at `sampleRate` with the stomps, every cabinet, the post equaliser and the
// effects off: the amplifier in its oversampler is what plays.
std::unique_ptr<Processor> preparedWithOnlyTheAmplifier (double sampleRate)
{
    auto processor = std::make_unique<Processor>();
    processor->prepareToPlay (sampleRate, blockSize);
    setParameters (*processor, { { ControlMap::hostIndex ("Stomps Status"), 0.0f },
                                 { ControlMap::hostIndex ("CabStatus"), 0.0f },
                                 { ControlMap::hostIndex ("Cab2Status"), 0.0f },
                                 { ControlMap::hostIndex ("PostEq Status"), 0.0f },
                                 { ControlMap::hostIndex ("Effects Status"), 0.0f } });
    // This thread runs the blocks: the change reaches the guitar chain at once.
    auto& rig = processor->getRig();
    rig.setBlockParameter (rig.blocks().tracer, ControlMap::chainId ("Cabinet Status"), 0.0f);
    return processor;
}

int peakIndex (const std::vector<float>& x)
{
    int best = 0;
    for (int i = 1; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
            best = i;
    return best;
}

// The latency the host reads right after it prepares the plug-in is the latency it plays with, at
// every rate; a bypassed block plays the dry input that many samples late.
TEST (ProcessorHostReports, TheLatencyIsReportedAtPreparationAndBypassLinesUpWithIt)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto processor = std::make_unique<Processor>();
        if (sampleRate == 44100.0)
        {
            // A host may read it before it prepares the instance, which starts at this rate.
            const int beforePreparation = processor->getLatencySamples();
            processor->prepareToPlay (sampleRate, blockSize);
            EXPECT_EQ (beforePreparation, processor->getLatencySamples());
        }
        processor->prepareToPlay (sampleRate, blockSize);
        const int reported = processor->getLatencySamples();

        std::vector<float> impulse (8 * blockSize, 0.0f);
        impulse[100] = 0.5f;
        const std::vector<float> bypassed = playFirstChannel (*processor, impulse, true);
        EXPECT_EQ (peakIndex (bypassed), 100 + reported);
        EXPECT_FLOAT_EQ (bypassed[(size_t) (100 + reported)], 0.5f);

        std::vector<float> silence (16 * blockSize, 0.0f);
        playFirstChannel (*processor, silence, false);
        ASSERT_TRUE (corvane::test::deliverPostedMessages());
        EXPECT_EQ (processor->getLatencySamples(), reported) << "after blocks played";
    }
}
// The group delay in samples of impulse response `h` at `frequency`, from the phase on either side.
double groupDelay (const std::vector<float>& h, double frequency, double sampleRate)
{
    const auto phaseAt = [&] (double f)
    {
        std::complex<double> sum = 0.0;
        for (size_t n = 0; n < h.size(); ++n)
            sum += (double) h[n] * std::polar (1.0, -2.0 * std::numbers::pi * f / sampleRate * (double) n);
        return std::arg (sum);
    };
    constexpr double step = 1.0;
    const double difference =
        std::remainder (phaseAt (frequency + step) - phaseAt (frequency - step), 2.0 * std::numbers::pi);
    return -difference / (2.0 * std::numbers::pi * 2.0 * step / sampleRate);
}

// The lag (within `reach` samples) at which `other` matches `reference` best.
int bestLag (const std::vector<float>& reference, const std::vector<float>& other, int reach)
{
    int best = 0;
    double bestSum = -1.0e300;
    for (int lag = -reach; lag <= reach; ++lag)
    {
        double sum = 0.0;
        for (int n = reach; n + reach < (int) reference.size(); ++n)
            sum += (double) reference[(size_t) n] * other[(size_t) (n + lag)];
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// The rig's own delay is its amplifier's oversampler: the half-band filters up and down, whose group
// delay near DC is the latency reported. With every section off, the circuit cabinet off and the
// amplifier's circuit taken out of the oversampler, what remains is that delay alone, so at every rate
// the product plays, a band-limited click through the rig lines up with the same click through the
// host's bypass (the peak of their cross-correlation at lag 0) and the rig's group delay across the
// guitar's band is the reported latency to within half a sample. The amplifier and the cabinets add
// filtering of their own (minimum phase, sounding from the first sample), which is the sound, not
// latency.
TEST (ProcessorHostReports, TheRigAndTheBypassLineUpAtTheReportedLatencyAtEveryRate)
{
    for (const double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto processor = preparedWithOnlyTheAmplifier (sampleRate);
        setParameters (*processor, { { ControlMap::hostIndex ("AmpStatus"), 0.0f } });
        // This thread runs the blocks: the tracer's members are set on the blocks themselves.
        ASSERT_TRUE (processor->getRig().configureBlocksHere (
            [] (Norvex::RigBlocks& b)
            {
                for (int core = 0; core < 2; ++core)
                    b.tracer.getCore (core).setActiveProcessingState (Norvex::AudioProcessor::Bypassed);
            }));
        processor->releaseResources();
        processor->prepareToPlay (sampleRate, blockSize);
        const int reported = processor->getLatencySamples();

        constexpr int at = 256;
        std::vector<float> impulse (16 * blockSize, 0.0f);
        impulse[at] = 0.5f;
        const std::vector<float> response = playFirstChannel (*processor, impulse, false);
        const std::vector<float> fromImpulse (response.begin() + at, response.end());
        for (const double frequency : { 100.0, 1000.0, 5000.0 })
            EXPECT_NEAR (groupDelay (fromImpulse, frequency, sampleRate), reported, 0.5) << frequency << " Hz";

        // A click of one millisecond (a raised cosine): most of its energy below 2 kHz.
        const int width = (int) (sampleRate / 1000.0);
        std::vector<float> click (16 * blockSize, 0.0f);
        for (int i = 0; i < width; ++i)
            click[(size_t) (at + i)] =
                0.25f * (1.0f - std::cos (2.0f * std::numbers::pi_v<float> * (float) i / (float) width));
        const std::vector<float> played = playFirstChannel (*processor, click, false);
        const std::vector<float> bypassed = playFirstChannel (*processor, click, true);
        EXPECT_EQ (bestLag (bypassed, played, 32), 0);
        EXPECT_EQ (peakIndex (bypassed), peakIndex (click) + reported);
    }
}

// The ratio of `played` to `reference` at `frequency`, over the second half of both (the first half
// lets the rig settle): its argument is the phase of what plays against the reference, its magnitude
// the gain.
std::complex<double> againstReference (const std::vector<float>& reference, const std::vector<float>& played,
                                       double frequency, double sampleRate)
{
    std::complex<double> referenceSum = 0.0, playedSum = 0.0;
    for (size_t n = reference.size() / 2; n < reference.size(); ++n)
    {
        const auto turn = std::polar (1.0, -2.0 * std::numbers::pi * frequency / sampleRate * (double) n);
        referenceSum += (double) reference[n] * turn;
        playedSum += (double) played[n] * turn;
    }
    return playedSum / referenceSum;
}

double degrees (std::complex<double> ratio)
{
    return std::arg (ratio) * 180.0 / std::numbers::pi;
}

// The amplifier's power switch ("AmpStatus") powers the traced amplifier: with the circuit
// amplifier chosen the circuit plays whether the switch is on or off, and with a traced amplifier
// chosen and switched off the circuit cores pass the signal through. Neither polarity depends on the
// rate: against the host's bypass (the input delayed by the reported latency, which takes the
// oversampler's delay out) a tone in the guitar's band plays at one phase at every rate, whatever the
// oversampling factor (4, 2 or 1). The phase at a frequency is the measure: the circuit's own phase
// turns across the band (near -172 degrees at 200 Hz, +24 at 1 kHz with the built-in program), so a
// click's correlation over a window of so many samples, a shorter time at a higher rate, may end on
// a lobe of either sign.
TEST (ProcessorHostReports, ThePolarityOfWhatPlaysIsTheSameAtEveryRate)
{
    constexpr double frequencies[] = { 200.0, 1000.0 };
    std::optional<double> circuitPhases[std::size (frequencies)]; // at the first rate
    for (const double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto processor = preparedWithOnlyTheAmplifier (sampleRate);
        auto& rig = processor->getRig();

        // A tenth of a second of a quiet tone: its second half holds whole periods at every rate.
        std::vector<std::vector<float>> tones, bypassed;
        for (const double frequency : frequencies)
        {
            std::vector<float> tone ((size_t) (sampleRate / 10.0));
            for (size_t n = 0; n < tone.size(); ++n)
                tone[n] = 0.01f * (float) std::sin (2.0 * std::numbers::pi * frequency / sampleRate * (double) n);
            bypassed.push_back (playFirstChannel (*processor, tone, true));
            tones.push_back (std::move (tone));
        }

        for (const float ampStatus : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (ampStatus);
            setParameters (*processor, { { ControlMap::hostIndex ("AmpStatus"), ampStatus } });
            for (size_t f = 0; f < std::size (frequencies); ++f)
            {
                const auto circuit = againstReference (bypassed[f], playFirstChannel (*processor, tones[f], false),
                                                       frequencies[f], sampleRate);
                EXPECT_GT (std::abs (std::log (std::abs (circuit))), std::log (2.0))
                    << frequencies[f] << " Hz: the circuit shapes the tone";
                if (! circuitPhases[f])
                    circuitPhases[f] = degrees (circuit);
                EXPECT_NEAR (std::remainder (degrees (circuit) - *circuitPhases[f], 360.0), 0.0, 3.0)
                    << frequencies[f] << " Hz";
            }
        }

        rig.setBlockMetadata (rig.blocks().tracer, "PlayerAmpType",
                              Norvex::Variant (Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer));
        setParameters (*processor, { { ControlMap::hostIndex ("AmpStatus"), 0.0f } });
        const double levels =
            processor->getRig().blocks().inputGain.load() * processor->getRig().blocks().outputGain.load();
        for (size_t f = 0; f < std::size (frequencies); ++f)
        {
            const auto passed = againstReference (bypassed[f], playFirstChannel (*processor, tones[f], false),
                                                  frequencies[f], sampleRate);
            EXPECT_NEAR (std::abs (passed), levels, 0.01 * levels) << frequencies[f] << " Hz, the traced amplifier off";
            EXPECT_NEAR (degrees (passed), 0.0, 3.0) << frequencies[f] << " Hz, the traced amplifier off";
        }
    }
}

// The seconds from the end of `inputLength` samples of input until the output stays below -90 dBFS.
double measuredTailSeconds (const std::vector<float>& output, int inputLength)
{
    const float threshold = std::pow (10.0f, -90.0f / 20.0f);
    int last = inputLength;
    for (int i = inputLength; i < (int) output.size(); ++i)
        if (std::abs (output[(size_t) i]) >= threshold)
            last = i;
    return (double) (last - inputLength) / rate;
}

// The tail the host is told is at least as long as the output takes to fall below -90 dBFS once the
// input stops, for settings that ring for longer and shorter times; it follows the settings and
// stays bounded.
TEST (ProcessorHostReports, TheReportedTailCoversTheMeasuredDecay)
{
    using Changes = std::vector<std::pair<int, float>>;
    const int effects = ControlMap::hostIndex ("Effects Status"), delay = ControlMap::hostIndex ("Delay Status"),
              delayTime = ControlMap::hostIndex ("Delay Delay Time"), sync = ControlMap::hostIndex ("Delay BPM Sync"),
              feedback = ControlMap::hostIndex ("Delay Feedback"), mix = ControlMap::hostIndex ("Delay Mix"),
              reverb = ControlMap::hostIndex ("Reverb Status"), length = ControlMap::hostIndex ("Reverb Time"),
              space = ControlMap::hostIndex ("Spaceverb Status"), spaceTime = ControlMap::hostIndex ("Spaceverb Time"),
              shimmer = ControlMap::hostIndex ("Spaceverb Shimmer Level");
    const struct
    {
        const char* name;
        Changes changes;
    } cases[] = {
        { "the built-in program", {} },
        { "no effects", { { effects, 0.0f } } },
        { "a short delay",
          { { effects, 1.0f },
            { delay, 1.0f },
            { sync, 0.0f },
            { delayTime, 0.05f },
            { feedback, 0.3f },
            { mix, 0.5f },
            { reverb, 0.0f },
            { space, 0.0f } } },
        { "a long reverb",
          { { effects, 1.0f }, { delay, 0.0f }, { reverb, 1.0f }, { length, 1.0f }, { space, 0.0f } } },
        { "a short reverb",
          { { effects, 1.0f }, { delay, 0.0f }, { reverb, 1.0f }, { length, 0.0f }, { space, 0.0f } } },
        { "a delay into a long reverb",
          { { effects, 1.0f },
            { delay, 1.0f },
            { sync, 0.0f },
            { delayTime, 0.25f },
            { feedback, 0.7f },
            { mix, 0.5f },
            { reverb, 1.0f },
            { length, 1.0f },
            { space, 0.0f } } },
        { "the space reverb with shimmer",
          { { effects, 1.0f },
            { delay, 0.0f },
            { reverb, 0.0f },
            { space, 1.0f },
            { spaceTime, 1.0f },
            { shimmer, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto processor = std::make_unique<Processor>();
        processor->prepareToPlay (rate, blockSize);
        setParameters (*processor, c.changes);
        const double reported = processor->getTailLengthSeconds();
        EXPECT_GT (reported, 0.0);
        EXPECT_LE (reported, 60.0);

        const int inputLength = (int) rate / 4;
        std::vector<float> input ((size_t) (inputLength + (int) ((reported + 2.0) * rate)), 0.0f);
        juce::Random random (7);
        for (int i = 0; i < inputLength; ++i)
            input[(size_t) i] = 0.5f * (2.0f * random.nextFloat() - 1.0f);
        const double measured = measuredTailSeconds (playFirstChannel (*processor, input, false), inputLength);
        EXPECT_GE (reported, measured);
        EXPECT_LE (reported, 3.0 * measured + 1.0) << "a bound of its own";
    }
}
} // namespace host_reports
