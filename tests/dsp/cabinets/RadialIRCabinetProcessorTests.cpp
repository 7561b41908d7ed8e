/*
 * Checks cabinets that blend a response from a grid of measured positions, with three axes or
 * four. The grids here hold marker impulses, so a position's weights can be read straight off the
 * loaded response. A placed microphone becomes polar coordinates, then axis neighbours and
 * weights, then a request to a preparation object that mixes, filters and resamples the response.
 * That object may run the request at once, on a worker thread, or not at all, and the tests choose
 * one of them to make each stage visible.
 */
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "dsp/cabinets/RadialIRCabinetProcessors.h"
#include "framework/dsp/ImpulseResponseResampling.h"
#include "support/AllocationCounter.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>
#include <vector>

using namespace Norvex;

namespace
{
using Radial3D = RadialIR3DCabinetProcessor;
using Radial4D = RadialIR4DCabinetProcessor;

// A grid whose response number k is a unit impulse at sample k (plus the given length), so that a
// mixed response shows each neighbour's weight at its own sample.
struct MarkerGrid
{
    // Owns the samples that the pointer table refers to, so it must live as long as a processor
    // uses the grid.
    std::vector<std::vector<float>> responses;

    const float** table (int count, int length)
    {
        responses.assign (static_cast<size_t> (count), std::vector<float> (static_cast<size_t> (length), 0.0f));
        pointers = std::make_unique<const float*[]> (static_cast<size_t> (count));
        for (int k = 0; k < count; ++k)
        {
            // The remainder keeps the marker inside short responses; with more entries than
            // samples, several would share a position and could no longer be told apart.
            responses[static_cast<size_t> (k)][static_cast<size_t> (k % length)] = 1.0f;
            pointers[static_cast<size_t> (k)] = responses[static_cast<size_t> (k)].data();
        }
        return pointers.get();
    }

    std::unique_ptr<const float*[]> pointers;
};

// The default grid has 4 × 8 × 2 = 64 entries in 128 samples, so every response has a marker
// position of its own.
struct Grid3D : MarkerGrid
{
    Radial3D::IRHandler handler;

    explicit Grid3D (int length = 128, int nr = 4, int na = 8, int nz = 2)
    {
        handler.radiusCount = nr;
        handler.angleCount = na;
        handler.zCount = nz;
        handler.irLength = length;
        handler.sampleRate = 44100.0f;
        table (nr * na * nz, length);
        // Only the table of pointers moves to the handler; the samples stay in this object, and
        // changing them later changes what the handler reads.
        handler.irs = std::move (pointers);
    }
};

struct Grid4D : MarkerGrid
{
    Radial4D::IRHandler handler;

    explicit Grid4D (int length = 128, int nw = 2)
    {
        handler.radiusCount = 2;
        handler.angleCount = 4;
        handler.zCount = 2;
        handler.wCount = nw;
        handler.irLength = length;
        handler.sampleRate = 44100.0f;
        // Four axes multiply to 2 × 4 × 2 × 2 = 32 entries by default, and passing one for the
        // last axis gives a grid the processor refuses.
        table (2 * 4 * 2 * nw, length);
        handler.irs = std::move (pointers);
    }
};

// Preparation at once on the thread that asks: the processors' results are visible right away.
ImmediateIRPreparation immediate;

template <typename Processor>
void prepare (Processor& processor, float rate, int blockSize = 256)
{
    processor.setSampleRate (rate);
    processor.setBlockSize (blockSize);
}

template <typename Processor>
void place (Processor& processor, float x, float y, float z)
{
    processor.setMicrophone (x, y);
    processor.z = z;
    // Comes last, so that the new position uses all three coordinates.
    processor.updateGridPosition();
}

// Index into the 3-D table of the marker grid (r × na + a) × nz + z.
size_t entry3 (int r, int a, int z, int na = 8, int nz = 2)
{
    // Ring 1, angle 2, layer 0 is (1 × 8 + 2) × 2 + 0 = 20. The defaults match the default 3-D
    // grid; another shape needs its own counts.
    return static_cast<size_t> ((r * na + a) * nz + z);
}
} // namespace

