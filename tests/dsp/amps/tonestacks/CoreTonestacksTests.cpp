/*
 * Checks three tone stack filters against independently built models of the same circuits. A knob
 * setting is loaded into a filter, the matching network of resistors and capacitors is assembled
 * from the pot laws below, and the two complex responses are compared at eight frequencies. The
 * FMV and Baxandall networks take their component values from the filter under test, so there the
 * comparison proves the algebra rather than the values, while the PV network carries its own
 * numbers. Further tests pin the default digital coefficients, magnitudes in decibels, direct
 * current behaviour, the level range, knob clamping and a change of sample rate.
 */
#include "NodalSolver.h"
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/amps/tonestacks/PVTonestack.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

using namespace Norvex;
using NorvexTest::NodalNetwork;
using Complex = std::complex<double>;

namespace
{
using std::numbers::pi;

// Pot wiper positions written out independently of the filters' own helpers.
double logPot (float v)
{
    // Half travel gives 0.5 / 3.25, about 0.154. The ends of the travel would give exactly 0 and 1
    // and leave a pot leg of zero ohms, so the next line holds the result within 0.005 to 0.995.
    float t = v / (5.5f - 4.5f * v);
    t = t < 0.005f ? 0.005f : (t > 0.995f ? 0.995f : t);
    return t;
}

double linPot (float v)
{
    float t = v < 0.005f ? 0.005f : (v > 0.995f ? 0.995f : v);
    return t;
}

// Horner evaluation in ascending powers: c[0] is the constant term and c must hold five values,
// whatever the order of the polynomial.
Complex polynomial (const double* c, Complex x)
{
    Complex r (0.0);
    for (int i = 4; i >= 0; --i)
        r = r * x + c[i];
    return r;
}

template <typename Filter>
Complex analogResponse (const Filter& f, double hz)
{
    double den[5];
    double num[5];
    f.computeAnalogCoefficients (den, num);
    // The response is read on the imaginary axis in radians per second, so the analog coefficients
    // must not be normalised to a sample rate.
    const Complex s (0.0, 2.0 * pi * hz);
    return polynomial (num, s) / polynomial (den, s);
}

template <typename Filter>
double analogMagnitudeDb (const Filter& f, double hz)
{
    return 20.0 * std::log10 (std::abs (analogResponse (f, hz)));
}

template <typename Filter>
double digitalMagnitudeDb (const Filter& f, double hz, double rate)
{
    // The digital arrays are read in ascending powers of 1/z, hence the negative exponent. The
    // rate must be the one the digital coefficients were computed for, because the filter is not
    // asked for it.
    const Complex zInv = std::exp (Complex (0.0, -2.0 * pi * hz / rate));
    return 20.0
           * std::log10 (std::abs (polynomial (f.digitalNumerator, zInv) / polynomial (f.digitalDenominator, zInv)));
}

struct Knobs
{
    float bass, middle, treble, volume;
};

const Knobs knobSettings[] = {
    { 0.5f, 0.5f, 0.5f, 0.5f }, { 0.0f, 0.0f, 0.0f, 0.0f },   { 1.0f, 1.0f, 1.0f, 1.0f },
    { 0.2f, 0.8f, 0.3f, 0.7f }, { 0.9f, 0.1f, 0.65f, 0.25f }, { 0.35f, 0.55f, 0.95f, 0.05f },
};

const double probeFrequencies[] = { 5.0, 40.0, 100.0, 330.0, 1000.0, 2500.0, 7000.0, 15000.0 };

// The first four knobs are only stored; the last call passes true and computes the coefficients
// once from all five. The default level of 0.5 means 0 dB, which the comparisons rely on because
// the networks have no level stage.
template <typename Filter>
void setKnobs (Filter& f, const Knobs& k, float level = 0.5f)
{
    f.setParameter (0, k.bass, false);
    f.setParameter (1, k.middle, false);
    f.setParameter (2, k.treble, false);
    f.setParameter (3, k.volume, false);
    f.setParameter (4, level, true);
}

NodalNetwork fmvNetwork (const FMVTonestack& f, const Knobs& k)
{
    enum
    {
        G,
        IN,
        PS,
        T,
        W,
        L,
        S,
        M,
        V,
        Count
    };
    const double b = logPot (k.bass), m = linPot (k.middle), t = linPot (k.treble), v = logPot (k.volume);
    NodalNetwork n (Count);
    // Without a source resistance the circuit hangs directly on IN, since a resistor of zero ohms
    // has no finite conductance.
    const int P = f.sourceResistance > 0.0 ? int (PS) : int (IN);
    if (P == PS)
        n.resistor (IN, PS, f.sourceResistance);
    else
        n.resistor (PS, G, 1.0); // unused node, kept solvable
    n.seriesRC (P, G, f.shuntResistance, f.shuntCapacitance);
    n.capacitor (P, T, f.trebleCapacitance);
    n.resistor (T, W, (1.0 - t) * f.trebleResistance);
    n.resistor (W, L, t * f.trebleResistance);
    // Lies in parallel with the lower treble leg above it and does not move with the knob.
    n.resistor (W, L, f.trebleBleedResistance);
    n.resistor (P, S, f.slopeResistance);
    n.capacitor (S, L, f.bassCapacitance);
    n.capacitor (S, M, f.middleCapacitance);
    // In mode 2 the bass pot is a divider with its wiper at M. At half travel b is about 0.154, so
    // 15.4 % of the track lies between L and M, and the other 84.6 % runs on through the middle
    // pot to G, with a fixed 10 kΩ across that path. In the other modes the bass pot is a plain
    // variable resistor in series with the upper leg of the middle pot.
    if (f.circuitMode == 2)
    {
        n.resistor (L, M, b * f.bassResistance);
        n.resistor (M, G, (1.0 - b) * f.bassResistance + m * f.middleResistance);
        n.resistor (M, G, 10000.0);
    }
    else
    {
        n.resistor (L, M, b * f.bassResistance + (1.0 - m) * f.middleResistance);
        n.resistor (M, G, m * f.middleResistance);
    }
    n.resistor (W, V, (1.0 - v) * f.volumeResistance);
    n.resistor (V, G, v * f.volumeResistance);
    return n;
}
// Position of V in the enum inside fmvNetwork. The enum is local, so a node inserted before V
// needs this number changed by hand, as do the two output constants further down.
constexpr int fmvOutput = 8;

NodalNetwork baxandallNetwork (const BaxandallTonestack& f, const Knobs& k)
{
    enum
    {
        G,
        IN,
        B1,
        BW,
        B2,
        M,
        O,
        T1,
        T2,
        V,
        Count
    };
    // Unlike in the other two networks, treble follows the logarithmic law here; only middle is
    // linear.
    const double b = logPot (k.bass), m = linPot (k.middle), t = logPot (k.treble), v = logPot (k.volume);
    NodalNetwork n (Count);
    n.resistor (IN, B1, f.inputResistance);
    n.resistor (B1, BW, (1.0 - b) * f.bassResistance);
    n.resistor (BW, B2, b * f.bassResistance);
    n.capacitor (B1, BW, f.bassTopCapacitance);
    n.capacitor (BW, B2, f.bassFootCapacitance);
    n.resistor (B2, M, f.bassFootResistance);
    n.resistor (M, G, m * f.middleResistance);
    // Together with the bass pot above, this gives a path from IN to the output made of resistors
    // alone, which is why this circuit passes direct current.
    n.resistor (BW, O, f.bassWiperResistance);
    n.capacitor (IN, T1, f.trebleTopCapacitance);
    n.resistor (T1, O, (1.0 - t) * f.trebleResistance);
    n.resistor (O, T2, t * f.trebleResistance);
    n.capacitor (T2, M, f.trebleFootCapacitance);
    n.resistor (O, V, (1.0 - v) * f.volumeResistance);
    n.resistor (V, G, v * f.volumeResistance);
    return n;
}
constexpr int baxandallOutput = 9;

NodalNetwork pvNetwork (const Knobs& k)
{
    enum
    {
        G,
        IN,
        P,
        T,
        W,
        L,
        S,
        M,
        N,
        V,
        Count
    };
    const double b = logPot (k.bass), m = linPot (k.middle), t = linPot (k.treble), v = logPot (k.volume);
    NodalNetwork n (Count);
    // The values are literals because the PV network is not handed a filter, so they have to agree
    // with those the filter uses. Even the hundredths count: 0.01 Ω in 33 kΩ is a relative change
    // of 3e-7, which a comparison to 1e-9 can notice.
    n.resistor (IN, P, 470000.0);
    n.resistor (P, G, 33000.01);
    n.seriesRC (P, G, 47000.01, 10.0e-9);
    n.resistor (P, S, 47000.01);
    n.capacitor (P, T, 470.0e-12);
    n.resistor (T, W, (1.0 - t) * 240000.0);
    n.resistor (W, L, t * 240000.0);
    n.capacitor (S, L, 22.0e-9);
    n.capacitor (S, N, 22.0e-9);
    n.resistor (L, M, b * 1.0e6);
    n.resistor (M, N, (1.0 - m) * 51000.0);
    n.resistor (N, G, m * 51000.0);
    n.resistor (M, G, 47000.01);
    n.resistor (W, V, (1.0 - v) * 1.0e6);
    n.resistor (V, G, v * 1.0e6);
    // Fixed load in parallel with the lower volume leg.
    n.resistor (V, G, 2.2e6);
    return n;
}
constexpr int pvOutput = 9;

// Compares 6 knob settings at 8 frequencies each. The network is built after the knobs are set,
// and the filter is left at the last setting.
template <typename Filter, typename MakeNetwork>
void expectMatchesNetwork (Filter& f, MakeNetwork makeNetwork, int output)
{
    for (const Knobs& k : knobSettings)
    {
        setKnobs (f, k);
        const NodalNetwork network = makeNetwork (k);
        for (double hz : probeFrequencies)
        {
            const Complex expected = network.transfer (Complex (0.0, 2.0 * pi * hz), output);
            const Complex actual = analogResponse (f, hz);
            // The distance between the complex values catches phase errors as well as magnitude
            // errors. Dividing by the expected magnitude keeps the tolerance equally strict where
            // the output is small.
            EXPECT_NEAR (std::abs (actual - expected) / std::abs (expected), 0.0, 1e-9)
                << "knobs " << k.bass << " " << k.middle << " " << k.treble << " " << k.volume << " at " << hz << " Hz";
        }
    }
}

void expectCoefficients (const double* actual, const std::array<double, 5>& expected, const char* what)
{
    // The tolerance is absolute below 1 and relative above it: 5.29 may be off by about 1.1e-10,
    // 0.002 by 2e-11.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (actual[i], expected[i], 2e-11 * std::max (1.0, std::abs (expected[i]))) << what << "[" << i << "]";
}
} // namespace

