/*
 * Checks whole transfer functions of the named tonestacks against circuits solved numerically.
 * netlistCases pairs each model with a netlist builder, knob settings and a tolerance; one knob
 * list goes to both sides, so an index must mean the same to model and netlist. The first test
 * compares analog responses at all settings. The second checks, at the first setting, that the
 * digital coefficients follow from the analog ones.
 */
#include "dsp/amps/tonestacks/DiezelDriftwoodTonestacks.h"
#include "dsp/amps/tonestacks/FenderHiwattTonestacks.h"
#include "dsp/amps/tonestacks/MarshallTonestacks.h"
#include "dsp/amps/tonestacks/MesaTonestacks.h"
#include "dsp/amps/tonestacks/OrangeSoldanoTonestacks.h"

#include "NamedTonestackNetlists.h"

#include "framework/dsp/FilterParameterChangeSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace Norvex;
using namespace NorvexTest;

namespace
{
using Complex = std::complex<double>;

/** Analog and digital coefficients of one model at one knob setting. */
struct Coefficients
{
    // The index is the power: of s for the analog pair, of 1/z for the digital pair.
    std::vector<double> analogDenominator;
    std::vector<double> analogNumerator;
    std::vector<double> digitalDenominator;
    std::vector<double> digitalNumerator;
    float rate = 0.0f;
};

template <typename F>
Coefficients coefficientsOf (const std::vector<float>& knobs)
{
    F filter;
    for (int i = 0; i < static_cast<int> (knobs.size()); ++i)
        filter.setParameter (i, knobs[static_cast<size_t> (i)], true);
    constexpr int n = F::filterOrder + 1;
    Coefficients c;
    c.analogDenominator.assign (filter.analogDenominator, filter.analogDenominator + n);
    c.analogNumerator.assign (filter.analogNumerator, filter.analogNumerator + n);
    c.digitalDenominator.assign (filter.digitalDenominator, filter.digitalDenominator + n);
    c.digitalNumerator.assign (filter.digitalNumerator, filter.digitalNumerator + n);
    c.rate = filter.getSampleRate();
    return c;
}

// Horner's scheme from the highest power down: { 1, 2, 3 } at x = 2 runs 3, 8, 17. The condition
// k-- > 0 compares before it decrements, so the body never sees a wrapped unsigned index.
Complex evaluate (const std::vector<double>& p, Complex x)
{
    Complex sum = 0.0;
    for (size_t k = p.size(); k-- > 0;)
        sum = sum * x + p[k];
    return sum;
}

struct ModelCase
{
    std::string name;
    std::function<Coefficients (const std::vector<float>&)> model;
    std::function<Netlist (const std::vector<float>&)> netlist;
    std::vector<std::vector<float>> settings;
    double tolerance;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModelCase.
void PrintTo (const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

// The all-0.5 setting must stay first, because the digital test takes settings.front(). The two
// uneven lists hold six values and are cut to count, so 2 gives { 0.2, 0.8 }; a count above six
// would pad them with zeros.
std::vector<std::vector<float>> knobSweep (int count)
{
    auto all = [count] (float v) { return std::vector<float> (static_cast<size_t> (count), v); };
    std::vector<float> mixed = { 0.2f, 0.8f, 0.35f, 0.9f, 0.6f, 0.1f };
    std::vector<float> other = { 0.9f, 0.05f, 0.7f, 0.3f, 0.4f, 0.75f };
    mixed.resize (static_cast<size_t> (count));
    other.resize (static_cast<size_t> (count));
    return { all (0.5f), all (0.0f), all (1.0f), mixed, other, all (0.25f), all (0.75f) };
}

std::vector<ModelCase> netlistCases()
{
    std::vector<ModelCase> cases;
    cases.push_back ({ "JTM45", coefficientsOf<MarshallJTM45Tonestack>,
                       [] (const std::vector<float>& k) { return marshallNetlist (k, 270e-12, 56000.01); },
                       knobSweep (3), 1e-10 });
    cases.push_back ({ "SL100", coefficientsOf<MarshallSL100Tonestack>,
                       [] (const std::vector<float>& k) { return marshallNetlist (k, 500e-12, 33000.0); },
                       knobSweep (3), 1e-10 });
    cases.push_back ({ "Twin", coefficientsOf<FenderTwinTonestack>, twinNetlist, knobSweep (5), 1e-8 });

    // The orange channel's switches: every combination of shunt (4) and bypass (5).
    auto orangeSettings = knobSweep (6);
    // The netlist switches at 0.5, so bypass 0.49 is still off. With bypass off, shunt 0.5 raises
    // the shunt resistor from 22 kΩ to 122 kΩ; with bypass on the shunt switch has no effect.
    for (float shunt : { 0.0f, 0.5f, 1.0f })
        for (float bypass : { 0.0f, 0.49f, 0.5f })
            orangeSettings.push_back ({ 0.3f, 0.6f, 0.7f, 0.4f, shunt, bypass });
    cases.push_back ({ "MesaOrange", coefficientsOf<MesaDualRectifier2ChOrangeTonestack>,
                       [] (const std::vector<float>& k) { return mesaNetlist (k, true); }, orangeSettings, 1e-10 });
    cases.push_back ({ "MesaRed", coefficientsOf<MesaDualRectifier2ChRedTonestack>,
                       [] (const std::vector<float>& k) { return mesaNetlist (k, false); }, knobSweep (5), 1e-10 });
    cases.push_back ({ "RockerverbClean", coefficientsOf<OrangeRockerverbCleanTonestack>, rockerverbCleanNetlist,
                       knobSweep (2), 1e-10 });
    cases.push_back ({ "RockerverbDirty", coefficientsOf<OrangeRockerverbDirtyTonestack>, rockerverbDirtyNetlist,
                       knobSweep (4), 1e-10 });

    auto sloSettings = knobSweep (6);
    // This setting and the next differ in the select knob alone. At 0.0 the netlist takes volume
    // 0.9, which its taper turns into 0.82; at 0.5 it takes 0.2, which becomes 0.04.
    sloSettings.push_back ({ 0.5f, 0.5f, 0.5f, 0.9f, 0.2f, 0.0f });
    sloSettings.push_back ({ 0.5f, 0.5f, 0.5f, 0.9f, 0.2f, 0.5f });
    // The following stage's sections are given to about eight digits.
    cases.push_back ({ "SLO100", coefficientsOf<SoldanoSLO100Tonestack>, slo100Netlist, sloSettings, 2e-7 });
    return cases;
}

// All lie below 22050 Hz, half the sample rate, where the tangent in the digital test would run to
// infinity.
const double probeFrequencies[] = { 10.0, 60.0, 250.0, 1000.0, 3000.0, 9000.0, 20000.0 };

class NamedTonestackNetlistTest : public ::testing::TestWithParam<ModelCase>
{
};

} // namespace

TEST_P (NamedTonestackNetlistTest, AnalogResponseMatchesNodalSolveOfTheNetwork)
{
    const ModelCase& c = GetParam();
    for (const auto& knobs : c.settings)
    {
        const Coefficients model = c.model (knobs);
        const Netlist net = c.netlist (knobs);
        for (double f : probeFrequencies)
        {
            // One point lies on the frequency axis, one is shifted left by 1500. An RC network has
            // its poles on the negative real axis, so neither point, with its non-zero imaginary
            // part, can hit one.
            for (Complex s :
                 { Complex (0.0, 2.0 * std::numbers::pi * f), Complex (-1500.0, 2.0 * std::numbers::pi * f) })
            {
                const Complex expected = net.network.transfer (s, net.output);
                const Complex actual = evaluate (model.analogNumerator, s) / evaluate (model.analogDenominator, s);
                EXPECT_LE (std::abs (actual - expected), c.tolerance * std::abs (expected))
                    << c.name << " knobs " << ::testing::PrintToString (knobs) << " s " << s;
            }
        }
    }
}

TEST_P (NamedTonestackNetlistTest, DigitalResponseIsTheBilinearImageOfTheAnalogOne)
{
    const ModelCase& c = GetParam();
    const Coefficients model = c.model (c.settings.front());
    const double rate = model.rate;
    EXPECT_EQ (rate, 44100.0);
    for (double f : probeFrequencies)
    {
        const double w = 2.0 * std::numbers::pi * f / rate;
        const Complex zInverse = std::polar (1.0, -w);
        const Complex digital =
            evaluate (model.digitalNumerator, zInverse) / evaluate (model.digitalDenominator, zInverse);
        // The bilinear transform bends the frequency axis, so the analog side is read at the
        // warped frequency. At 20 kHz that is about 6.0e5 rad/s, where 2πf would be about 1.26e5.
        const Complex s (0.0, 2.0 * rate * std::tan (w / 2.0));
        const Complex analog = evaluate (model.analogNumerator, s) / evaluate (model.analogDenominator, s);
        EXPECT_LE (std::abs (digital - analog), 1e-7 * std::abs (analog)) << c.name << " at " << f << " Hz";
    }
    EXPECT_EQ (model.analogNumerator[0], 0.0) << "no direct current through the stack";
    EXPECT_DOUBLE_EQ (model.digitalDenominator[0], 1.0);
}

// GoogleTest needs these names to be unique and made of letters, digits or underscores, which
// limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P (Models, NamedTonestackNetlistTest, ::testing::ValuesIn (netlistCases()),
                          [] (const auto& info) { return info.param.name; });
