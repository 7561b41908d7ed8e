#include "dsp/pedals/lib/BilinearTransform.h"
#include "dsp/pedals/lib/IIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace NorvexLib;

// A sixth-order circuit: three RC low-pass pairs whose resistors follow two knobs.
class ThreeStageCircuit : public ParametricIIRFilter<double, 6, 4, TDFII>
{
public:
    ThreeStageCircuit() { updateCoefficients(); }

    void updateCoefficients() override
    {
        ++updates;
        const double t1 = (1000.0 + 100000.0 * parameters[0]) * 10e-9;
        const double t2 = (1000.0 + 100000.0 * parameters[1]) * 4.7e-9;
        const double t3 = 2.2e-5;
        // (1 + t1 s)^2 (1 + t2 s)^2 (1 + t3 s)^2 below a numerator with one zero pair.
        const double factors[3][3] = { { 1.0, 2.0 * t1, t1 * t1 },
                                       { 1.0, 2.0 * t2, t2 * t2 },
                                       { 1.0, 2.0 * t3, t3 * t3 } };
        double product[7] = { 1.0 };
        int degree = 0;
        for (const auto& f : factors)
        {
            double next[7] = {};
            for (int i = 0; i <= degree; ++i)
                for (int j = 0; j < 3; ++j)
                    next[i + j] += product[i] * f[j];
            for (int k = 0; k < 7; ++k)
                product[k] = next[k];
            degree += 2;
        }
        for (int k = 0; k < 7; ++k)
        {
            analogDenominator[k] = product[k];
            analogNumerator[k] = 0.0;
        }
        analogNumerator[0] = 1.0;
        analogNumerator[2] = t3 * t3 * 0.25;
        updateDigitalCoefficients();
    }

    void parameterWillChange (int, float) override { ++announcements; }

    int updates = 0;
    int announcements = 0;
};

struct CountingListener : BaseIIRFilter<double>::CoefficentsChangeListener
{
    void coefficientsChanged (BaseIIRFilter<double>*, const double*, const double*, const double* digitalDenominator,
                              const double*, int order) override
    {
        ++calls;
        lastOrder = order;
        lastDigitalDenominator = digitalDenominator;
    }

    int calls = 0;
    int lastOrder = 0;
    const double* lastDigitalDenominator = nullptr;
};

std::vector<double> noise (int n)
{
    std::vector<double> values (static_cast<size_t> (n));
    unsigned state = 12345u;
    for (auto& v : values)
    {
        state = state * 1664525u + 1013904223u;
        v = static_cast<double> (state >> 8) / 8388608.0 - 1.0;
    }
    return values;
}

TEST (PedalLibIIRFilter, KnobsStartCentredAndRecomputeOnRequest)
{
    ThreeStageCircuit f;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (f.getParameter (i), 0.5f);
    EXPECT_EQ (f.updates, 1);

    f.setParameter (1, 0.2f, false);
    EXPECT_EQ (f.getParameter (1), 0.2f);
    EXPECT_EQ (f.updates, 1);
    f.setParameter (0, 0.9f, true);
    EXPECT_EQ (f.announcements, 1);
    EXPECT_EQ (f.updates, 2);
}

TEST (PedalLibIIRFilter, RateChangeTransformsAndNotifiesOnlyWhenTheRateDiffers)
{
    ThreeStageCircuit f;
    CountingListener listener;
    f.addCoefficientsListener (&listener);
    const auto input = noise (16);
    for (double x : input)
        f.processSample (x);
    const auto memory = f.structure.state;
    const double before = f.digitalDenominator[1];

    f.setSampleRate (44100.0f);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (f.digitalDenominator[1], before);

    f.setSampleRate (96000.0f);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastOrder, 6);
    EXPECT_EQ (listener.lastDigitalDenominator, f.digitalDenominator);
    EXPECT_NE (f.digitalDenominator[1], before);
    EXPECT_EQ (f.structure.state, memory); // the memory carries over

    double expected[7];
    double numerator[7];
    bilinearTransformOrder6 (f.analogDenominator, f.analogNumerator, expected, numerator, 96000.0f);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ (f.digitalDenominator[k], expected[k]) << k;

    f.removeCoefficientsListener (&listener);
}

TEST (PedalLibIIRFilter, TransposedDirectFormMatchesTheDifferenceEquation)
{
    ThreeStageCircuit f;
    const auto input = noise (300);
    std::vector<double> viaSamples;
    for (double x : input)
        viaSamples.push_back (f.processSample (x));

    // y[n] = sum b_k x[n-k] - sum a_k y[n-k]
    for (size_t n = 0; n < input.size(); ++n)
    {
        double y = 0.0;
        for (size_t k = 0; k <= 6 && k <= n; ++k)
        {
            y += f.digitalNumerator[k] * input[n - k];
            if (k > 0)
                y -= f.digitalDenominator[k] * viaSamples[n - k];
        }
        ASSERT_NEAR (viaSamples[n], y, 1e-12) << n;
    }

    // The block form, in place or not, gives the same samples from the same memory.
    f.reset();
    for (double s : f.structure.state)
        EXPECT_EQ (s, 0.0);
    std::vector<double> separate (input.size());
    f.processBlock (input.data(), separate.data(), static_cast<int> (input.size()));
    f.reset();
    auto inPlace = input;
    f.processBlock (inPlace.data(), inPlace.data(), static_cast<int> (inPlace.size()));
    EXPECT_EQ (separate, viaSamples);
    EXPECT_EQ (inPlace, viaSamples);
}

TEST (PedalLibIIRFilter, ZeroCoefficientsGiveSilence)
{
    IIRFilter<double, 6, TDFII> f;
    EXPECT_EQ (f.processSample (1.0), 0.0);
    EXPECT_EQ (f.processSample (-3.0), 0.0);
    for (double s : f.structure.state)
        EXPECT_EQ (s, 0.0);
}

TEST (PedalLibIIRFilter, ImpulseResponseUsesItsOwnMemoryAndRate)
{
    ThreeStageCircuit f;
    const auto input = noise (8);
    for (double x : input)
        f.processSample (x);
    const auto memory = f.structure.state;

    std::vector<double> response (64);
    f.getImpulseResponse (response.data(), 64, f.getSampleRate());
    EXPECT_EQ (response[0], f.digitalNumerator[0]);
    ThreeStageCircuit fresh;
    for (size_t n = 0; n < response.size(); ++n)
        ASSERT_EQ (response[n], fresh.processSample (n == 0 ? 1.0 : 0.0)) << n;
    EXPECT_EQ (f.structure.state, memory);

    double first[2] = { -7.0, -7.0 };
    f.getImpulseResponse (first, 1, f.getSampleRate());
    EXPECT_EQ (first[0], f.digitalNumerator[0]);
    EXPECT_EQ (first[1], -7.0);

    // Another rate: that rate's b0, the stored coefficients untouched.
    const double storedB0 = f.digitalNumerator[0];
    double expectedDen[7];
    double expectedNum[7];
    bilinearTransformOrder6 (f.analogDenominator, f.analogNumerator, expectedDen, expectedNum, 192000.0f);
    f.getImpulseResponse (first, 1, 192000.0f);
    EXPECT_EQ (first[0], expectedNum[0]);
    EXPECT_EQ (f.digitalNumerator[0], storedB0);

    // A length below one writes nothing.
    double untouched = -7.0;
    f.getImpulseResponse (&untouched, 0, f.getSampleRate());
    EXPECT_EQ (untouched, -7.0);
}
} // namespace