TEST (CoreTonestacks, FMVAnalogResponseMatchesNodalSolution)
{
    FMVTonestack f;
    expectMatchesNetwork (
        f, [&f] (const Knobs& k) { return fmvNetwork (f, k); }, fmvOutput);
}

TEST (CoreTonestacks, FMVModeTwoAndSourceResistanceMatchNodalSolution)
{
    FMVTonestack f;
    // Reaches the two branches of fmvNetwork that a default filter leaves out. Both fields are
    // written directly, so the coefficients have to be recomputed explicitly.
    f.circuitMode = 2;
    f.sourceResistance = 38000.0;
    f.updateCoefficients();
    expectMatchesNetwork (
        f, [&f] (const Knobs& k) { return fmvNetwork (f, k); }, fmvOutput);
}

TEST (CoreTonestacks, BaxandallAnalogResponseMatchesNodalSolution)
{
    BaxandallTonestack f;
    expectMatchesNetwork (
        f, [&f] (const Knobs& k) { return baxandallNetwork (f, k); }, baxandallOutput);
}

TEST (CoreTonestacks, PVAnalogResponseMatchesNodalSolution)
{
    PVTonestack f;
    expectMatchesNetwork (
        f, [] (const Knobs& k) { return pvNetwork (k); }, pvOutput);
}

