#include "SettledSection.h"
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"
#include "dsp/cabinets/ExternalIRPathKey.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Norvex;

namespace
{
using Section = CorvaneIRPostProcessorV2<float>;

std::vector<float> testSignal (int length)
{
    std::vector<float> x (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        x[static_cast<size_t> (i)] =
            0.5f * std::sin (0.05f * static_cast<float> (i)) + 0.25f * std::sin (0.7f * static_cast<float> (i));
    return x;
}

class SectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        section.setSampleRate (48000.0f);
        section.setBlockSize (blockSize);
        // Tell the slots apart: slot 1 plays its external processor, which starts unfiltered here.
        section.setCabinetIRMode (1, 1);
        section.getExternalIRProcessor (1).setParameter (ExternalIRProcessor::LowPassParameter, 0.5f);
        corvane::test::settle (section, blockSize);
    }

    std::vector<float> run (int length = 1024, int block = blockSize)
    {
        corvane::test::settle (section, blockSize);
        return corvane::test::renderInBlocks (testSignal (length), block,
                                              [&] (const float* in, float* out, int n)
                                              { section.processFloatLayout0 (in, out, n); });
    }

    std::vector<float> slotAlone (int slot)
    {
        section.setCabinetEnabled (0, true);
        section.setCabinetEnabled (1, true);
        section.setCabinetBalance (slot == 0 ? 0.0f : 1.0f);
        return run();
    }

    static constexpr int blockSize = 256;
    Section section;
};

float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (float s : x)
        m = std::max (m, std::abs (s));
    return m;
}
} // namespace

TEST_F (SectionTest, BalanceMixesTheEnabledSlots)
{
    const auto slot0 = slotAlone (0);
    const auto slot1 = slotAlone (1);
    ASSERT_GT (peak (slot0), 0.1f);
    ASSERT_GT (peak (slot1), 0.1f);

    struct Case
    {
        bool enabled0, enabled1;
        float balance;
    };
    const Case cases[] = {
        { true, true, 0.5f }, { true, false, 0.5f },  { false, true, 0.5f }, { true, true, 0.0f },
        { true, true, 1.0f }, { false, false, 0.5f }, { true, true, 0.25f },
    };
    for (const Case& c : cases)
    {
        section.setCabinetEnabled (0, c.enabled0);
        section.setCabinetEnabled (1, c.enabled1);
        section.setCabinetBalance (c.balance);
        const auto out = run();
        for (size_t k = 0; k < out.size(); ++k)
        {
            const float expected =
                (c.enabled1 ? slot1[k] : 0.0f) * c.balance + (c.enabled0 ? slot0[k] : 0.0f) * (1.0f - c.balance);
            ASSERT_NEAR (out[k], expected, 1e-5f) << c.enabled0 << c.enabled1 << c.balance << " at " << k;
        }
    }
}

TEST_F (SectionTest, ExternalModeWithoutAFilePlaysTheProcessorsUnitImpulse)
{
    section.setCabinetIRMode (0, 1);
    const auto out = slotAlone (0);

    ExternalIRProcessor reference;
    reference.setSampleRate (48000.0f);
    reference.setBlockSize (blockSize);
    std::vector<float> expected = testSignal (1024);
    corvane::test::processInBlocks (expected, blockSize,
                                    [&] (float* data, int n) { reference.processFloatLayout0 (data, data, n); });
    for (size_t k = 0; k < out.size(); ++k)
        ASSERT_NEAR (out[k], expected[k], 1e-6f) << k;
}

TEST_F (SectionTest, CabinetLevelIsNarrowedToAttenuation)
{
    const float atConstruction = peak (slotAlone (0));
    struct Case
    {
        float normalised;
        float decibels;
    };
    const Case cases[] = { { 1.0f, 0.0f }, { 0.5f, -18.0f }, { 0.0f, -36.0f } };
    for (const Case& c : cases)
    {
        section.getCabinet (0).setParameter (Azimut4::LevelParameter, c.normalised);
        corvane::test::settle (section, blockSize);
        EXPECT_NEAR (peak (slotAlone (0)) / atConstruction, std::pow (10.0f, c.decibels / 20.0f), 1e-3f)
            << c.normalised;
    }
}

TEST (Section, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    const std::vector<float> input = testSignal (3000);
    auto render = [&input] (int block)
    {
        Section fresh;
        fresh.setSampleRate (48000.0f);
        fresh.setBlockSize (256);
        fresh.setCabinetIRMode (1, 1);
        corvane::test::settle (fresh, 256);
        return corvane::test::renderInBlocks (
            input, block, [&] (const float* in, float* out, int n) { fresh.processFloatLayout0 (in, out, n); });
    };
    const auto inBlocks = render (256);
    const auto inOneCall = render (3000);
    for (size_t k = 0; k < inBlocks.size(); ++k)
        ASSERT_NEAR (inOneCall[k], inBlocks[k], 1e-5f) << k;
}

TEST_F (SectionTest, EmptyBlockTouchesNothing)
{
    float in = 1.0f, out = 7.0f;
    section.processFloatLayout0 (&in, &out, 0);
    EXPECT_EQ (out, 7.0f);
}

TEST (Section, EachSlotDeclaresItsExternalResponsePathEmpty)
{
    Section section;
    for (int slot = 0; slot < Section::numSlots; ++slot)
    {
        auto& external = section.getExternalIRProcessor (slot);
        // The entry is the shared prefix and the convolver's number, the one name the tracer sets.
        ASSERT_TRUE (external.hasMetadata (irPathMetadataName (0))) << slot;
        EXPECT_EQ (irPathMetadataName (0), String ("IRPath0"));
        const Variant& path = external.getMetadata (irPathMetadataName (0));
        EXPECT_TRUE (path.isString()) << slot;
        EXPECT_TRUE (path.getString().isEmpty()) << slot;
        EXPECT_FALSE (external.hasMetadata (irPathMetadataPrefix)) << slot;
    }
}
