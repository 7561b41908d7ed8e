/*
 * Drives analog filter prototypes through their conversion to digital coefficients and then
 * through sample, block and impulse-response processing. A test fills the analog arrays, triggers
 * the conversion by an explicit update or by a change of sample rate, and reads the digital
 * arrays, the structure's memory or the output. Listeners are told about a conversion, and the
 * memory outlives it until a reset. Where two paths should do the same arithmetic the comparison
 * is exact; tolerances appear where the formulas or the order of operations differ.
 */
#include "PotLowPass.h"
#include "framework/dsp/IIRFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

// Every shape the models build must compile.
template class Norvex::IIRFilter<double, 1, Norvex::DFI>;
// An explicit instantiation generates the class's member functions even when no test calls them,
// so an order or structure that breaks a rarely used member fails at build time.
template class Norvex::IIRFilter<double, 2, Norvex::DFI>;
template class Norvex::IIRFilter<double, 3, Norvex::DFI>;
template class Norvex::IIRFilter<double, 1, Norvex::TDFII>;
template class Norvex::IIRFilter<double, 2, Norvex::TDFII>;
template class Norvex::IIRFilter<double, 3, Norvex::TDFII>;
template class Norvex::IIRFilter<double, 4, Norvex::TDFII>;
template class Norvex::IIRFilter<double, 5, Norvex::TDFII>;
template class Norvex::IIRFilter<double, 7, Norvex::TDFII, Norvex::ZTransformBilinear>;
template class Norvex::ParametricIIRFilter<double, 4, 5, Norvex::TDFII>;
template class Norvex::ParametricIIRFilter<double, 5, 6, Norvex::TDFII>;
template class Norvex::ParametricIIRFilter<double, 7, 2, Norvex::TDFII>;

