// The grid-law constants of every triode stage against their relations to G = 1/Rg: F = 4/Rg,
// G2 = G^2 and L = 1/(G + kg1), each within the digits its literal is written with (F and G with
// up to 15 significant digits, G2 with 7, L in full).
#include "dsp/amps/preamps/Ac30Preamp.h"
#include "dsp/amps/preamps/BassmanPreamp.h"
#include "dsp/amps/preamps/Evh5153Preamp.h"
#include "dsp/amps/preamps/Pv5150Preamp.h"
#include "dsp/amps/preamps/TCrownPreamp.h"
#include "dsp/amps/preamps/UberPreamp.h"
#include "dsp/amps/preamps/Vh4Preamp.h"
#include "dsp/amps/preamps/WizardPreamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

using namespace Norvex;

namespace
{
// Half a unit in the last significant digit of the shortest text that reads back as `value`, that
// is of the literal it was written as: how far the literal may lie from the number it stands for.
double roundingOf (double value)
{
    char buffer[64];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::scientific);
    const std::string text (buffer, written.ptr);
    const auto e = text.find ('e');
    const auto digits = std::count_if (text.begin(), text.begin() + (std::ptrdiff_t) e,
                                       [] (char c) { return std::isdigit ((unsigned char) c) != 0; });
    const int exponent = std::stoi (text.substr (e + 1));
    return 0.5 * std::pow (10.0, exponent - (int) digits + 1);
}

struct TriodeCase
{
    const char* name;
    const TriodeStageConstants& k;
};
} // namespace

TEST (TriodeConstants, GridLawConstantsFollowTheGridResistance)
{
    const TriodeCase cases[] = {
        { "Bassman 1", BassmanPreamp::getStages().triode1 },
        { "Wizard 1", WizardPreamp::getStages().triode1 },
        { "Evh5153 1", Evh5153Preamp::getStages().triode1 },
        { "Evh5153 2", Evh5153Preamp::getStages().triode2 },
        { "Evh5153 4", Evh5153Preamp::getStages().triode4 },
        { "Ac30 A", Ac30Preamp::getStages().a },
        { "Ac30 B", Ac30Preamp::getStages().b },
        { "Uber 1", UberPreamp::getStages().triode1 },
        { "Uber 2", UberPreamp::getStages().triode2 },
        { "Uber 3", UberPreamp::getStages().triode3 },
        { "Pv5150 A", Pv5150Preamp::getStages().a },
        { "Pv5150 B", Pv5150Preamp::getStages().b },
        { "Pv5150 D", Pv5150Preamp::getStages().d },
        { "TCrown A", TCrownPreamp::getStages().a },
        { "TCrown B", TCrownPreamp::getStages().b },
        { "TCrown D", TCrownPreamp::getStages().d },
        { "Vh4 A", Vh4Preamp::getStages().a },
        { "Vh4 B", Vh4Preamp::getStages().b },
        { "Vh4 C", Vh4Preamp::getStages().c },
    };
    // The digits of a literal as written: 7 of G2, 14 of this G, 16 of this L.
    EXPECT_DOUBLE_EQ (roundingOf (1.876525e-10), 0.5e-16);
    EXPECT_DOUBLE_EQ (roundingOf (4.5454545454545e-6), 0.5e-19);
    EXPECT_DOUBLE_EQ (roundingOf (461.7133994409456), 0.5e-13);

    constexpr double ulp = std::numeric_limits<double>::epsilon();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const double G = c.k.G;
        const double dG = roundingOf (G);
        EXPECT_NEAR (c.k.F, 4.0 * G, roundingOf (c.k.F) + 4.0 * dG);
        EXPECT_NEAR (c.k.G2, G * G, roundingOf (c.k.G2) + 2.0 * G * dG);
        const double L = 1.0 / (G + TriodeLaw::kg1);
        EXPECT_NEAR (c.k.L, L, roundingOf (c.k.L) + L * L * dG + 4.0 * ulp * L);
    }
}
