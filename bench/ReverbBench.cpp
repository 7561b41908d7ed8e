/*
 * Measures reverbs and a delay on stereo blocks of noise or silence and reports the time of one
 * sample frame. Each benchmark decides on flush-to-zero first, then builds and configures its
 * effect, runs any warm-up outside the timed loop, and ends with setPerSample. Tanks that work
 * sample by sample share runTankTicks, which only needs a rate setter, a tick and two outputs;
 * effects that work on blocks are called with separate left and right buffers.
 */
#include "dsp/reverbs/DattorroReverb.h"
#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "dsp/reverbs/MultiReverb.h"
#include "dsp/reverbs/NorvexSpaceReverbV1.h"
#include "dsp/reverbs/PlateReverb.h"
#include "dsp/reverbs/SpaceReverbV1.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace
{

using namespace Norvex;

// Buffers, process calls and item counts all use this one value, so changing it keeps them in
// step.
constexpr int blockSize = 128;
constexpr float rate = 48000.0f;

// A fixed seed gives the same noise in every run, so timings are taken on equal input. Callers use
// a different seed for each channel, which keeps left and right from being identical.
std::vector<double> noiseBlock (unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-0.5, 0.5);
    std::vector<double> block (blockSize);
    for (auto& v : block)
        v = distribution (generator);
    return block;
}