TEST (RadialIRGrid, AxesFollowTheGridAndCloseTheCircle)
{
    struct Case
    {
        const char* what;
        RadialGridAxis axis;
        int low, high;
        float fraction;
    };
    // Open axes spread over count - 1 steps and keep the upper neighbour on the grid: 1 of 4 is
    // position 3, expressed as low 2 with fraction 1. Angles spread over count steps and wrap:
    // 0.999 × 8 = 7.992 lies between angle 7 and angle 0.
    const Case cases[] = {
        { "radius 0 of 4", openAxis (0.0f, 4), 0, 1, 0.0f },
        { "radius 1 of 4 takes the outer ring whole", openAxis (1.0f, 4), 2, 3, 1.0f },
        { "z 1 of 2", openAxis (1.0f, 2), 0, 1, 1.0f },
        { "z 0.5 of 2", openAxis (0.5f, 2), 0, 1, 0.5f },
        { "angle 0 of 8", angleAxis (0.0f, 8), 0, 1, 0.0f },
        { "angle just under a turn", angleAxis (0.999f, 8), 7, 0, 0.992f },
        { "one angle", angleAxis (0.5f, 1), 0, 0, 0.5f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.axis.low, c.low);
        EXPECT_EQ (c.axis.high, c.high);
        EXPECT_NEAR (c.axis.fraction, c.fraction, 1.0e-5f);
    }
}

TEST (RadialIRGrid, PadPositionsInPolarForm)
{
    const RadialPadPosition centre = padToPolar (200.0f, 200.0f, 0.0f, 0.0f, 400.0f);
    EXPECT_FLOAT_EQ (centre.radius, 0.0f);
    EXPECT_FLOAT_EQ (centre.angle, 0.0f);
    // The corner lies √2 from the centre in half-pad units and is clamped to radius 1; 45 degrees
    // are an eighth of a turn.
    const RadialPadPosition corner = padToPolar (400.0f, 0.0f, 0.0f, 0.0f, 400.0f); // top right
    EXPECT_FLOAT_EQ (corner.radius, 1.0f);
    EXPECT_NEAR (corner.angle, 0.125f, 1.0e-6f);
    // 100 units below the centre of a pad with a half width of 200 give radius 0.5, and downwards
    // is three quarters of a turn.
    const RadialPadPosition below = padToPolar (200.0f, 300.0f, 0.0f, 0.0f, 400.0f); // y down on the pad
    EXPECT_FLOAT_EQ (below.radius, 0.5f);
    EXPECT_NEAR (below.angle, 0.75f, 1.0e-6f);
}

TEST (RadialIRGrid, WeightsSumToOneWithTheFirstAxisFastest)
{
    const std::array<RadialGridAxis, 2> axes { RadialGridAxis { 0, 1, 0.25f }, RadialGridAxis { 0, 1, 0.5f } };
    const auto weights = gridWeights (axes);
    // The first axis moves fastest: weight 0 is 0.75 × 0.5 = 0.375, and weight 1 takes the first
    // axis's upper neighbour, 0.25 × 0.5 = 0.125. The four add up to 1.
    EXPECT_FLOAT_EQ (weights[0], 0.375f);
    EXPECT_FLOAT_EQ (weights[1], 0.125f);
    EXPECT_FLOAT_EQ (weights[2], 0.375f);
    EXPECT_FLOAT_EQ (weights[3], 0.125f);
}

TEST (RadialIRGrid, DistanceDelayAndLevelLaws)
{
    EXPECT_NEAR (distanceDelayMilliseconds (0.6f), 1.7488f, 1.0e-4f);
    // At 44.1 samples per millisecond, 1.7488 ms are 77.1 samples, the figure the distance delay
    // test below listens for.
    EXPECT_NEAR (distanceDelayMilliseconds (0.6f) * 44.1f, 77.1f, 0.05f);
    // A negative distance gives no delay instead of a negative one.
    EXPECT_FLOAT_EQ (distanceDelayMilliseconds (-1.0f), 0.0f);
    // The decibel ranges are scaled by the position and taken off the base level: 6 dB at radius
    // 0.5 is -3 dB, a gain of 0.708.
    EXPECT_NEAR (radialLevelGain (0.0f, 6.0f, 0.0f, 0.0f, 0.5f, 0.3f, 0.7f), 0.70795f, 1.0e-4f);
    // At the far end of the last two axes, -6 - 3 - 3 = -12 dB, while radius 0 leaves the radius
    // range without effect.
    EXPECT_NEAR (radialLevelGain (-6.0f, 0.0f, 3.0f, 3.0f, 0.0f, 1.0f, 1.0f), std::pow (10.0f, -0.6f), 1.0e-5f);
}

