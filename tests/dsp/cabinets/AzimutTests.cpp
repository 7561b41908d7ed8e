/*
 * Drives one cabinet core through normalised parameters, and in the last test the whole cabinet
 * with its two cores, then checks the loaded response, the gains, the delay and the position. The
 * fixture builds a new handler and core for each test, and expected responses are computed from
 * the same built-in table the handler points into. Position checks read the core straight after
 * setParameter with no block in between, while the bypass and the crossfade need blocks to run.
 */
#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Norvex;

namespace
{
ImmediateIRPreparation immediate;

struct AzimutFixture : ::testing::Test
{
    // Declared before core, which keeps working from this raw pointer: members are destroyed in
    // reverse order, so the handler goes last.
    std::unique_ptr<RadialIR3DCabinetProcessor::IRHandler> handler = makeBuiltInCabinetHandler();
    Azimut::Core core { handler.get(), immediate };

    // A layer holds 25 responses of 2048 samples: the centre first, then three rings of eight
    // angles. Layer 1's centre therefore starts at sample 25 * 2048 = 51200.
    const float* centre (int layer) const { return builtInCabinetImpulseResponses() + 25 * layer * 2048; }

    void expectLoaded (const std::vector<float>& expected)
    {
        const std::vector<float>& loaded = core.getRadial().getLoadedResponse();
        ASSERT_EQ (loaded.size(), expected.size());
        for (size_t n = 0; n < expected.size(); ++n)
            ASSERT_NEAR (loaded[n], expected[n], 1.0e-6f) << "sample " << n;
    }
};
} // namespace

TEST_F (AzimutFixture, DefaultsPlayTheFrontCentreAtUnityGain)
{
    expectLoaded (std::vector<float> (centre (0), centre (0) + 2048));
    IRCabinetProcessor<float>& cabinet = core.getRadial().getCabinet();
    EXPECT_FLOAT_EQ (cabinet.getInputGain(), 1.0f);
    EXPECT_FLOAT_EQ (cabinet.getOutputGain(), 1.0f);
}

TEST_F (AzimutFixture, ZHalfWayBlendsBothLayersEqually)
{
    core.setParameter (Azimut::ZParameter, 0.5f);
    std::vector<float> expected (2048);
    for (size_t n = 0; n < expected.size(); ++n)
        expected[n] = 0.5f * centre (0)[n] + 0.5f * centre (1)[n];
    expectLoaded (expected);
}

TEST_F (AzimutFixture, APositionOutsideTheDiskClampsToTheRim)
{
    core.setParameter (Azimut::XParameter, 1.0f);
    core.setParameter (Azimut::YParameter, 1.0f);
    RadialIR3DCabinetProcessor& radial = core.getRadial();
    EXPECT_FLOAT_EQ (radial.getRadius(), 1.0f);
    // Ring 3 is the outermost. A fraction of 1 puts the whole weight on the upper neighbour, so
    // the index never has to go past the rim.
    EXPECT_EQ (radial.getAxes()[0].high, 3);
    EXPECT_FLOAT_EQ (radial.getAxes()[0].fraction, 1.0f);
    // Angles are counted in turns: the corner (1, 1) lies at 45 degrees, an eighth of a turn.
    // Clamping shortens the distance from about 1.41 to 1 but keeps this direction.
    EXPECT_NEAR (radial.getAngle(), 0.125f, 1.0e-6f);
}

TEST_F (AzimutFixture, LevelDelayAndStatusFollowTheirControls)
{
    IRCabinetProcessor<float>& cabinet = core.getRadial().getCabinet();
    const struct
    {
        // The gains are -18 dB, +18 dB and 0 dB: 10^(-18/20) = 0.12589 and 10^(18/20) = 7.9433.
        // Unity comes last so that the level is neutral for the rest of the test.
        float normalised, gain;
    } levels[] = { { 0.0f, 0.12589f }, { 1.0f, 7.9433f }, { 0.5f, 1.0f } };
    for (const auto& level : levels)
    {
        core.setParameter (Azimut::LevelParameter, level.normalised);
        EXPECT_NEAR (cabinet.getOutputGain(), level.gain, 1.0e-4f * level.gain);
    }
    core.setParameter (Azimut::DelayParameter, 1.0f);
    EXPECT_FLOAT_EQ (core.getParameterPlainValue (Azimut::DelayParameter), 20.0f);
    core.setParameter (Azimut::DelayParameter, 0.5f);
    // The control isn't linear: half way gives 2, a tenth of the full 20.
    EXPECT_NEAR (core.getParameterPlainValue (Azimut::DelayParameter), 2.0f, 1.0e-5f);

    core.setSampleRate (44100.0f);
    core.setBlockSize (64);
    // Just below one half counts as off. The delay is still set to 2 here, so an output exactly
    // equal to the input shows that the whole core is passed over.
    core.setParameter (Azimut::StatusParameter, 0.49f);
    std::vector<float> block (64);
    for (size_t n = 0; n < block.size(); ++n)
        block[n] = static_cast<float> (n % 7) - 3.0f;
    // Processing runs in place, so the input has to be copied first.
    const std::vector<float> input = block;
    core.processFloatLayout0 (block.data(), block.data(), 64);
    EXPECT_EQ (block, input);
}

TEST (Azimut, AMoveFadesInTheTwinCoresNewBlend)
{
    const auto handler = makeBuiltInCabinetHandler();
    Azimut cabinet (handler.get(), immediate);
    cabinet.setSampleRate (44100.0f);
    cabinet.setBlockSize (441);
    std::vector<float> block (441, 0.0f);

    cabinet.setParameter (Azimut::ZParameter, 1.0f);
    cabinet.processFloatLayout0 (block.data(), block.data(), 441);
    EXPECT_TRUE (cabinet.getCrossfader().isFading());
    // 8820 samples are 20 blocks of 441, or 0.2 s at 44100 Hz. The block above and the 19 below
    // complete the fade exactly.
    EXPECT_EQ (cabinet.getCrossfader().getFadeLength(), 8820);
    for (int i = 0; i < 19; ++i)
        cabinet.processFloatLayout0 (block.data(), block.data(), 441);
    EXPECT_FALSE (cabinet.getCrossfader().isFading());
    EXPECT_FLOAT_EQ (cabinet.getActiveCore().getRadial().z, 1.0f);
    EXPECT_FLOAT_EQ (cabinet.getTwinCore().getRadial().z, 1.0f);
}