// Argument 0: flush-to-zero off, 1: on. "time_per_sample" is the time of one stereo sample frame.
void setPerSample (benchmark::State& state)
{
    // To be called after the timed loop, when the iteration count is final.
    state.SetItemsProcessed (state.iterations() * blockSize);
    // An inverted rate over frames: 1000 iterations are 128000 frames, so 12.8 ms of computing
    // time reads as 100 ns.
    state.counters["time_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// With the dry gain at 0 and the wet gain at 1, the output holds the reverberated signal alone.
std::unique_ptr<DattorroReverb<double>> makeLongPlate()
{
    auto reverb = std::make_unique<DattorroReverb<double>>();
    reverb->setSampleRate (rate);
    reverb->setBlockSize (blockSize);
    reverb->setParameter (DattorroReverb<double>::DryGainKind, 0.0);
    reverb->setParameter (DattorroReverb<double>::WetGainKind, 1.0);
    reverb->setChannelLayout (AudioProcessor::Stereo);
    return reverb;
}

// The same input block is fed in every iteration while the reverb keeps its state, so with noise
// the tank stays filled and with silence its tail goes on decaying.
void runLongPlate (benchmark::State& state, const std::vector<double>& left, const std::vector<double>& right,
                   DattorroReverb<double>& reverb)
{
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    for (auto _ : state)
    {
        reverb.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
}

void DattorroReverbProcessStereo (benchmark::State& state)
{
    // The guard acts from construction to destruction, so switching it by argument needs an
    // optional: it is created only when wanted, yet lives until the function returns. A guard
    // declared inside the if would end before the reverb ran.
    std::optional<ScopedFlushDenormals> flush;
    if (state.range (0) != 0)
        flush.emplace();
    auto reverb = makeLongPlate();
    // The two noise blocks are temporaries; they live until the call returns, which covers the
    // whole timed loop.
    runLongPlate (state, noiseBlock (1), noiseBlock (2), *reverb);
    setPerSample (state);
}
BENCHMARK (DattorroReverbProcessStereo)->Arg (0)->Arg (1);

// Silence after a tail whose samples have sunk into the subnormal range: without flushing every
// recirculated value is a slow subnormal operation, with it they are zeros.
void DattorroReverbSilenceAfterSubnormalTail (benchmark::State& state)
{
    std::optional<ScopedFlushDenormals> flush;
    if (state.range (0) != 0)
        flush.emplace();
    auto reverb = makeLongPlate();
    std::vector<double> tiny (blockSize, 0.0), silence (blockSize, 0.0), out (blockSize);
    // 1e-306 is still a normal double. The smallest normal one is about 2.2e-308, so the tail has
    // to lose only a factor of about 45 to become subnormal.
    tiny[0] = 1e-306;
    reverb->processDoubleLayout3 (tiny.data(), tiny.data(), out.data(), out.data(), blockSize);
    // 200 blocks are 25600 samples, about 0.53 s of decay before timing starts. The output is
    // thrown away, so both channels may share one buffer.
    for (int i = 0; i < 200; ++i)
        reverb->processDoubleLayout3 (silence.data(), silence.data(), out.data(), out.data(), blockSize);
    runLongPlate (state, silence, silence, *reverb);
    setPerSample (state);
}
BENCHMARK (DattorroReverbSilenceAfterSubnormalTail)->Arg (0)->Arg (1);

// Argument 0 as above; argument 1: 0 noise, 1 silence after a tail driven into the subnormal range.
template <typename Tank>
void runTankTicks (benchmark::State& state, Tank& tank)
{
    std::optional<ScopedFlushDenormals> flush;
    if (state.range (0) != 0)
        flush.emplace();
    // The rate is set here for each tank, so callers pass a tank that has not been given one.
    tank.setSampleRate (rate);
    auto left = noiseBlock (3), right = noiseBlock (4);
    if (state.range (1) != 0)
    {
        // A single tiny frame followed by 25600 silent ones, the same decay length as in the long
        // plate's benchmark.
        tank.tick (1e-306, 1e-306);
        for (int i = 0; i < 200 * blockSize; ++i)
            tank.tick (0.0, 0.0);
        // The timed loop reads these buffers, so they must be silent as well; noise would lift the
        // tank out of the subnormal range at once.
        std::fill (left.begin(), left.end(), 0.0);
        std::fill (right.begin(), right.end(), 0.0);
    }
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The outputs are read after the tick, as they belong to the frame just processed.
            // Storing them in buffers that are reported as used keeps the compiler from dropping
            // the work.
            tank.tick (left[(size_t) i], right[(size_t) i]);
            outLeft[(size_t) i] = tank.outputLeft();
            outRight[(size_t) i] = tank.outputRight();
        }
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
}

void PlateReverbTick (benchmark::State& state)
{
    PlateReverb plate;
    runTankTicks (state, plate);
}
// The product gives four runs: noise and subnormal tail, each with flushing off and on.
BENCHMARK (PlateReverbTick)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

void GriesingerHallReverbTick (benchmark::State& state)
{
    GriesingerHallReverb<double> hall;
    hall.setTime (1.0);
    runTankTicks (state, hall);
}
BENCHMARK (GriesingerHallReverbTick)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

// The shimmer tank with its early reflections, a 500 ms shimmer window and the tank's default voicing.
struct ShimmerTank
{
    // Adapts the network to the interface runTankTicks expects. The network sits on the heap, so
    // the tank object itself stays small on the stack.
    std::unique_ptr<NorvexSpaceReverbV1<double>> network = std::make_unique<NorvexSpaceReverbV1<double>>();
    // Carry the early reflections from tick to the output methods, which run later for the same
    // frame.
    double earlyLeft = 0.0, earlyRight = 0.0;

    void setSampleRate (float newRate)
    {
        network->setSampleRate (newRate);
        // 500 ms is 24000 samples at 48 kHz.
        network->setShimmerWindowMs (500.0);
    }
    void tick (double left, double right)
    {
        // The early reflections and the network are both fed the plain input; the reflections do
        // not pass through the network but are added at the output.
        earlyLeft = network->processEarlyLeft (left);
        earlyRight = network->processEarlyRight (right);
        network->processSample (left, right);
    }
    // Valid only after tick, because it joins the early value stored there with the network's
    // current output. The early part is scaled by its level, the network's part is taken as it is.
    double outputLeft() { return earlyLeft * network->earlyReflectionLevel + network->getLeftOutput(); }
    double outputRight() { return earlyRight * network->earlyReflectionLevel + network->getRightOutput(); }
};

void ShimmerTankTick (benchmark::State& state)
{
    ShimmerTank tank;
    runTankTicks (state, tank);
}
BENCHMARK (ShimmerTankTick)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

// The delay as the reverb's pre-stage runs it: modulated, filtered, stereo, with feedback; the
// arguments as for the plate.
void FilteredPingPongDelayEffectStereo (benchmark::State& state)
{
    using PingPong = FilteredPingPongDelayEffect<double, DelayLine>;
    std::optional<ScopedFlushDenormals> flush;
    if (state.range (0) != 0)
        flush.emplace();
    PingPong delay ("Filtered Ping Pong Delay");
    delay.setSampleRate (rate);
    delay.setBlockSize (blockSize);
    delay.setParameter (PingPong::ModulationDepthParameter, 0.5f);
    delay.setParameter (PingPong::LowPassFrequencyParameter, 0.5f);
    delay.setChannelLayout (AudioProcessor::Stereo);
    auto left = noiseBlock (5), right = noiseBlock (6);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    if (state.range (1) != 0)
    {
        // Here every sample of the block is tiny, not just the first. One such block and 50 silent
        // ones, 6400 samples or about 133 ms, come before the timed loop.
        std::vector<double> tiny (blockSize, 1e-306);
        delay.processDoubleLayout3 (tiny.data(), tiny.data(), outLeft.data(), outRight.data(), blockSize);
        // Cleared before the decay loop, since the same two buffers feed both that loop and the
        // timed one.
        std::fill (left.begin(), left.end(), 0.0);
        std::fill (right.begin(), right.end(), 0.0);
        for (int i = 0; i < 50; ++i)
            delay.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
    }
    for (auto _ : state)
    {
        delay.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
}
BENCHMARK (FilteredPingPongDelayEffectStereo)->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

// The rack's reverb in stereo with flush-to-zero on, as the plug-in runs it. Argument 0: algorithm
// (0 long plate, 1 plate, 2 hall); argument 1: 1 keeps the long plate fading by changing "Time"
// whenever a fade has ended (the twin runs beside the active instance).
void MultiReverbStereo (benchmark::State& state)
{
    ScopedFlushDenormals flush;
    MultiReverb reverb ("Reverb");
    reverb.setSampleRate (rate);
    reverb.setBlockSize (blockSize);
    reverb.setChannelLayout (AudioProcessor::Stereo);
    // The parameter takes a fraction, so the index is divided by 3: algorithm 1 is sent as 0.333
    // and algorithm 2 as 0.667.
    reverb.setParameter (MultiReverb::AlgorithmParameter, (float) state.range (0) / 3.0f);
    reverb.setParameter (MultiReverb::ModulationDepthParameter, 0.5f);
    const bool keepFading = state.range (1) != 0;
    auto left = noiseBlock (7), right = noiseBlock (8);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    float time = 1.0f;
    // 400 blocks are 51200 samples, a little over one second of audio.
    for (int i = 0; i < 400; ++i) // past the first fade
        reverb.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
    for (auto _ : state)
    {
        // Waiting for the fade to end makes each change start a new one. Without keepFading the
        // crossfader is not even asked.
        if (keepFading && ! reverb.crossfader.isFading())
        {
            // The exact comparison is reliable because time only ever holds one of these two
            // literals. Alternating them means that each call brings a changed value.
            time = time == 1.0f ? 0.9f : 1.0f;
            reverb.setParameter (MultiReverb::TimeParameter, time);
        }
        reverb.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
}
// Only algorithm 0 is also run with constant fading; the other two are measured in their steady
// state.
BENCHMARK (MultiReverbStereo)->Args ({ 0, 0 })->Args ({ 0, 1 })->Args ({ 1, 0 })->Args ({ 2, 0 });

// The fixed values are applied first, so the modulation depth set at the end is not overwritten by
// them.
std::unique_ptr<SpaceReverbV1> makeShimmerReverb()
{
    auto reverb = std::make_unique<SpaceReverbV1> ("Spaceverb");
    reverb->applyFixedValues();
    reverb->setSampleRate (rate);
    reverb->setBlockSize (blockSize);
    reverb->setChannelLayout (AudioProcessor::Stereo);
    reverb->setParameter (SpaceReverbV1::PreModulationDepthParameter, 0.5f);
    return reverb;
}

// The shimmer reverb in stereo with flush-to-zero on and the plug-in's fixed voicing.
void SpaceReverbV1Stereo (benchmark::State& state)
{
    ScopedFlushDenormals flush;
    auto reverb = makeShimmerReverb();
    auto left = noiseBlock (9), right = noiseBlock (10);
    std::vector<double> outLeft (blockSize), outRight (blockSize);
    // About one second of noise fills the reverb first, so the loop does not time an empty one.
    for (int i = 0; i < 400; ++i)
        reverb->processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
    for (auto _ : state)
    {
        reverb->processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    setPerSample (state);
}
BENCHMARK (SpaceReverbV1Stereo);

// The reverbs that run together in the stereo routing: the rack's reverb (long plate) and the
// shimmer reverb, one block each per stereo block.
void ReverbSectionStereo (benchmark::State& state)
{
    ScopedFlushDenormals flush;
    MultiReverb reverb ("Reverb");
    reverb.setSampleRate (rate);
    reverb.setBlockSize (blockSize);
    reverb.setChannelLayout (AudioProcessor::Stereo);
    reverb.setParameter (MultiReverb::ModulationDepthParameter, 0.5f);
    auto shimmer = makeShimmerReverb();
    auto left = noiseBlock (11), right = noiseBlock (12);
    // The mid buffers carry the first reverb's output to the second.
    std::vector<double> midLeft (blockSize), midRight (blockSize), outLeft (blockSize), outRight (blockSize);
    // The two reverbs run in series: the shimmer reverb takes the output of the rack's reverb, so
    // their order matters. Warm-up and timed loop share this one function and so do exactly the
    // same work.
    auto run = [&]
    {
        reverb.processDoubleLayout3 (left.data(), right.data(), midLeft.data(), midRight.data(), blockSize);
        shimmer->processDoubleLayout3 (midLeft.data(), midRight.data(), outLeft.data(), outRight.data(), blockSize);
    };
    for (int i = 0; i < 400; ++i)
        run();
    for (auto _ : state)
    {
        run();
        // Only the final buffers need to be marked as used, as they depend on everything before
        // them.
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    // One item is a stereo frame that has passed through both reverbs, so the figure is the cost
    // of the two together.
    setPerSample (state);
}
BENCHMARK (ReverbSectionStereo);

} // namespace
