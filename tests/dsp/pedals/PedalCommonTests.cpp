// What every pedal shares: exact bypass, silence after reset, a reset that ends the knob glides,
// rate changes that keep the signal state, and an audio path that allocates nothing.
#include "PedalTestSupport.h"

#include "dsp/pedals/BossDS1Lite.h"
#include "dsp/pedals/BossHM2Lite.h"
#include "dsp/pedals/DunlopCryBabyGCB95.h"
#include "dsp/pedals/Fortin33.h"
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"
#include "dsp/pedals/MXRM109.h"
#include "dsp/pedals/MaxonOD808Lite.h"
#include "dsp/pedals/NorvexVolumePedal.h"
#include "dsp/pedals/SimpleCompressor.h"
#include "dsp/pedals/XoticBBPreampLite.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Norvex;
using namespace corvane::test;

namespace
{
struct PedalCase
{
    const char* name;
    // A factory rather than an instance, so that a test can build two separate pedals in the same
    // starting state and compare them.
    std::function<std::unique_ptr<ProgrammableSpecializedAudioProcessor<double>>()> make;
    int knob; // a parameter that glides or changes the circuit
};

std::vector<PedalCase> pedalCases()
{
    return {
        { "DS1", [] { return std::make_unique<BossDS1Lite>(); }, BossDS1Lite::DriveParameter },
        { "OD808", [] { return std::make_unique<MaxonOD808Lite>(); }, MaxonOD808Lite::ToneParameter },
        { "Fortin33", [] { return std::make_unique<Fortin33>(); }, Fortin33::VolumeParameter },
        { "Wah", [] { return std::make_unique<DunlopCryBabyGCB95> ("Wah"); }, DunlopCryBabyGCB95::LevelParameter },
        { "Volume", [] { return std::make_unique<NorvexVolumePedal> ("Volume"); }, NorvexVolumePedal::LevelParameter },
        { "Compressor", [] { return std::make_unique<SimpleCompressor> ("Compressor"); },
          SimpleCompressor::ThresholdParameter },
        { "BBPreamp", [] { return std::make_unique<XoticBBPreampLite>(); }, XoticBBPreampLite::VolumeParameter },
        { "MXR6Bands", [] { return std::make_unique<MXRM109>(); }, MXRM109::Gain400Parameter },
        { "PrecisionDrive", [] { return std::make_unique<HorizonDevicesPrecisionDriveLite>(); },
          HorizonDevicesPrecisionDriveLite::ToneParameter },
        { "HM2", [] { return std::make_unique<BossHM2Lite>(); }, BossHM2Lite::HighParameter },
    };
}

class EveryPedal : public testing::TestWithParam<PedalCase>
{
};

// Built once and shared by the tests as a constant. Its 44100 Hz is the rate the pedals run at
// until a test sets another.
const std::vector<double> phrase = pluckedPhrase (44100.0, 3000, 0.5);
} // namespace

TEST_P (EveryPedal, StatusBelowHalfIsAnExactBypass)
{
    auto pedal = GetParam().make();
    pedal->setParameter (GetParam().knob, 0.3f);
    // The pedal must first alter the phrase, otherwise the bypass check after it would also pass
    // for a pedal that does nothing.
    EXPECT_NE (renderPedal (*pedal, phrase), phrase);
    // Index 0 has to be the status switch in each pedal of the table. The signal state left by the
    // first render must not leak into the bypassed output.
    pedal->setParameter (0, 0.49f);
    EXPECT_EQ (renderPedal (*pedal, phrase), phrase);
    pedal->setParameter (0, 0.5f);
    EXPECT_EQ (pedal->getActiveProcessingState(), AudioProcessor::Active);
}

TEST_P (EveryPedal, SilenceAfterResetIsExactlyZero)
{
    auto pedal = GetParam().make();
    pedal->setParameter (GetParam().knob, 0.8f);
    // The phrase fills the filters and delays of the circuit, so there is something for the reset
    // to clear.
    renderPedal (*pedal, phrase);
    pedal->reset();
    for (double y : renderPedal (*pedal, std::vector<double> (1024, 0.0)))
        ASSERT_EQ (y, 0.0);
}

TEST_P (EveryPedal, AResetEndsAKnobGlide)
{
    // A knob turned just before a reset plays as one turned long before it.
    auto justTurned = GetParam().make();
    auto longTurned = GetParam().make();
    justTurned->setParameter (GetParam().knob, 0.9f);
    longTurned->setParameter (GetParam().knob, 0.9f);
    // Sixteen samples start a glide without finishing it, as one of about 620 steps has hardly
    // moved. The 8192 samples for the other pedal are enough to complete it.
    renderPedal (*justTurned, std::vector<double> (16, 0.0));
    renderPedal (*longTurned, std::vector<double> (8192, 0.0));
    justTurned->reset();
    longTurned->reset();
    // The comparison is exact, so the reset has to bring both circuits to the same knob value,
    // including the small distance at which a finished glide stops short.
    EXPECT_EQ (renderPedal (*justTurned, phrase), renderPedal (*longTurned, phrase));
}

TEST_P (EveryPedal, RateChangeKeepsTheSignalGoing)
{
    // Changing the rate mid-signal and back gives the same output as a pedal that never changed,
    // to within the rounding of the re-derived coefficients: no state is cleared.
    auto changed = GetParam().make();
    auto steady = GetParam().make();
    const auto head = std::vector<double> (phrase.begin(), phrase.begin() + 1000);
    const auto tail = std::vector<double> (phrase.begin() + 1000, phrase.end());
    // Both pedals play the same opening first, so they reach the rate change with equal, non-zero
    // state.
    renderPedal (*changed, head);
    renderPedal (*steady, head);
    changed->setSampleRate (96000.0f);
    changed->setSampleRate (44100.0f);
    const auto a = renderPedal (*changed, tail);
    const auto b = renderPedal (*steady, tail);
    // The tolerance is relative for large samples and falls to 1e-6 for those near zero. Cleared
    // state would show at the start of the tail.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-6 * (1.0 + std::abs (b[i]))) << i;
}

TEST_P (EveryPedal, ProcessingAndGlidingAllocateNothing)
{
    auto pedal = GetParam().make();
    // At the higher rate a glide with an interval of 4 lasts about 620 * 4 = 2480 samples, so much
    // of the measured run redesigns the circuit while it plays.
    pedal->setSampleRate (176400.0f);
    std::vector<double> signal = pluckedPhrase (176400.0, 4096, 0.5);
    pedal->setParameter (GetParam().knob, 0.9f);
    // The pedal, the signal and the knob change are prepared beforehand, which leaves processing
    // as the one thing counted.
    const int allocations = AllocationCounter::countOnNewThread (
        [&]
        {
            for (int start = 0; start < 4096; start += 256)
                pedal->processDoubleLayout0 (signal.data() + start, signal.data() + start, 256);
        });
    EXPECT_EQ (allocations, 0);
}

// The case name becomes the test's suffix. GoogleTest needs these to be unique and made of
// letters, digits or underscores, so new table entries must keep to that.
INSTANTIATE_TEST_SUITE_P (Pedals, EveryPedal, testing::ValuesIn (pedalCases()),
                          [] (const testing::TestParamInfo<PedalCase>& info) { return info.param.name; });
