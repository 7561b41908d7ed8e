/*
 * Pins the analog coefficients of the named tonestack filters. The Marshall models are compared
 * term by term with a formula built here from component values, and that formula is compared in
 * turn with the nodal solver, so an error shared by model and formula still shows. Five Mesa,
 * Orange and Soldano models are checked against tabulated figures as constructed, with no knob
 * set. Tolerances scale with the expected value, so a coefficient expected to be zero must be
 * exactly zero.
 */
#include "dsp/amps/tonestacks/DiezelDriftwoodTonestacks.h"
#include "dsp/amps/tonestacks/FenderHiwattTonestacks.h"
#include "dsp/amps/tonestacks/MarshallTonestacks.h"
#include "dsp/amps/tonestacks/MesaTonestacks.h"
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"

#include "NamedTonestackNetlists.h"

#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

using namespace Norvex;
using namespace NorvexTest;

namespace
{
using Complex = std::complex<double>;

// The position in the list is the parameter index, so the knobs have to follow the model's own
// numbering. Parameters beyond the end of the list keep the value the constructor gave them.
template <typename F>
std::unique_ptr<F> makeWith (const std::vector<float>& knobs)
{
    auto filter = std::make_unique<F>();
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        filter->setParameter (i, knobs[static_cast<size_t> (i)], true);
    return filter;
}

template <int N>
Complex evaluate (const double (&p)[N], Complex x)
{
    Complex sum = 0.0;
    for (int k = N; k-- > 0;)
        sum = sum * x + p[k];
    return sum;
}

template <typename F>
void expectSameAnalog (const F& actual, const F& expected, double tolerance)
{
    for (int k = 0; k <= F::filterOrder; ++k)
    {
        EXPECT_NEAR (actual.analogDenominator[k], expected.analogDenominator[k],
                     tolerance * std::abs (expected.analogDenominator[k]))
            << "a" << k;
        EXPECT_NEAR (actual.analogNumerator[k], expected.analogNumerator[k],
                     tolerance * std::abs (expected.analogNumerator[k]))
            << "b" << k;
    }
}

/** The Marshall stack's closed form, in the product-of-resistances scale. */
struct MarshallClosedForm
{
    // Denominator, indexed by the power of the complex frequency; b is the numerator in the same
    // order.
    std::array<double, 4> a;
    std::array<double, 4> b;
};

// Here s is the slope resistor in ohms, not the complex frequency used in the tests. Knobs are
// bass, middle, treble. With all at 0.5 the bass leg is 0.5 / 3.25 of 1 MΩ, about 153.8 kΩ, and
// a[0] comes to about 2.304 MΩ.
MarshallClosedForm marshallClosedForm (const std::vector<float>& knobs, double ct, double s)
{
    const double bass = logLaw (knobs[0]);
    const double mid = linearLaw (knobs[1]);
    const double treble = linearLaw (knobs[2]);
    const double T = 250e3, M = 25e3, L = 2000000.1, cb = 22e-9, cm = 22e-9;
    // Each pot is split at its wiper into an upper (u) and a lower (l) part. The pot laws clamp to
    // 0.005 to 0.995, so no part reaches zero ohms: treble at 0 still leaves Tl at about 1250 Ω.
    const double Tu = (1 - treble) * T, Tl = treble * T, B = bass * 1e6, Mu = (1 - mid) * M, Ml = mid * M;
    const double W = (L + Tu) * (Mu + B) + L * T + Tu * Tl;
    MarshallClosedForm f {};
    f.a[0] = L + Tl + B + M;
    f.a[1] = ct * (L * (T + B + M) + Tu * (Tl + B + M)) + cb * (s * f.a[0] + (B + M) * (L + Tl))
             + cm * (s * f.a[0] + Ml * (L + Tl + B + Mu));
    f.a[2] = ct * cb * ((L * T + Tl * Tu) * (B + M + s) + s * (L + Tu) * (B + M))
             + ct * cm * ((Ml + s) * W + Ml * s * (L + Tu)) + cb * cm * (B + Mu) * (Ml * (s + L + Tl) + s * (L + Tl));
    f.a[3] = ct * cb * cm * (B + Mu) * (Ml * (L * (s + T) + Tu * (s + Tl)) + s * (L * T + Tl * Tu));
    f.b[0] = 0.0;
    f.b[1] = L * (ct * (Tl + B + M) + cb * (B + M) + cm * Ml);
    f.b[2] = L
             * (ct * cb * (s * (B + M + Tl) + T * (B + M)) + ct * cm * (Ml * (Mu + s + B + T) + s * (Mu + B + Tl))
                + cb * cm * Ml * (Mu + B));
    f.b[3] = L * ct * cb * cm * (Mu + B) * (Ml * (s + T) + s * Tl);
    return f;
}

// The all-zero and all-one rows drive the pot laws into their clamps; the last two set the knobs
// unequal, so that a mix-up between them shows.
const std::vector<std::vector<float>> marshallSettings = {
    { 0.5f, 0.5f, 0.5f }, { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f }, { 0.2f, 0.9f, 0.4f }, { 0.8f, 0.1f, 0.95f }
};

} // namespace