TEST (RadialIR3DCabinetProcessor, MixesTheNeighboursOfThePosition)
{
    Grid3D grid;
    Radial3D processor (&grid.handler, immediate);
    prepare (processor, 44100.0f);

    struct Case
    {
        const char* what;
        float x, y, z;
        // The table entry doubles as the sample index, because response k has its impulse at
        // sample k.
        std::vector<std::pair<size_t, float>> expected; // table entry and its weight
    };
    // In the last case radius 0.5 is 1.5 of 3 ring steps, so rings 1 and 2 share equally, and a
    // quarter turn is angle 2 of 8. The corner is clamped to ring 3 and lies exactly on angle 1.
    const Case cases[] = {
        { "centre: the angle-0 centre response alone", 0.0f, 0.0f, 0.0f, { { entry3 (0, 0, 0), 1.0f } } },
        { "centre at z 1", 0.0f, 0.0f, 1.0f, { { entry3 (0, 0, 1), 1.0f } } },
        { "z 0.5 blends both layers equally",
          0.0f,
          0.0f,
          0.5f,
          { { entry3 (0, 0, 0), 0.5f }, { entry3 (0, 0, 1), 0.5f } } },
        { "a corner clamps to the rim", 1.0f, 1.0f, 0.0f, { { entry3 (3, 1, 0), 1.0f } } },
        { "half way to the rim at +y", 0.0f, 0.5f, 0.0f, { { entry3 (1, 2, 0), 0.5f }, { entry3 (2, 2, 0), 0.5f } } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        place (processor, c.x, c.y, c.z);
        std::vector<float> expected (128, 0.0f);
        for (const auto& [index, weight] : c.expected)
            expected[index] += weight;
        const std::vector<float>& loaded = processor.getLoadedResponse();
        // The length stays 128 because grid and host run at the same rate.
        ASSERT_EQ (loaded.size(), expected.size());
        for (size_t n = 0; n < expected.size(); ++n)
            EXPECT_NEAR (loaded[n], expected[n], 1.0e-5f) << "sample " << n;
    }
}

TEST (RadialIR3DCabinetProcessor, CentreReportsRadiusAndAngleZero)
{
    Grid3D grid;
    Radial3D processor (&grid.handler, immediate);
    // Read straight after construction: the position is already valid before any microphone is
    // placed.
    EXPECT_FLOAT_EQ (processor.getRadius(), 0.0f);
    EXPECT_FLOAT_EQ (processor.getAngle(), 0.0f);
    EXPECT_EQ (processor.getAxes()[1].low, 0);
    EXPECT_EQ (processor.getAxes()[1].high, 1);
    EXPECT_FLOAT_EQ (processor.getWeights()[0], 1.0f);
}

TEST (RadialIR3DCabinetProcessor, ResamplesToTheHostRateScaledByTheRateRatio)
{
    Grid3D grid (2048);
    // A smooth response, so that the band-limited conversion keeps its shape.
    for (auto& response : grid.responses)
        for (size_t n = 0; n < response.size(); ++n)
            response[n] = std::exp (-static_cast<float> (n) / 200.0f) * std::sin (0.01f * static_cast<float> (n));
    Radial3D processor (&grid.handler, immediate);
    prepare (processor, 48000.0f);

    const std::vector<float>& loaded = processor.getLoadedResponse();
    // 2048 × 48000 / 44100 is 2229.1, rounded up to 2230 samples.
    ASSERT_EQ (loaded.size(), 2230u);
    std::vector<float> reference (2230);
    ASSERT_TRUE (resampleBuffer (grid.responses[0].data(), 2048, reference.data(), 2230, 44100.0f, 48000.0f));
    // Scaling by the rate ratio, 0.91875, offsets the larger number of samples, so the response
    // keeps its level when convolved.
    for (size_t n = 0; n < reference.size(); n += 97)
        EXPECT_NEAR (loaded[n], reference[n] * 44100.0f / 48000.0f, 1.0e-6f) << "sample " << n;
}

TEST (RadialIR3DCabinetProcessor, UnusableHandlersPlayTheUnitImpulse)
{
    // Two neighbours are needed on the radius and z axes and at least one angle; each of these
    // grids falls short on one axis.
    Grid3D oneRing (128, 1, 8, 2);
    Grid3D oneLayer (128, 4, 8, 1);
    Grid3D noAngle (128, 4, 0, 2);
    for (Grid3D* grid : { &oneRing, &oneLayer, &noAngle })
    {
        Radial3D processor (&grid->handler, immediate);
        prepare (processor, 44100.0f);
        place (processor, 0.9f, -0.3f, 1.0f);
        IRCabinetProcessor<float> plain;
        prepare (plain, 44100.0f);
        std::vector<float> signal { 1.0f, 0.5f, -0.25f, 0.0f }, expected = signal;
        processor.processFloatLayout0 (signal.data(), signal.data(), 4);
        plain.processFloatLayout0 (expected.data(), expected.data(), 4);
        // An empty loaded response shows that no mix was made, and the output must then match a
        // plain cabinet that was given no response.
        EXPECT_TRUE (processor.getLoadedResponse().empty());
        for (size_t n = 0; n < signal.size(); ++n)
            EXPECT_FLOAT_EQ (signal[n], expected[n]);
    }
}

TEST (RadialIR4DCabinetProcessor, DelayAndLevelFollowTheHandlersLaws)
{
    Grid4D grid;
    grid.handler.distanceDelay = true;
    grid.handler.distanceMin = 0.1f;
    grid.handler.distanceMax = 1.1f;
    grid.handler.radiusGainDb = 6.0f;
    Radial4D processor (&grid.handler, immediate);
    prepare (processor, 44100.0f, 64);

    processor.setMicrophone (0.5f, 0.0f);
    processor.z = 0.5f;
    processor.updateGridPosition();
    std::vector<float> block (64, 0.0f);
    processor.processFloatLayout0 (block.data(), block.data(), 64);
    // Radius 0.5 takes half of the 6 dB, leaving -3 dB or 0.708.
    EXPECT_NEAR (processor.getCabinet().getInputGain(), 0.70795f * std::pow (10.0f, 0.0f), 1.0e-4f);
    processor.getCabinet().setPhaseInverted (true);
    // Inverting the polarity changes only the sign and must not lose the level set by the
    // position.
    EXPECT_NEAR (processor.getCabinet().getInputGain(), -0.70795f, 1.0e-4f);
}

TEST (RadialIR4DCabinetProcessor, FilterResponseShapesEveryMix)
{
    Grid4D grid;
    std::vector<float> filter (128, 0.0f);
    filter[3] = 0.5f; // a delay of three samples at half level
    // The grid only keeps this pointer's address, so the vector has to outlive the processor.
    grid.handler.filterResponse = filter.data();
    Radial4D processor (&grid.handler, immediate);
    prepare (processor, 44100.0f);
    place (processor, 0.0f, 0.0f, 0.0f);

    const std::vector<float>& loaded = processor.getLoadedResponse();
    ASSERT_EQ (loaded.size(), 128u);
    // At the centre the mix is a lone impulse at sample 0; convolved with the filter it moves to
    // sample 3 at half level, and the result keeps the grid's 128 samples.
    for (size_t n = 0; n < loaded.size(); ++n)
        EXPECT_NEAR (loaded[n], n == 3 ? 0.5f : 0.0f, 1.0e-5f) << "sample " << n;
}

TEST (RadialIR4DCabinetProcessor, TakesOnlyTheLatestUsableHandlerAtABlockStart)
{
    Grid4D first, second, third, flat (128, 1);
    Radial4D processor (&first.handler, immediate);
    prepare (processor, 44100.0f, 64);
    std::vector<float> block (64, 0.0f);

    // A grid with a single step on the fourth axis and a null pointer are both refused, and the
    // current handler stays.
    EXPECT_FALSE (processor.publishHandler (&flat.handler));
    EXPECT_FALSE (processor.publishHandler (nullptr));
    processor.processFloatLayout0 (block.data(), block.data(), 64);
    EXPECT_EQ (processor.getHandler(), &first.handler);

    EXPECT_TRUE (processor.publishHandler (&second.handler));
    // Replaces the second handler before a block has taken it, so the second is never used.
    EXPECT_TRUE (processor.publishHandler (&third.handler));
    EXPECT_EQ (processor.getHandler(), &first.handler); // not before the block
    processor.processFloatLayout0 (block.data(), block.data(), 64);
    EXPECT_EQ (processor.getHandler(), &third.handler);
}

TEST (RadialIR4DCabinetProcessor, TheAudioThreadOnlyPostsWhileAWorkerPrepares)
{
    // Declared before the processor, as are the grids and the filter, so that all of them are
    // destroyed after it.
    IRPreparationWorker worker;
    Grid4D first (2048), second (2048);
    std::vector<float> filter (2048, 0.0f);
    filter[0] = 1.0f;
    second.handler.filterResponse = filter.data();
    Radial4D processor (&first.handler, worker);
    prepare (processor, 48000.0f, 128);

    std::vector<float> block (128, 0.0f);
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                // Publishes the second handler while positions keep changing, so the swap and the
                // requests overlap.
                if (i == 10)
                    processor.publishHandler (&second.handler);
                processor.setMicrophone (static_cast<float> (i % 7) / 7.0f, -0.2f);
                processor.z = static_cast<float> (i % 3) / 2.0f;
                processor.updateGridPosition();
                processor.processFloatLayout0 (block.data(), block.data(), 128);
            }
        });
    EXPECT_EQ (allocations, 0);

    // Bounded generously: a loaded machine may give the worker little time.
    corvane::test::waitUntil ([&] { return ! worker.isBusy(); }, std::chrono::seconds (30),
                              std::chrono::milliseconds (1));
    EXPECT_FALSE (worker.isBusy());
    EXPECT_FALSE (processor.isPreparationPending());
    EXPECT_EQ (processor.getHandler(), &second.handler);
}

