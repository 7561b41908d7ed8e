#include "dsp/pedals/lib/FilterFactorizerWrapper.h"
#include "dsp/pedals/lib/WayHugeSwollenPickleMKIIToneVolumeFilter.h"
#include "support/AllocationCounter.h"
#include "support/CircuitTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace
{
using namespace NorvexLib;
using Circuit = ParametricIIRFilter<double, 6, 4, TDFII>;
using Factorizer = FilterFactorizerWrapper<double, Circuit, 6>;
using Complex = std::complex<double>;

// A circuit given by its roots: parameter 0 scales every pole, so a knob move shifts them all.
class RootCircuit : public Circuit
{
public:
    RootCircuit (std::vector<Complex> zerosToUse, std::vector<Complex> polesToUse, double gainToUse = 1.0)
        : zeros (std::move (zerosToUse)), poles (std::move (polesToUse)), gain (gainToUse)
    {
        updateCoefficients();
    }

    void updateCoefficients() override
    {
        const double scale = 0.5 + parameters[0];
        expand (zeros, 1.0, analogNumerator);
        expand (poles, scale, analogDenominator);
        for (auto& c : analogNumerator)
            c *= gain;
        updateDigitalCoefficients();
    }

    static void expand (const std::vector<Complex>& roots, double scale, double* out)
    {
        std::vector<Complex> product { 1.0 };
        for (const auto& root : roots)
        {
            std::vector<Complex> next (product.size() + 1, 0.0);
            for (size_t i = 0; i < product.size(); ++i)
            {
                next[i] -= product[i] * root * scale;
                next[i + 1] += product[i];
            }
            product = next;
        }
        for (int i = 0; i < 7; ++i)
            out[i] = i < (int) product.size() ? product[(size_t) i].real() : 0.0;
    }

    std::vector<Complex> zeros, poles;
    double gain;
};

std::unique_ptr<WayHugeSwollenPickleMKIIToneVolumeFilter> toneCircuit (float rate = 44100.0f)
{
    auto circuit = std::make_unique<WayHugeSwollenPickleMKIIToneVolumeFilter>();
    circuit->setSampleRate (rate);
    return circuit;
}

double peakOf (const std::vector<double>& y)
{
    double peak = 0.0;
    for (double v : y)
        peak = std::max (peak, std::abs (v));
    return peak;
}

struct CircuitCase
{
    float voice, filter, scoop, loudness;
    float rate;
};

// The cascade's response at e^jw against the analog circuit at the bilinear image of that point,
// in magnitude and sign: checks pairing, section gains and transforms at once. (The circuit's own
// sixth-order recursion is no reference at low frequencies: its poles near DC are ill-conditioned.)
Complex cascadeAt (const Factorizer& factorizer, double hz, double rate)
{
    const Complex zInverse = std::polar (1.0, -2.0 * M_PI * hz / rate);
    Complex product = 1.0;
    for (int s = 0; s < factorizer.getSectionCount(); ++s)
    {
        const auto& section = factorizer.getSection (s);
        Complex num = 0.0, den = 0.0, power = 1.0;
        for (int k = 0; k <= section.order; ++k)
        {
            num += section.digitalNumerator[k] * power;
            den += section.digitalDenominator[k] * power;
            power *= zInverse;
        }
        product *= num / den;
    }
    return product;
}

TEST (FilterFactorizer, CascadeMatchesTheBilinearImageOfTheCircuit)
{
    const CircuitCase cases[] = {
        { 0.0f, 0.5f, 0.5f, 0.5f, 44100.0f },
        { 1.0f, 0.0f, 1.0f, 1.0f, 44100.0f },
        { 0.3f, 1.0f, 0.0f, 0.2f, 44100.0f },
        { 0.5f, 0.5f, 0.5f, 0.5f, 96000.0f },
    };
    for (const auto& c : cases)
    {
        auto circuit = toneCircuit (c.rate);
        const float knobs[] = { c.voice, c.filter, c.scoop, c.loudness };
        for (int i = 0; i < 4; ++i)
            circuit->setParameter (i, knobs[i], true);
        Factorizer factorizer (std::move (circuit));
        const auto& analog = factorizer.getWrappedFilter();
        for (double hz : { 20.0, 50.0, 385.0, 1000.0, 5000.0, 15000.0 })
        {
            const Complex zInverse = std::polar (1.0, -2.0 * M_PI * hz / c.rate);
            const Complex s = 2.0 * c.rate * (1.0 - zInverse) / (1.0 + zInverse);
            const Complex expected = corvane::test::rationalAt (analog.analogDenominator, analog.analogNumerator, 6, s);
            const Complex actual = cascadeAt (factorizer, hz, c.rate);
            EXPECT_NEAR (std::abs (actual - expected) / std::abs (expected), 0.0, 1e-7)
                << hz << " Hz, voice " << c.voice << " filter " << c.filter << " rate " << c.rate;
        }
    }
}

TEST (FilterFactorizer, PairsRealZerosWithTheSlowestPolePairAndLeavesTheFastestWithoutZeros)
{
    const std::vector<Complex> zeros { { -100.0, 0.0 }, { -200.0, 0.0 }, { -3000.0, 4000.0 }, { -3000.0, -4000.0 } };
    const std::vector<Complex> poles { { -300.0, 400.0 },    { -300.0, -400.0 },    { -6000.0, 8000.0 },
                                       { -6000.0, -8000.0 }, { -30000.0, 40000.0 }, { -30000.0, -40000.0 } };
    Factorizer factorizer (std::make_unique<RootCircuit> (zeros, poles));
    ASSERT_EQ (factorizer.getSectionCount(), 3);

    struct Expected
    {
        double zeroSum, zeroProduct, poleSum, poleProduct;
        bool hasZeros;
    };
    const Expected expected[] = { { 300.0, 20000.0, 600.0, 250000.0, true },
                                  { 6000.0, 25e6, 12000.0, 1e8, true },
                                  { 0.0, 0.0, 60000.0, 2.5e9, false } };
    for (int s = 0; s < 3; ++s)
    {
        const auto& section = factorizer.getSection (s);
        ASSERT_EQ (section.order, 2);
        const double* b = section.analogNumerator.get();
        const double* a = section.analogDenominator.get();
        EXPECT_NEAR (a[1] / a[2], expected[s].poleSum, 1e-6 * expected[s].poleSum) << s;
        EXPECT_NEAR (a[0] / a[2], expected[s].poleProduct, 1e-6 * expected[s].poleProduct) << s;
        if (expected[s].hasZeros)
        {
            EXPECT_NEAR (b[1] / b[2], expected[s].zeroSum, 1e-6 * expected[s].zeroSum) << s;
            EXPECT_NEAR (b[0] / b[2], expected[s].zeroProduct, 1e-6 * expected[s].zeroProduct) << s;
        }
        else
        {
            EXPECT_EQ (b[1], 0.0);
            EXPECT_EQ (b[2], 0.0);
        }
    }
}

class FactorizerSwitchTest : public ::testing::Test
{
protected:
    FactorizerSwitchTest()
    {
        const std::vector<Complex> zeros { { -500.0, 0.0 }, { -2000.0, 3000.0 }, { -2000.0, -3000.0 } };
        const std::vector<Complex> poles { { -1000.0, 2000.0 }, { -1000.0, -2000.0 }, { -8000.0, 0.0 },
                                           { -20000.0, 0.0 },   { -5000.0, 9000.0 },  { -5000.0, -9000.0 } };
        changed = std::make_unique<Factorizer> (std::make_unique<RootCircuit> (zeros, poles));
        steady = std::make_unique<Factorizer> (std::make_unique<RootCircuit> (zeros, poles));
        input = corvane::test::pluck (44100.0, 2048, 0.5);
    }

    std::unique_ptr<Factorizer> changed, steady;
    std::vector<double> input;
};

TEST_F (FactorizerSwitchTest, SmallMoveSwapsBanksAtOnceAndCarriesTheMemory)
{
    std::vector<double> a (input.size()), b (input.size());
    changed->processBlock (input.data(), a.data(), 1024);
    steady->processBlock (input.data(), b.data(), 1024);
    changed->setParameter (0, 0.5001f);
    changed->processBlock (input.data() + 1024, a.data() + 1024, 64);
    steady->processBlock (input.data() + 1024, b.data() + 1024, 64);
    EXPECT_FALSE (changed->isCrossfading());
    // The carried memory keeps the output on the old path; fresh sections would start from silence.
    const double scale = peakOf (b);
    for (size_t n = 1024; n < 1088; ++n)
        EXPECT_NEAR (a[n], b[n], scale * 2e-3) << n;
}

TEST_F (FactorizerSwitchTest, FarMoveCrossfadesForTenMillisecondsStartingFromTheOldBank)
{
    std::vector<double> a (input.size()), b (input.size());
    changed->processBlock (input.data(), a.data(), 512);
    steady->processBlock (input.data(), b.data(), 512);
    changed->setParameter (0, 1.0f);
    changed->processBlock (input.data() + 512, a.data() + 512, 400);
    steady->processBlock (input.data() + 512, b.data() + 512, 400);
    EXPECT_DOUBLE_EQ (a[512], b[512]);
    EXPECT_NE (a[600], b[600]);
    EXPECT_TRUE (changed->isCrossfading());
    EXPECT_EQ (changed->getCrossfadeLength(), 441);

    // Publications during the fade wait; only the newest is used once it ends.
    changed->setParameter (0, 0.2f);
    changed->setParameter (0, 0.8f);
    changed->processBlock (input.data() + 912, a.data() + 912, 41);
    EXPECT_FALSE (changed->isCrossfading());
    EXPECT_TRUE (changed->hasWaitingCoefficients());
    changed->processBlock (input.data() + 953, a.data() + 953, 8);
    EXPECT_FALSE (changed->hasWaitingCoefficients());
    EXPECT_FLOAT_EQ (changed->getWrappedFilter().getParameter (0), 0.8f);
    EXPECT_TRUE (changed->isCrossfading());
}

TEST_F (FactorizerSwitchTest, UnchangedCoefficientsPublishNothingAndRateKeepsTheFadeDuration)
{
    changed->setParameter (0, 0.5f);
    EXPECT_FALSE (changed->hasWaitingCoefficients());
    changed->setParameter (7, 0.9f);
    EXPECT_FALSE (changed->hasWaitingCoefficients());
    changed->setSampleRate (96000.0f);
    EXPECT_EQ (changed->getCrossfadeLength(), 960);
    EXPECT_TRUE (changed->hasWaitingCoefficients());
    changed->setSampleRate (48000.0f);
    EXPECT_EQ (changed->getCrossfadeLength(), 480);
}

TEST_F (FactorizerSwitchTest, RebuildOnTheAudioSideAllocatesNothing)
{
    std::vector<double> out (input.size());
    changed->processBlock (input.data(), out.data(), 64);
    changed->setParameter (0, 0.9f);
    EXPECT_EQ (corvane::test::AllocationCounter::countOnThisThread (
                   [&] { changed->processBlock (input.data() + 64, out.data() + 64, 64); }),
               0);
}

TEST (FilterFactorizer, ConstantDenominatorAppliesTheGainRatio)
{
    Factorizer factorizer (std::make_unique<RootCircuit> (std::vector<Complex> {}, std::vector<Complex> {}, 0.25));
    const std::vector<double> input { 1.0, -0.5, 0.25, 2.0 };
    std::vector<double> output (input.size());
    factorizer.processBlock (input.data(), output.data(), 4);
    for (size_t n = 0; n < input.size(); ++n)
        EXPECT_DOUBLE_EQ (output[n], 0.25 * input[n]);
}
} // namespace
