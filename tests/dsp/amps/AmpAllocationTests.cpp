// The amplifier's audio path allocates nothing: every preamp, tonestack and power stage, run through
// the core on a thread of its own as a host's audio thread would, with its gain knobs gliding.
#include "dsp/amps/core/CorvaneCore.h"

#include "support/AllocationCounter.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Norvex;
using namespace corvane::test;

TEST (AmpAudioPath, ProcessingAllocatesNothing)
{
    constexpr int blockSize = 256;
    CorvaneCore core;
    core.setSampleRate (176400.0f);
    core.setBlockSize (blockSize);
    core.reset();
    const auto input = pluck (176400.0, blockSize, 0.5);
    std::vector<double> block (input.size());

    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            core.applyParameter (61, 0.9f); // preamp gain: every preamp's gain pot glides
            core.applyParameter (62, 0.2f); // a tonestack knob glides too
            for (int preamp = 0; preamp < CorvaneCore::numPreampSlots; ++preamp)
                for (int tonestack = 0; tonestack < CorvaneCore::numTonestackSlots; ++tonestack)
                    for (int stage = 0; stage < 5; ++stage)
                    {
                        core.setPreampIndex (preamp);
                        core.setTonestackIndex (tonestack);
                        core.powerampModels[0]->setPowerStage (stage);
                        block = input;
                        core.processDoubleLayout0 (block.data(), block.data(), blockSize);
                    }
        });
    EXPECT_EQ (allocations, 0);
}