TEST (CoreTonestacks, DefaultDigitalCoefficientsAt44100)
{
    FMVTonestack fmv;
    expectCoefficients (fmv.digitalDenominator, { 1, -1.65595946738, -0.332022324103, 1.65014556061, -0.662097825984 },
                        "FMV a");
    expectCoefficients (fmv.digitalNumerator,
                        { 0.0785018556359, -0.145288477075, -0.0107234865616, 0.144775541676, -0.0672654336757 },
                        "FMV b");

    BaxandallTonestack bax;
    expectCoefficients (bax.digitalDenominator, { 1, -3.28133348938, 3.99252046195, -2.13076440151, 0.419710765904 },
                        "Baxandall a");
    expectCoefficients (bax.digitalNumerator,
                        { 0.0233348887582, -0.0796207317539, 0.101284784864, -0.0569002639647, 0.011903728066 },
                        "Baxandall b");

    PVTonestack pv;
    expectCoefficients (pv.digitalDenominator, { 1, -3.76030918324, 5.29213481299, -3.30318886696, 0.77136365988 },
                        "PV a");
    expectCoefficients (pv.digitalNumerator,
                        { 0.00258498455338, -0.00990406954028, 0.0142296496916, -0.00908643767032, 0.0021758729656 },
                        "PV b");
}