TEST (TransparentCabinet, IsOneSharedUnitImpulseGrid)
{
    const Azimut4CabinetHandler* seen[4] {};
    std::thread threads[4];
    // Each thread writes its own slot, so no lock is needed, and the index is captured by value
    // because the loop goes on changing it.
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread ([&seen, i] { seen[i] = &getTransparentCabinet(); });
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, which make the threads' writes visible here.
    for (const Azimut4CabinetHandler* cabinet : seen)
        EXPECT_EQ (cabinet, seen[0]);

    const Azimut4CabinetHandler& transparent = getTransparentCabinet();
    EXPECT_TRUE (transparent.status.wasOk());
    EXPECT_EQ (transparent.status.getMessage(), String ("Transparent Cabinet"));
    ASSERT_NE (transparent.handler, nullptr);
    EXPECT_TRUE (transparent.handler->isUsable());
}

TEST (TransparentCabinet, PlaysAUnitImpulseEverywhereResampledToTheHostRate)
{
    Radial4D processor (getTransparentCabinet().handler.get(), immediate);
    prepare (processor, 48000.0f);
    for (const auto& [x, y, z] : { std::tuple { 0.0f, 0.0f, 0.0f }, { 0.7f, -0.4f, 0.3f }, { -1.0f, 1.0f, 1.0f } })
    {
        place (processor, x, y, z);
        const std::vector<float>& loaded = processor.getLoadedResponse();
        // 64 samples at 44100 Hz become 69.7 at 48000 Hz, rounded up to 70.
        ASSERT_EQ (loaded.size(), 70u);
        std::vector<float> reference (70);
        std::vector<float> impulse (64, 0.0f);
        impulse[0] = 1.0f;
        ASSERT_TRUE (resampleBuffer (impulse.data(), 64, reference.data(), 70, 44100.0f, 48000.0f));
        // All grid entries are the same impulse and the weights sum to 1, so the position makes no
        // difference to the response.
        for (size_t n = 0; n < loaded.size(); ++n)
            EXPECT_NEAR (loaded[n], reference[n] * 44100.0f / 48000.0f, 1.0e-6f);
    }
    // The position must not change the level either.
    EXPECT_FLOAT_EQ (processor.getCabinet().getInputGain(), 1.0f);
}