namespace
{

using namespace Norvex;
using Norvex::dsptest::PotLowPass;
using std::numbers::pi;

// Loads both analog polynomials, lowest power first, and converts them once at the filter's
// current rate. Powers missing from a list become 0, so { 1.0 } on a second-order filter means 1 +
// 0*s + 0*s^2; entries past N are ignored. The closing update is what makes the digital side and
// the listeners see the new values.
template <int N, template <typename, int> class S>
void setAnalog (IIRFilter<double, N, S>& f, std::vector<double> denominator, std::vector<double> numerator)
{
    for (int k = 0; k <= N; ++k)
    {
        f.analogDenominator[k] = k < static_cast<int> (denominator.size()) ? denominator[k] : 0.0;
        f.analogNumerator[k] = k < static_cast<int> (numerator.size()) ? numerator[k] : 0.0;
    }
    f.updateDigitalCoefficients();
}

// Counts notifications and copies single values out of the arrays, so nothing here depends on how
// long the passed pointers stay valid. It reads a[1], so it must be attached to filters of order 1
// or higher. The -1 in lastOrder marks "not called yet".
struct RecordingListener : BaseIIRFilter<double>::CoefficentsChangeListener
{
    void coefficientsChanged (BaseIIRFilter<double>* filter, const double*, const double*, const double* a,
                              const double* b, int order) override
    {
        ++calls;
        lastFilter = filter;
        lastOrder = order;
        lastA1 = a[1];
        lastB0 = b[0];
    }
    int calls = 0;
    BaseIIRFilter<double>* lastFilter = nullptr;
    int lastOrder = -1;
    double lastA1 = 0.0;
    double lastB0 = 0.0;
};

// A slow and a fast sine, so low and high frequencies are both exercised. The two sines are 0 at i
// = 0, and the added 1.0 makes the signal start with a jump.
std::vector<double> testSignal (int n)
{
    std::vector<double> x (n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin (0.05 * i) + 0.3 * std::sin (1.7 * i) + (i == 0 ? 1.0 : 0.0);
    return x;
}

// The prototype is 1 / (1 + s/w). Putting s = 96000 * (1 - z^-1) / (1 + z^-1), with 96000 twice
// the rate, gives the expected fractions: about 0.0614 for both numerator terms and -0.877 for the
// denominator term. No update is called, because the change of rate does the conversion.
TEST (IIRFilter, RcLowPassAt48kHzHasTheClosedFormCoefficients)
{
    const double w = 2.0 * pi * 1000.0;
    IIRFilter<double, 1, TDFII> f;
    f.analogDenominator[0] = 1.0;
    f.analogDenominator[1] = 1.0 / w;
    f.analogNumerator[0] = 1.0;
    f.setSampleRate (48000.0f);
    EXPECT_NEAR (f.digitalNumerator[0], w / (w + 96000.0), 1e-15);
    EXPECT_NEAR (f.digitalNumerator[1], w / (w + 96000.0), 1e-15);
    EXPECT_NEAR (f.digitalDenominator[1], (w - 96000.0) / (w + 96000.0), 1e-15);
}

// Treating these arrays as truly second order would multiply both polynomials by (1 + z^-1), which
// adds a pole at z = -1 that only an exact zero cancels. The top coefficients must therefore be
// exactly 0, and the rest must equal the first-order result.
TEST (IIRFilter, SecondOrderArraysHoldingAFirstOrderFunctionTransformAsFirstOrder)
{
    const double w = 2.0 * pi * 1000.0;
    IIRFilter<double, 2, TDFII> f;
    f.setSampleRate (48000.0f);
    setAnalog (f, { 1.0, 1.0 / w, 0.0 }, { 1.0, 0.0, 0.0 });
    EXPECT_EQ (f.digitalNumerator[2], 0.0);
    EXPECT_EQ (f.digitalDenominator[2], 0.0);
    EXPECT_NEAR (f.digitalDenominator[1], (w - 96000.0) / (w + 96000.0), 1e-15);
}

TEST (IIRFilter, UnchangedRateKeepsCoefficientsAndCallsNoListener)
{
    IIRFilter<double, 2, TDFII> f;
    RecordingListener listener;
    f.addCoefficientsListener (&listener);
    // The filter still runs at its starting rate of 44100 here, so the later call with that same
    // rate has nothing to do.
    setAnalog (f, { 1.0, 1e-4, 1e-9 }, { 1.0 });
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.lastOrder, 2);
    EXPECT_EQ (listener.lastFilter, &f);

    f.digitalNumerator[0] = 42.0; // a marker: a recomputation would overwrite it
    f.setSampleRate (44100.0f);
    EXPECT_EQ (f.digitalNumerator[0], 42.0);
    EXPECT_EQ (listener.calls, 1);

    f.setSampleRate (96000.0f);
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (listener.lastB0, f.digitalNumerator[0]);
    EXPECT_NE (f.digitalNumerator[0], 42.0);

    f.removeCoefficientsListener (&listener);
    f.setSampleRate (48000.0f);
    EXPECT_EQ (listener.calls, 2);
}

TEST (IIRFilter, RateChangeKeepsTheMemory)
{
    IIRFilter<double, 2, TDFII> f;
    setAnalog (f, { 1.0, 1e-4, 1e-9 }, { 1.0 });
    for (int i = 0; i < 10; ++i)
        f.processSample (1.0);
    const double state = f.structure.state[0];
    f.setSampleRate (48000.0f);
    // Changing the rate swaps the coefficients under a running filter; the state carries over
    // unchanged and only reset() zeroes it.
    EXPECT_EQ (f.structure.state[0], state);
    f.reset();
    EXPECT_EQ (f.structure.state[0], 0.0);
    EXPECT_EQ (f.structure.state[1], 0.0);
}

// Runs three equal filters over the same signal: one between two buffers, one inside a single
// buffer and one sample by sample. In-place work succeeds only if each input is read before its
// output is written over it. The outputs are compared exactly, so the block loop must do the same
// operations in the same order as the single-sample path.
template <typename Filter>
void expectInPlaceBlockEqualsSeparateBuffers()
{
    Filter separate;
    Filter inPlace;
    setAnalog (separate, { 1.0, 2.3e-4, 1.1e-8, 2.0e-13 }, { 0.5, 1.0e-4, 3.0e-9 });
    setAnalog (inPlace, { 1.0, 2.3e-4, 1.1e-8, 2.0e-13 }, { 0.5, 1.0e-4, 3.0e-9 });
    const auto x = testSignal (256);
    std::vector<double> out (x.size());
    std::vector<double> buffer = x;
    separate.processBlock (x.data(), out.data(), static_cast<int> (x.size()));
    inPlace.processBlock (buffer.data(), buffer.data(), static_cast<int> (buffer.size()));
    EXPECT_EQ (out, buffer);

    Filter bySample;
    setAnalog (bySample, { 1.0, 2.3e-4, 1.1e-8, 2.0e-13 }, { 0.5, 1.0e-4, 3.0e-9 });
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ (bySample.processSample (x[i]), out[i]);

    // The memory a block leaves carries on into the next block and into single samples.
    std::vector<double> next (64);
    separate.processBlock (x.data(), next.data(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (bySample.processSample (x[i]), next[i]) << i;
    EXPECT_EQ (separate.processSample (0.25), bySample.processSample (0.25));
}

TEST (IIRFilter, BlockInPlaceEqualsSeparateBuffersAndSampleBySample)
{
    expectInPlaceBlockEqualsSeparateBuffers<IIRFilter<double, 3, TDFII>>();
    expectInPlaceBlockEqualsSeparateBuffers<IIRFilter<double, 3, DFI>>();
}

// The two structures realise the same transfer function but round in a different order, so their
// outputs agree to 1e-12 and not to the bit.
TEST (IIRFilter, DirectFormOneAndTransposedDirectFormTwoAgree)
{
    IIRFilter<double, 4, DFI> dfi;
    IIRFilter<double, 4, TDFII> tdf2;
    const std::vector<double> a { 1.0, 3.0e-4, 4.0e-8, 2.0e-12, 5.0e-17 };
    const std::vector<double> b { 0.3, 1.0e-4, 2.0e-8, 0.0, 1.0e-17 };
    dfi.setSampleRate (48000.0f);
    tdf2.setSampleRate (48000.0f);
    setAnalog (dfi, a, b);
    setAnalog (tdf2, a, b);
    for (double x : testSignal (2000))
        EXPECT_NEAR (dfi.processSample (x), tdf2.processSample (x), 1e-12);
}

TEST (IIRFilter, ImpulseResponseMatchesProcessingAndLeavesTheMemoryAlone)
{
    IIRFilter<double, 3, DFI> f;
    setAnalog (f, { 1.0, 2.3e-4, 1.1e-8, 2.0e-13 }, { 0.5, 1.0e-4, 3.0e-9 });
    for (int i = 0; i < 5; ++i)
        f.processSample (0.7);
    // Non-zero history from the five samples above; computing a response must work on other memory
    // than this.
    const double remembered = f.structure.outputHistory[1];

    std::vector<double> response (64, -1.0);
    f.getImpulseResponse (response.data(), 64, f.getSampleRate());
    // From rest, the first output for a unit impulse is 1.0 times the first numerator coefficient.
    EXPECT_EQ (response[0], f.digitalNumerator[0]);
    EXPECT_EQ (f.structure.outputHistory[1], remembered);

    // The response was computed from rest, so the live filter has to be brought to rest before the
    // two can match.
    f.reset();
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (f.processSample (i == 0 ? 1.0 : 0.0), response[i]) << i;
}

TEST (IIRFilter, ImpulseResponseAtAnotherRateUsesThatRate)
{
    IIRFilter<double, 2, TDFII> at44;
    IIRFilter<double, 2, TDFII> at96;
    setAnalog (at44, { 1.0, 1e-4, 1e-9 }, { 1.0 });
    at96.setSampleRate (96000.0f);
    setAnalog (at96, { 1.0, 1e-4, 1e-9 }, { 1.0 });

    std::vector<double> other (32);
    std::vector<double> reference (32);
    at44.getImpulseResponse (other.data(), 32, 96000.0f);
    at96.getImpulseResponse (reference.data(), 32, 96000.0f);
    EXPECT_EQ (other, reference);
    // The 96 kHz request served one response only; the filter's own rate stays where it was.
    EXPECT_EQ (at44.getSampleRate(), 44100.0f);

    // A length of 0 must leave the buffer alone, which the 7.0 shows.
    std::vector<double> untouched (4, 7.0);
    at44.getImpulseResponse (untouched.data(), 0, 44100.0f);
    EXPECT_EQ (untouched[0], 7.0);
}

TEST (IIRFilter, IdentityDirectFormOnePassesTheInput)
{
    IIRFilter<double, 2, DFI> f;
    setAnalog (f, { 1.0 }, { 1.0 });
    for (double x : testSignal (50))
        EXPECT_EQ (f.processSample (x), x);
}

// With no delays the filter is a plain gain of 3 / 2, so an input of 2.0 gives 3.0. This guards
// the structures against touching memory elements that order 0 does not have.
TEST (IIRFilter, ZeroOrderStructuresScaleOnly)
{
    IIRFilter<double, 0, TDFII> tdf2;
    IIRFilter<double, 0, DFI> dfi;
    tdf2.analogDenominator[0] = 2.0;
    tdf2.analogNumerator[0] = 3.0;
    tdf2.updateDigitalCoefficients();
    dfi.analogDenominator[0] = 2.0;
    dfi.analogNumerator[0] = 3.0;
    dfi.updateDigitalCoefficients();
    EXPECT_DOUBLE_EQ (tdf2.processSample (2.0), 3.0);
    EXPECT_DOUBLE_EQ (dfi.processSample (2.0), 3.0);
}

TEST (ParametricIIRFilter, SetParameterRecomputesOnlyWhenAsked)
{
    PotLowPass f;
    EXPECT_EQ (f.updates, 1);
    const double b0 = f.digitalNumerator[0];

    f.setParameter (0, 0.1f, false);
    EXPECT_EQ (f.parameters[0], 0.1f);
    EXPECT_EQ (f.digitalNumerator[0], b0);
    EXPECT_EQ (f.updates, 1);
    // Still -1: a change without recomputation does not run the hook either.
    EXPECT_EQ (f.lastWillChangeIndex, -1);

    // This is the second update and the setParameter call with true makes the third, which the
    // count of 3 below relies on.
    f.updateCoefficients();
    EXPECT_NE (f.digitalNumerator[0], b0);

    f.setParameter (0, 0.9f, true);
    EXPECT_EQ (f.lastWillChangeIndex, 0);
    EXPECT_EQ (f.lastWillChangeValue, 0.9f);
    EXPECT_EQ (f.previousValue, 0.1f); // the hook runs before the value is stored
    EXPECT_EQ (f.updates, 3);

    // 0.9f stays a float so that it widens to the same value the filter stored. The product is
    // (1000 + 90000) * 10e-9, about 9.1e-4 s; times k = 88200 that is about 80.26, giving a first
    // coefficient near 0.0123.
    const double rc = (1000.0 + 100000.0 * 0.9f) * 10e-9;
    const double k = 2.0 * 44100.0;
    EXPECT_NEAR (f.digitalNumerator[0], 1.0 / (1.0 + k * rc), 1e-15);
}

} // namespace