TEST (CoreTonestacks, DefaultMagnitudes)
{
    struct Case
    {
        double hz, fmv, baxandall, pv;
    };
    const Case cases[] = { { 100.0, -21.9, -36.0, -48.3 },
                           { 1000.0, -28.8, -35.7, -54.9 },
                           { 10000.0, -21.4, -32.3, -51.5 } };
    FMVTonestack fmv;
    BaxandallTonestack bax;
    PVTonestack pv;
    for (const Case& c : cases)
    {
        // The figures are those of the analog network; the digital filter follows them closely
        // below a few kHz (no prewarping).
        EXPECT_NEAR (analogMagnitudeDb (fmv, c.hz), c.fmv, 0.05) << c.hz;
        EXPECT_NEAR (analogMagnitudeDb (bax, c.hz), c.baxandall, 0.05) << c.hz;
        EXPECT_NEAR (analogMagnitudeDb (pv, c.hz), c.pv, 0.05) << c.hz;
        // A bilinear transform without prewarping reads the analog curve at a shifted frequency:
        // at 44.1 kHz, 1 kHz lands near 1001.7 Hz but 10 kHz lands near 12.1 kHz. The top case is
        // therefore checked on the analog side only.
        if (c.hz <= 1000.0)
        {
            EXPECT_NEAR (digitalMagnitudeDb (fmv, c.hz, 44100.0), c.fmv, 0.05) << c.hz;
            EXPECT_NEAR (digitalMagnitudeDb (bax, c.hz, 44100.0), c.baxandall, 0.05) << c.hz;
            EXPECT_NEAR (digitalMagnitudeDb (pv, c.hz, 44100.0), c.pv, 0.05) << c.hz;
        }
    }
}

TEST (CoreTonestacks, DirectCurrentPassesOnlyThroughTheBaxandall)
{
    FMVTonestack fmv;
    BaxandallTonestack bax;
    PVTonestack pv;
    // At s = 0 the response is the ratio of the constant terms, so an exact zero here means direct
    // current is blocked completely.
    EXPECT_EQ (fmv.analogNumerator[0], 0.0);
    EXPECT_EQ (pv.analogNumerator[0], 0.0);
    EXPECT_GT (bax.analogNumerator[0], 0.0);
    EXPECT_GT (std::abs (analogResponse (bax, 0.001)), 1e-3);
}

TEST (CoreTonestacks, PVShuntBranchPutsAZeroAt338Hz)
{
    PVTonestack pv;
    for (const Knobs& k : knobSettings)
    {
        setKnobs (pv, k);
        // At s = -1/(RC) the impedance R + 1/(sC) of the series branch is R - R = 0. The branch
        // then shorts P to G, so the output vanishes at every knob setting.
        const Complex s (-1.0 / (47000.01 * 10.0e-9), 0.0);
        EXPECT_NEAR (std::abs (polynomial (pv.analogNumerator, s)) / std::abs (polynomial (pv.analogDenominator, s)),
                     0.0, 1e-9);
    }
    EXPECT_NEAR (1.0 / (2.0 * pi * 47000.01 * 10.0e-9), 338.6, 0.05);
}

TEST (CoreTonestacks, LevelKnobSpansSeventyTwoDecibels)
{
    struct Case
    {
        float level;
        double db;
    };
    // The points lie on 72 · (level - 0.5) dB, so a quarter turn is worth 18 dB.
    const Case cases[] = { { 0.0f, -36.0 }, { 0.25f, -18.0 }, { 0.5f, 0.0 }, { 1.0f, 36.0 } };
    FMVTonestack reference;
    for (const Case& c : cases)
    {
        FMVTonestack f;
        f.setParameter (4, c.level, true);
        // Starts at 1 because the constant term of this numerator is exactly zero and the ratio
        // would be 0 / 0.
        for (int i = 1; i < 5; ++i)
            EXPECT_NEAR (20.0 * std::log10 (f.analogNumerator[i] / reference.analogNumerator[i]), c.db, 1e-9)
                << c.level;
    }
}

TEST (CoreTonestacks, KnobsBeyondTheEndsBehaveAsTheClampedEnds)
{
    // Parameters 1 and 2 are the linear pots, so knobs of 0 and 0.005 both end at the lower limit
    // 0.005, and 1 and 1.7 both end at 0.995. Exact equality is expected because identical wiper
    // positions feed identical arithmetic.
    FMVTonestack atZero, atFloor;
    atZero.setParameter (1, 0.0f, true);
    atFloor.setParameter (1, 0.005f, true);
    FMVTonestack atOne, beyond;
    atOne.setParameter (2, 1.0f, true);
    beyond.setParameter (2, 1.7f, true);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (atZero.digitalNumerator[i], atFloor.digitalNumerator[i]);
        EXPECT_EQ (atZero.digitalDenominator[i], atFloor.digitalDenominator[i]);
        EXPECT_EQ (atOne.digitalNumerator[i], beyond.digitalNumerator[i]);
    }
}

TEST (CoreTonestacks, RateChangeRemapsTheStoredDesign)
{
    FMVTonestack f;
    double analog[5];
    for (int i = 0; i < 5; ++i)
        analog[i] = f.analogNumerator[i];
    // Only the mapping to the digital side may change; the analog numerator has to stay equal to
    // the last bit.
    f.setSampleRate (96000.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (f.analogNumerator[i], analog[i]);
    // The same analog design at a higher rate gives the same analog magnitude at low frequencies.
    EXPECT_NEAR (digitalMagnitudeDb (f, 100.0, 96000.0), -21.9, 0.06);
}
