/*
 * Checks that a set of DSP blocks leaves the heap alone once they are set up. The test first
 * builds and configures the blocks and sample buffers, where allocating is allowed, then wraps the
 * processing calls in named rows. Each row runs under an allocation counter on a new thread and
 * must report zero. Nothing is processed during setup, so memory taken lazily on a first call
 * would be counted too.
 */
#include "framework/dsp/DelayLine.h"
#include "framework/dsp/FilterParameterChangeSmoother.h"
#include "framework/dsp/OversamplerStages.h"
#include "framework/dsp/PolyphaseIIROversamplerWrapper.h"
#include "framework/dsp/RBJFilter.h"

#include "OversamplerTestProcessors.h"
#include "PotLowPass.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace Norvex;
using corvane::test::AllocationCounter;

// Once prepared (rate and block size set), the blocks that hold their memory in AlignedBuffer,
// AlignedChannels or in-object arrays process without touching the heap, on any thread.
TEST (PreparedProcessing, AllocatesNothingWhileProcessing)
{
    constexpr int block = 256;
    std::vector<double> input (block), left (block), right (block);
    for (int i = 0; i < block; ++i)
        input[i] = std::sin (0.05 * i);
    std::vector<float> floatInput (input.begin(), input.end()), floatLeft (block), floatRight (block);

    OversamplerTesting::IdentityProcessor converted;
    converted.setBlockSize (block);

    PolyphaseIIROversamplerWrapper<double, InstructionSet::TwoLaneVector> oversampler (tracerOversamplerStageSpecs, 3);
    oversampler.addProcessor (new OversamplerTesting::IdentityProcessor());
    oversampler.addProcessor (new OversamplerTesting::IdentityProcessor());
    oversampler.setBlockSize (block);

    // The pot starts at 0.5, which gives 51 kOhm in total. The later target of 0.9 gives 91 kOhm,
    // so the counted block has a real change to glide over and is not just a steady filter.
    FilterParameterChangeSmoother<double, dsptest::PotLowPass> smoother (std::make_unique<dsptest::PotLowPass>());
    smoother.setSampleRate (48000.0f);

    // The type and gain are set before the rate, because setting the rate is what turns them into
    // coefficients.
    RBJFilter<double, TDFII> shelf;
    shelf.type = RBJFilter<double, TDFII>::HighShelf;
    shelf.gain = 3.0;
    shelf.setSampleRate (48000.0f);

    DelayLine<double> delay (100);

    // The closures are built here, ahead of the counting, so storage that std::function may need
    // for its captures belongs to setup. They capture by reference, so the rows work on the
    // prepared objects above and not on copies.
    const std::pair<const char*, std::function<void()>> rows[] = {
        { "float calls converted through the work buffers",
          [&]
          {
              converted.processFloatLayout0 (floatInput.data(), floatLeft.data(), block);
              converted.processFloatLayout3 (floatInput.data(), floatInput.data(), floatLeft.data(), floatRight.data(),
                                             block);
          } },
        { "polyphase oversampler, mono and stereo",
          [&]
          {
              oversampler.processDoubleLayout0 (input.data(), left.data(), block);
              oversampler.processDoubleLayout3 (input.data(), input.data(), left.data(), right.data(), block);
          } },
        { "smoother gliding over a block",
          [&]
          {
              smoother.setTarget (0, 0.9f);
              smoother.processBlock (input.data(), left.data(), block);
          } },
        { "cookbook filter by block and by sample",
          [&]
          {
              shelf.processBlock (input.data(), left.data(), block);
              for (double x : input)
                  shelf.processSample (x);
          } },
        { "delay line taps",
          [&]
          {
              for (double x : input)
                  delay.processSample (x);
          } },
    };
    for (const auto& [name, work] : rows)
        EXPECT_EQ (AllocationCounter::countOnNewThread (work), 0) << name;
}
} // namespace