// Every attached cabinet is prepared, by the worker or by the preparing thread running the requests
// itself (whatever the worker is doing meanwhile).
TEST (IRPreparationWorker, PreparesEveryAttachedCabinetHoweverMany)
{
    for (const bool here : { false, true })
    {
        SCOPED_TRACE (here ? "on the preparing thread" : "on the worker");
        IRPreparationWorker worker;
        Grid3D grid;
        std::vector<std::unique_ptr<Radial3D>> cabinets;
        for (int i = 0; i < 100; ++i)
            cabinets.push_back (std::make_unique<Radial3D> (&grid.handler, worker));
        for (auto& cabinet : cabinets)
            place (*cabinet, 0.5f, 0.0f, 1.0f);
        // These ten go away while their requests may still wait; neither way of preparing may
        // touch them afterwards.
        cabinets.erase (cabinets.begin(), cabinets.begin() + 10); // detached with a request pending

        if (here)
            worker.prepareRequestedHere();
        else
            corvane::test::waitUntil ([&] { return ! worker.isBusy(); }, std::chrono::seconds (30),
                                      std::chrono::milliseconds (1));
        EXPECT_FALSE (worker.isBusy());
        for (auto& cabinet : cabinets)
        {
            EXPECT_FALSE (cabinet->isPreparationPending());
            // Radius 0.5 is half way between rings 1 and 2, so the marker of ring 1 in layer 1,
            // entry 17, carries half the weight.
            EXPECT_NEAR (cabinet->getLoadedResponse()[entry3 (1, 0, 1)], 0.5f, 1.0e-6f);
        }
    }
}

