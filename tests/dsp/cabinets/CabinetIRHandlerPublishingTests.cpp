/*
 * Checks how a response handler set from outside reaches the cores of a cabinet slot: setting it
 * only publishes it, and a core takes the newest one when it next processes a block. FilteredGrid
 * supplies handlers that can be told apart by address, and Sections runs two processors and reads
 * back which handler a core holds. Handlers are passed as raw pointers, so a test declares its
 * grids before its sections.
 */
#include "SettledSection.h"
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Norvex;
using Handler = RadialIR4DCabinetProcessor::IRHandler;

namespace
{
const Handler* transparent()
{
    return getTransparentCabinet().handler.get();
}

// The transparent grid with a filter response: a playable set that differs from the transparent one.
struct FilteredGrid
{
    explicit FilteredGrid (int delay)
    {
        // Two steps on each of the four axes make 2 x 2 x 2 x 2 = 16 entries, the size of the
        // table below.
        handler.radiusCount = handler.angleCount = handler.zCount = handler.wCount = 2;
        handler.irLength = 64;
        // A single 1 at this index makes the filter a plain delay of that many samples. The delay
        // must lie within 0 to 63.
        filter[static_cast<size_t> (delay)] = 1.0f;
        // The handler borrows this buffer, so the vector must not be resized and has to live as
        // long as the handler.
        handler.filterResponse = filter.data();
        handler.irs = std::make_unique<const float*[]> (16);
        for (int i = 0; i < 16; ++i)
            handler.irs[i] = transparent()->irs[i];
    }

    std::vector<float> filter = std::vector<float> (64, 0.0f);
    Handler handler;
};

struct Sections
{
    Sections()
    {
        for (auto* section : { &first, &second })
        {
            section->setSampleRate (48000.0f);
            section->setBlockSize (128);
        }
    }

    // One block through a section and straight through the twin cores, which otherwise run only
    // during a microphone crossfade.
    static void processBlock (CorvaneIRPostProcessorV2<float>& section)
    {
        // The output is thrown away; the blocks are run only so that the cores take up what was
        // published.
        std::vector<float> in (128, 0.1f), out (128);
        section.processFloatLayout0 (in.data(), out.data(), 128);
        for (int slot = 0; slot < 2; ++slot)
            section.getCabinet (slot).getTwinCore().processFloatLayout0 (in.data(), out.data(), 128);
    }

    static const Handler* heard (CorvaneIRPostProcessorV2<float>& section, int slot, bool twin = false)
    {
        Azimut4& cabinet = section.getCabinet (slot);
        return (twin ? cabinet.getTwinCore() : cabinet.getActiveCore()).getRadial().getHandler();
    }

    CorvaneIRPostProcessorV2<float> first, second;
};
} // namespace

TEST (CabinetIRHandlerPublishing, BothCoresOfTheSlotAdoptTheNewestHandlerAtTheirNextBlock)
{
    FilteredGrid a (1), b (2); // outlive the sections that play them
    Sections s;
    // Both publications come before any block, so the first is replaced without ever being played.
    setCabinetIRHandlerOnBothCabinets (s.first, s.second, 1, &a.handler);
    setCabinetIRHandlerOnBothCabinets (s.first, s.second, 1, &b.handler);
    EXPECT_EQ (Sections::heard (s.first, 1), transparent()); // not before the next block
    for (auto* section : { &s.first, &s.second })
    {
        Sections::processBlock (*section);
        for (bool twin : { false, true })
        {
            EXPECT_EQ (Sections::heard (*section, 1, twin), &b.handler);
            EXPECT_EQ (Sections::heard (*section, 0, twin), transparent()); // the other slot stays
        }
    }

    // Null is the transparent cabinet; an unknown slot changes nothing.
    setCabinetIRHandler (s.first, 1, nullptr);
    setCabinetIRHandler (s.first, 2, &a.handler);
    setCabinetIRHandler (s.first, -1, &a.handler);
    Sections::processBlock (s.first);
    for (int slot : { 0, 1 })
        for (bool twin : { false, true })
            EXPECT_EQ (Sections::heard (s.first, slot, twin), transparent());
}

TEST (CabinetIRHandlerPublishing, TheSameHandlerAgainKeepsPlayingWithoutAGap)
{
    FilteredGrid a (3);
    Sections s;
    setCabinetIRHandler (s.first, 0, &a.handler);
    corvane::test::settle (s.first, 128);
    std::vector<float> in (128, 0.0f), before (128), after (128);
    in[0] = 1.0f;
    s.first.setCabinetBalance (0.0f);
    // Settling after each change lets both measured blocks start from the same steady state, which
    // the exact comparison at the end depends on.
    corvane::test::settle (s.first, 128);
    s.first.processFloatLayout0 (in.data(), before.data(), 128);
    setCabinetIRHandler (s.first, 0, &a.handler);
    corvane::test::settle (s.first, 128);
    s.first.processFloatLayout0 (in.data(), after.data(), 128);
    EXPECT_EQ (Sections::heard (s.first, 0), &a.handler);
    EXPECT_EQ (after, before);
}

TEST (CabinetIRHandlerPublishing, PublicationsRacingBlocksEndOnTheLastOne)
{
    FilteredGrid a (1), b (2); // outlive the sections that play them
    Sections s;
    std::atomic<bool> published { false };
    std::thread owner (
        [&]
        {
            // The last index, 1999, is odd, so the final publication is b.
            for (int i = 0; i < 2000; ++i)
                setCabinetIRHandler (s.first, 0, (i % 2 == 0) ? &a.handler : &b.handler);
            // Set after the last publication, so once the processing loop sees it, that
            // publication is visible too.
            published = true;
        });
    std::vector<float> in (128, 0.1f), out (128);
    while (! published.load())
        s.first.processFloatLayout0 (in.data(), out.data(), 128);
    owner.join();
    // The last publication may arrive while the loop's final block is already under way. One more
    // block after the join is certain to come after it.
    s.first.processFloatLayout0 (in.data(), out.data(), 128);
    EXPECT_EQ (Sections::heard (s.first, 0), &b.handler); // the last publication is never lost
}