TEST (MarshallTonestacks, CoefficientsFollowTheClosedFormOfTheLoadedStack)
{
    for (const auto& knobs : marshallSettings)
    {
        const auto jtm = makeWith<MarshallJTM45Tonestack> (knobs);
        const auto sl = makeWith<MarshallSL100Tonestack> (knobs);
        const auto jtmForm = marshallClosedForm (knobs, 270e-12, 56000.01);
        const auto slForm = marshallClosedForm (knobs, 500e-12, 33000.0);
        // Coefficients are compared one by one, not as a ratio, so model and formula must agree on
        // the common scale factor too.
        for (int k = 0; k <= 3; ++k)
        {
            EXPECT_NEAR (jtm->analogDenominator[k], jtmForm.a[k], 1e-12 * jtmForm.a[k]);
            EXPECT_NEAR (jtm->analogNumerator[k], jtmForm.b[k], 1e-12 * jtmForm.b[k]);
            EXPECT_NEAR (sl->analogDenominator[k], slForm.a[k], 1e-12 * slForm.a[k]);
            EXPECT_NEAR (sl->analogNumerator[k], slForm.b[k], 1e-12 * slForm.b[k]);
        }
    }
}

TEST (MarshallTonestacks, ClosedFormAgreesWithTheNodalSolve)
{
    for (const auto& knobs : marshallSettings)
    {
        const auto form = marshallClosedForm (knobs, 270e-12, 56000.01);
        const Netlist net = marshallNetlist (knobs, 270e-12, 56000.01);
        for (double f : { 30.0, 400.0, 5000.0 })
        {
            const Complex s (0.0, 2.0 * M_PI * f);
            Complex num = 0.0, den = 0.0;
            for (int k = 3; k >= 0; --k)
            {
                num = num * s + form.b[k];
                den = den * s + form.a[k];
            }
            // The quotient num / den is free of any common scale, so it can be held against the
            // solver's output voltage for a 1 V input.
            const Complex expected = net.network.transfer (s, net.output);
            EXPECT_LE (std::abs (num / den - expected), 1e-10 * std::abs (expected));
        }
    }
}

TEST (NamedTonestacks, PublishedCoefficientsAtMidScale)
{
    struct Case
    {
        const char* name;
        std::vector<double> a;
        std::vector<double> b;
        std::vector<double> actualA;
        std::vector<double> actualB;
    };
    auto grab = [] (const auto& f, std::vector<double>& a, std::vector<double>& b)
    {
        // f is a reference, so its decltype is one too and has to be stripped before filterOrder
        // can be named. The values are copied below, so the temporary filters passed in may die
        // with their statement.
        constexpr int n = std::remove_reference_t<decltype (f)>::filterOrder + 1;
        a.assign (f.analogDenominator, f.analogDenominator + n);
        b.assign (f.analogNumerator, f.analogNumerator + n);
    };
    std::vector<Case> cases = {
        { "MesaRed",
          { 1.235000001e6, 6478.167983, 6.840673205, 1.955832428e-3, 1.145079742e-7 },
          { 0, 447.6615599, 0.2419677717, 5.915400922e-5, 3.84487221e-9 },
          {},
          {} },
        { "MesaOrange",
          { 3.015012372e11, 1.224423892e9, 9.212022237e5, 189.1555964, 8.873568945e-3, 5.139134725e-8 },
          { 0, 2.580752929e8, 1.177650494e5, 24.54170435, 1.296802957e-3, 7.645401099e-9 },
          {},
          {} },
        { "RockerverbClean",
          { 710049.7786, 3895.370269, 1.386030332, 1.719328657e-5 },
          { 0, 366.5786635, 0.05784293678, 4.939058968e-6 },
          {},
          {} },
        { "RockerverbDirty",
          { 5.225000183e11, 2.125282332e9, 1.303748985e6, 131.0490332 },
          { 0, 3.661456051e7, 15580.63434, 2.848341533 },
          {},
          {} },
        { "SLO100",
          { 5.483403145e35, 2.61784738e33, 1.8315669e30, 1.771967389e26, 1.247919969e21, 2.561258714e14 },
          { 0, 1.103909984e32, 4.578156661e28, 8.758916409e24, 2.653361375e19, 1.916854082e12 },
          {},
          {} },
    };
    // The indices tie each model to its row in the table, so inserting or moving a row means
    // changing them here.
    grab (MesaDualRectifier2ChRedTonestack(), cases[0].actualA, cases[0].actualB);
    grab (MesaDualRectifier2ChOrangeTonestack(), cases[1].actualA, cases[1].actualB);
    grab (OrangeRockerverbCleanTonestack(), cases[2].actualA, cases[2].actualB);
    grab (OrangeRockerverbDirtyTonestack(), cases[3].actualA, cases[3].actualB);
    grab (SoldanoSLO100Tonestack(), cases[4].actualA, cases[4].actualB);
    for (const auto& c : cases)
    {
        // The tabulated list sets the loop length and may hold no more than filterOrder + 1
        // entries; a shorter one leaves the top coefficients untested.
        for (size_t k = 0; k < c.a.size(); ++k)
        {
            // The published figures carry eight to ten digits.
            EXPECT_NEAR (c.actualA[k], c.a[k], 1e-7 * std::abs (c.a[k])) << c.name << " a" << k;
            EXPECT_NEAR (c.actualB[k], c.b[k], 1e-7 * std::abs (c.b[k])) << c.name << " b" << k;
        }
    }
}