TEST (RadialIR4DCabinetProcessor, TheDistanceDelayIsHeardAfterTheBlockThatTakesIt)
{
    std::vector<float> unit (64, 0.0f);
    unit[0] = 1.0f;
    Radial4D::IRHandler handler;
    handler.radiusCount = handler.angleCount = handler.zCount = handler.wCount = 2;
    handler.irLength = 64;
    // Two steps on each of four axes make 16 entries, which can all share the one impulse.
    handler.irs = std::make_unique<const float*[]> (16);
    for (int i = 0; i < 16; ++i)
        handler.irs[i] = unit.data();
    handler.distanceDelay = true;
    handler.distanceMin = 0.1f;
    handler.distanceMax = 1.1f;

    Radial4D processor (&handler, immediate);
    prepare (processor, 44100.0f, 64);
    // Half way between 0.1 and 1.1 is a distance of 0.6, which is where the 1.7488 ms come from.
    processor.z = 0.5f;
    processor.updateGridPosition();
    std::vector<float> signal (4096, 0.0f);
    // Thirty-two silent blocks leave the fade to the new delay time to finish, so the impulse that
    // follows meets one settled line.
    for (size_t offset = 0; offset < 2048; offset += 64) // the delay settles
        processor.processFloatLayout0 (signal.data() + offset, signal.data() + offset, 64);
    std::fill (signal.begin(), signal.end(), 0.0f);
    signal[2048] = 1.0f;
    for (size_t offset = 2048; offset < signal.size(); offset += 64)
        processor.processFloatLayout0 (signal.data() + offset, signal.data() + offset, 64);

    size_t peakAt = 2048;
    for (size_t n = 2048; n < signal.size(); ++n)
        if (std::abs (signal[n]) > std::abs (signal[peakAt]))
            peakAt = n;
    // The line delays by whole samples, so the peak can only fall next to 77.1; the tolerance of
    // one sample allows for that.
    EXPECT_NEAR (static_cast<double> (peakAt - 2048), 77.1, 1.0); // 1.7488 ms at 44.1 kHz
}

namespace
{
// Keeps the requests and runs none: what a worker that has not got to them yet leaves.
struct HeldPreparation : IRPreparationExecutor
{
    void attach (IRPreparationJob&) override {}
    void detach (IRPreparationJob&) override {}
    // Only counts, so a position stays pending until the processor prepares it itself.
    void requestPreparation (IRPreparationJob&) noexcept override { ++requests; }
    int requests = 0;
};
} // namespace

// A reset clears the state and keeps the response: asking for the same one again would swap it in,
// its history cleared, whenever a worker got to it. A block-size change (preparation) prepares a
// position still waiting on the preparing thread.
TEST (RadialIR3DCabinetProcessor, AResetKeepsTheResponseAndPreparationRunsWhatWaits)
{
    HeldPreparation held;
    Grid3D grid;
    Radial3D processor (&grid.handler, held);
    processor.setSampleRate (44100.0f);
    // Taken after the rate change, so any request made up to that point is not blamed on the
    // reset.
    const int afterRate = held.requests;
    // The executor runs nothing, so the rate change must have left no work waiting.
    EXPECT_FALSE (processor.isPreparationPending());

    processor.reset();
    EXPECT_EQ (held.requests, afterRate);
    EXPECT_FALSE (processor.isPreparationPending());

    place (processor, 0.5f, 0.0f, 1.0f);
    EXPECT_TRUE (processor.isPreparationPending());
    // The executor still runs nothing, so the pending position can only have been prepared inside
    // this call.
    processor.setBlockSize (128);
    EXPECT_FALSE (processor.isPreparationPending());
    EXPECT_NEAR (processor.getLoadedResponse()[entry3 (1, 0, 1)], 0.5f, 1.0e-6f);
}
