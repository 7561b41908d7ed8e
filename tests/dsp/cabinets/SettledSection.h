#pragma once

#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"
#include "support/BoundedWait.h"

#include <chrono>
#include <thread>
#include <vector>

namespace corvane::test
{
// The cabinets prepare their responses on a worker thread: runs blocks (through the section and
// straight through the twin cores) until every core plays its prepared response, so that what a
// test hears next does not depend on the worker's timing. Leaves the section at rest, as reset.
inline void settle (Norvex::CorvaneIRPostProcessorV2<float>& section, int blockSize)
{
    std::vector<float> in (static_cast<size_t> (blockSize), 0.0f), out (in.size());
    auto pending = [&section]
    {
        for (int slot = 0; slot < 2; ++slot)
        {
            Norvex::Azimut4& cabinet = section.getCabinet (slot);
            if (cabinet.getActiveCore().getRadial().isPreparationPending()
                || cabinet.getTwinCore().getRadial().isPreparationPending())
                return true;
        }
        return false;
    };
    auto processBlock = [&]
    {
        section.processFloatLayout0 (in.data(), out.data(), blockSize);
        for (int slot = 0; slot < 2; ++slot)
            section.getCabinet (slot).getTwinCore().processFloatLayout0 (in.data(), out.data(), blockSize);
    };
    section.reset(); // silence from here on: the cabinets stay at rest while the worker finishes
    processBlock();
    // Bounded generously: a loaded machine may give the worker little time.
    pollUntil ([&] { return ! pending(); }, std::chrono::seconds (30),
               [&]
               {
                   std::this_thread::sleep_for (std::chrono::milliseconds (1));
                   processBlock();
               });
    processBlock(); // takes over what was published last
}
} // namespace corvane::test
