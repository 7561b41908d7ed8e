/*
 * Holds the coefficient tables of seven pot-controlled filters to reference formulas that give the
 * same analog transfer function, in ascending powers of s, straight from knob and source
 * resistance. Each formula turns the knob into a pot fraction, the fraction into leg resistances,
 * and those into a denominator and a numerator. expectTableGivesFormula sets a filter to each knob
 * of knobGrid, runs the matching formula and compares every coefficient for exact equality. The
 * tests at the end pair filter with formula and hand over the source resistance that filter was
 * built with, so a pairing is only meaningful when both use the same one.
 */
#include "dsp/amps/preamps/Ac30PreampFilters.h"
#include "dsp/amps/preamps/Pv5150PreampFilters.h"
#include "dsp/amps/preamps/SvtPreampFilters.h"
#include "dsp/amps/preamps/TCrownPreampFilters.h"
#include "dsp/amps/preamps/Vh4PreampFilters.h"
#include "dsp/amps/preamps/WizardPreampFilters.h"
#include "dsp/circuit/KnobTapers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Norvex;

namespace
{

// The pot networks' formulas as each filter wrote them before they became tables: the tables must give
// the same coefficients to the last bit, since the golden renders rest on them.
void svtGainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                 double* analogNumerator)
{
    // Linear pot: the knob is the wiper position, clamped so that neither leg vanishes.
    const double x = knobToPotFraction (KnobTaperLinear, knob);
    // The two legs add up to the whole 1 Mohm pot, so at knob 0.5 Ra = Rb = 500000. Ra is the leg
    // that carries the signal: it multiplies every numerator term below.
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    const double Rs = sourceResistance;
    // The products are formed once and reused, with the triple product taken as (Ra * Rb) * Rs.
    // Floating-point multiplication is not associative, so regrouping these lines can move a last
    // bit and fail the exact comparison.
    const double RaRb = Ra * Rb;
    const double RaRs = Ra * Rs;
    const double RbRs = Rb * Rs;
    const double RaRbRs = RaRb * Rs;

    double* a = analogDenominator;
    double* b = analogNumerator;
    // Ra and Rb share one factor here, as do RaRs and RbRs, and Ra + Rb stays at 1e6. Apart from
    // rounding, a[0] therefore does not move with the knob, and the DC gain b[0] / a[0] follows Ra
    // alone. With Rs = 0, a[0] is 7.777e15 + 2.592e16 = 3.370e16, and Ra = 500000 gives b[0] =
    // 1.296e16, a gain of about 0.385.
    a[0] = 7.77659540648e15 + 25921983824.2 * Ra + 25921983824.2 * Rb + 103687930112.0 * Rs + 259219.81232 * RaRs
           + 259219.81232 * RbRs;
    a[1] = 3.282405117e12 + 30720876.796 * Ra + 34271136.504 * Rb + 63206886.1699 * Rs + 14.087785192 * RaRb
           + 463.867433464 * RaRs + 511.204225626 * RbRs + 0.000140877837832 * RaRbRs;
    a[2] = 317572829.761 + 6708.76233714 * Ra + 8207.31285995 * Rb + 9741.83814043 * Rs + 0.0166810401671 * RaRb
           + 0.144736177193 * RaRs + 0.173592498317 * RbRs + 2.51900492782e-7 * RaRbRs;
    a[3] = 27.8181173757 + 0.331652507033 * Ra + 0.476646971247 * Rb + 0.3181387375 * Rs + 3.639685243e-6 * RaRb
           + 1.25049450009e-5 * RaRs + 1.69526405099e-5 * RbRs + 7.85384085615e-11 * RaRbRs;
    a[4] = 2.78181173757e-8 * Ra + 4.17271760635e-8 * Rb + 2.78181173757e-8 * Rs + 1.79618204182e-10 * RaRb
           + 1.48501299923e-11 * RaRs + 1.60127548077e-10 * RbRs + 6.77710746661e-15 * RaRbRs;
    a[5] = 1.39090586878e-17 * RaRb + 1.39090586878e-17 * RbRs + 7.42506499616e-21 * RaRbRs;
    // The source resistance appears only in the denominator. As each term has the factor Ra, a
    // fraction of exactly 0 would make the whole numerator vanish, which the clamp prevents.
    b[0] = 25921983824.2 * Ra;
    b[1] = 7053052.32204 * Ra + 12.9609919121 * RaRb;
    b[2] = 2115.85213091 * Ra + 0.00352652616102 * RaRb;
    b[3] = 0.31747055727 * Ra + 1.05792606545e-6 * RaRb;
    b[4] = 2.78181173757e-8 * Ra + 1.58735278635e-10 * RaRb;
    b[5] = 1.39090586878e-17 * RaRb;
}

// This network has no source resistance term; the parameter stays so that the function fits the
// Formula pointer type.
void svtMidrange (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                  double* analogNumerator)
{
    const double x = knobToPotFraction (KnobTaperLinear, knob);
    const double Ra = x * 50000.0;
    // The 470 ohms are in series with the upper leg and do not scale with the knob, so Ra + Rc is
    // 50470, not 50000. At knob 0.5, Ra = 25000 and Rc = 25470.
    const double Rc = (1.0 - x) * 50000.0 + 470.0;
    const double RaRc = Ra * Rc;

    double* a = analogDenominator;
    double* b = analogNumerator;
    // Neither a[0] nor b[0] holds a resistance, so the DC gain is the same at every knob:
    // 4.61491e31 / 4.67310e31 = 0.98755. Only the higher powers move, which confines the control
    // to the band above DC.
    a[0] = 4.67310402424e31;
    a[1] = 1.57329511599e31 + 3.87867634012e25 * Ra + 3.17771073648e25 * Rc;
    a[2] = 7.15721835942e28 + 5.97559923727e24 * Ra + 5.9442644044e24 * Rc + 4.76656610472e18 * RaRc;
    a[3] = 7.00792636435e23 + 1.11806359318e19 * Ra + 4.67965326508e21 * Rc + 7.34342972055e17 * RaRc;
    a[4] = 2.91043877194e21 + 2.20302891616e17 * Ra + 2.20302891616e17 * Rc;
    // Unlike in the gain pots, the numerator keeps terms without Ra, so turning the knob down
    // reshapes the response instead of muting it.
    b[0] = 4.61491255866e31;
    b[1] = 1.55714212188e31 + 3.83037742368e25 * Ra + 3.13814053989e25 * Rc;
    b[2] = 7.19543561051e28 + 5.77957765052e24 * Ra + 5.74347550021e24 * Rc + 4.70721080983e18 * RaRc;
    b[3] = 3.71008056823e24 + 4.97967426205e21 * Ra + 4.38022442109e20 * Rc + 7.06183361246e17 * RaRc;
    b[4] = 2.88044126839e21 + 2.11855008374e17 * Ra + 2.11855008374e17 * Rc;
}

void wizardGainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                    double* analogNumerator)
{
    // The logarithmic taper only changes how the knob maps to a fraction. From there on the legs
    // split 1 Mohm as in svtGainPot.
    const double x = knobToPotFraction (KnobTaperLogarithmic, knob);
    const double Ra = x * 1.0e6;
    const double Rb = (1.0 - x) * 1.0e6;
    const double Rs = sourceResistance;
    const double RaRb = Ra * Rb;
    const double RaRs = Ra * Rs;
    const double RbRs = Rb * Rs;
    const double RaRbRs = RaRb * Rs;

    double* a = analogDenominator;
    double* b = analogNumerator;
    // The constant a[0] stays positive while b[0] is zero, so the network blocks DC at every knob
    // and source resistance.
    a[0] = 1171010.80943;
    a[1] = 12367.1627332 + 0.0257869167956 * Ra + 0.0269332486168 * Rb + 0.0257622378074 * Rs;
    a[2] = 0.00247560987519 + 5.95666786623e-6 * Ra + 1.80631982668e-5 * Rb + 5.69603553367e-6 * Rs
           + 2.63298545371e-11 * RaRb + 5.42937741513e-13 * RaRs + 2.57622378074e-11 * RbRs;
    a[3] = 1.13919920381e-12 * Ra + 3.614809079e-12 * Rb + 1.13919920381e-12 * Rs + 6.07660281588e-15 * RaRb
           + 1.19934949652e-16 * RaRs + 5.69603553367e-15 * RbRs + 5.42937741513e-22 * RaRbRs;
    a[4] = 1.13919920381e-21 * RaRb + 1.13919920381e-21 * RbRs + 1.19934949652e-25 * RaRbRs;
    b[0] = 0.0;
    // The numerator starts at s^1, and each of its terms scales with Ra. Those with RaRb grow with
    // Rb too, so they peak at mid-travel of the wiper: Ra = Rb = 500000 gives 2.5e11, the largest
    // product two legs of 1 Mohm can have.
    b[1] = 0.0257622378074 * Ra;
    b[2] = 5.69603553367e-6 * Ra + 2.57622378074e-11 * RaRb;
    b[3] = 1.13919920381e-12 * Ra + 5.69603553367e-15 * RaRb;
    b[4] = 1.13919920381e-21 * RaRb;
}

void ac30GainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                  double* analogNumerator)
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, knob);
    // The pot is 500 kohm here, half of the one in wizardGainPot; Ra and Rc are its two legs.
    const double Ra = x * 500000.0;
    const double Rc = (1.0 - x) * 500000.0;
    const double Rs = sourceResistance;

    analogDenominator[0] = 314229.702320161;
    analogDenominator[1] =
        6056.71314381615 + 0.000172397560513915 * Ra + 0.000185395524368895 * Rc + 0.000147687960090476 * Rs;
    // The products are written out in each term and evaluate left to right, as (constant * Ra) *
    // Rc. Pulling Ra * Rc into a shared variable, as the functions above do, would round
    // differently and could break the bit-exact match.
    analogDenominator[2] = 0.000556934489480754 + 3.759526497932e-6 * Ra + 3.57346075485153e-6 * Rc
                           + 2.84665517759359e-6 * Rs + 3.23012194606865e-14 * Ra * Rc + 1.16135121990166e-14 * Ra * Rs
                           + 1.77225552108571e-14 * Rc * Rs;
    analogDenominator[3] = 2.61759210055954e-13 * Ra + 3.28591348793645e-13 * Rc + 2.61759210055954e-13 * Rs
                           + 8.80192700310889e-16 * Ra * Rc + 4.29049520559049e-16 * Ra * Rs
                           + 3.41598621311231e-16 * Rc * Rs + 1.393621463882e-24 * Ra * Rc * Rs;
    analogDenominator[4] =
        3.14111052067145e-23 * Ra * Rc + 3.14111052067145e-23 * Rc * Rs + 5.14859424670859e-26 * Ra * Rc * Rs;

    analogNumerator[0] = 0.0;
    // The factor on Ra is the one that Rs has in analogDenominator[1], and the same pairing holds
    // for the plain Ra terms of the next two powers.
    analogNumerator[1] = 0.000147687960090476 * Ra;
    analogNumerator[2] = 2.84665517759359e-6 * Ra + 1.77225552108571e-14 * Ra * Rc;
    analogNumerator[3] = 2.61759210055954e-13 * Ra + 3.41598621311231e-16 * Ra * Rc;
    analogNumerator[4] = 3.14111052067145e-23 * Ra * Rc;
}

void pv5150GainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                    double* analogNumerator)
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, knob);
    const double Ra = x * 1e6;
    const double upper = (1.0 - x) * 1e6;
    // The upper leg lies in parallel with a fixed 1 Mohm. A fraction of 0.5 gives upper = 500000
    // and Rc = 500000 * 1e6 / 1.5e6 = 333333.3, so Ra + Rc is not constant here. Both factors of
    // the denominator are positive or zero, so it cannot reach zero.
    const double Rc = upper * 1e6 / (upper + 1e6);
    const double Rs = sourceResistance;

    // Rs is absent from s^0 but enters from s^1 upward: the source loads the network only once the
    // frequency is above DC.
    analogDenominator[0] = 341430380896.065 + 341430.377481761 * Ra + 341430.377481761 * Rc;
    analogDenominator[1] = 4178676614.84311 + 11713.6183059466 * Ra + 12031.5753336658 * Rc + 7511.46837971343 * Rs
                           + 0.000364903730423844 * Ra * Rc + 0.00751146830459875 * Ra * Rs
                           + 0.00751146830459875 * Rc * Rs;
    analogDenominator[2] = 3377868.13366616 + 17.9490671959343 * Ra + 21.8188455425191 * Rc + 14.2623008277885 * Rs
                           + 1.25389303410059e-5 * Ra * Rc + 1.47787144550555e-5 * Ra * Rs
                           + 2.1773769064879e-5 * Rc * Rs + 8.02788206932457e-12 * Ra * Rc * Rs;
    analogDenominator[3] = 224.344911531539 + 0.00785127944575021 * Ra + 0.0107524365737967 * Rc
                           + 0.0071502235308425 * Rs + 1.98818216041964e-8 * Ra * Rc + 8.60626686674985e-9 * Ra * Rs
                           + 2.14125242871288e-8 * Rc * Rs + 1.62347578479046e-14 * Ra * Rc * Rs;
    analogDenominator[4] = 4.48689823063078e-7 * Ra + 6.73034734594618e-7 * Rc + 4.48689823063078e-7 * Rs
                           + 8.80470145698943e-12 * Ra * Rc + 1.40211182981541e-12 * Ra * Rs
                           + 7.59891334941868e-12 * Rc * Rs + 9.55968886845485e-18 * Ra * Rc * Rs;
    analogDenominator[5] =
        4.48689823063078e-16 * Ra * Rc + 4.48689823063078e-16 * Rc * Rs + 1.40211182981541e-21 * Ra * Rc * Rs;

    analogNumerator[0] = 0.0;
    // The numerator has no s^0 term, so DC is blocked whatever the knob. The s^5 term exists on
    // both sides, so the gain levels out at very high frequencies instead of falling to zero.
    analogNumerator[1] = 7511.46837971343 * Ra;
    analogNumerator[2] = 14.0195863507761 * Ra + 7.51146837971343e-6 * Ra * Rc;
    analogNumerator[3] = 0.00646588311479956 * Ra + 1.40195863507761e-8 * Ra * Rc;
    analogNumerator[4] = 5.81468246419838e-10 * Ra + 6.46588311479956e-12 * Ra * Rc;
    analogNumerator[5] = 5.81468246419838e-19 * Ra * Rc;
}

void tcrownGainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                    double* analogNumerator)
{
    const double x = knobToPotFraction (KnobTaperLogarithmic, knob);
    const double Ra = x * 1e6;
    const double Rc = (1.0 - x) * 1e6;
    const double Rs = sourceResistance;

    // Equal factors on Ra and Rc, whose sum is 1e6, keep this coefficient the same across the
    // travel apart from rounding.
    analogDenominator[0] = 3.87852064870218e17 + 746667083144.096 * Ra + 746667083144.096 * Rc + 922963475465.576 * Rs
                           + 339394.127159161 * Ra * Rs + 339394.127159161 * Rc * Rs;
    analogDenominator[1] = 337476350592806.0 + 1459967509.89568 * Ra + 1813243292.2198 * Rc + 1578789567.83086 * Rs
                           + 813.231050112542 * Ra * Rc + 730.185559359112 * Ra * Rs + 1570.86857586127 * Rc * Rs
                           + 0.000369650475643653 * Ra * Rc * Rs;
    analogDenominator[2] = 25312386202.1127 + 777477.10093725 * Ra + 1061158.77964327 * Rc + 735188.059090039 * Rs
                           + 1.63268201105709 * Ra * Rc + 0.526113181799253 * Ra * Rs + 1.90773612499495 * Rc * Rs
                           + 8.08692150439266e-7 * Ra * Rc * Rs;
    analogDenominator[3] = 271.56485313506 + 50.6258730004252 * Ra + 75.9376814049903 * Rc + 50.6254186414466 * Rs
                           + 0.000885067557048348 * Ra * Rc + 0.000130602216461238 * Ra * Rs
                           + 0.000758199556804931 * Rc * Rs + 5.75017934354731e-10 * Ra * Rc * Rs;
    analogDenominator[4] = 5.4312970627012e-7 * Ra + 8.1469455940518e-7 * Rc + 5.4312970627012e-7 * Rs
                           + 5.06270285955203e-8 * Ra * Rc + 1.40247223322805e-12 * Ra * Rs
                           + 5.06256655185847e-8 * Rc * Rs + 1.30602741731733e-13 * Ra * Rc * Rs;
    analogDenominator[5] =
        5.4312970627012e-16 * Ra * Rc + 5.4312970627012e-16 * Rc * Rs + 1.40247223322805e-21 * Ra * Rc * Rs;

    // This numerator does have an s^0 term, so the network passes DC in proportion to Ra. Its s^5
    // term is zero while the denominator's is not, so the response falls towards zero at the
    // highest frequencies.
    analogNumerator[0] = 746667083144.096 * Ra;
    analogNumerator[1] = 1394106162.20877 * Ra + 746.667083144096 * Ra * Rc;
    analogNumerator[2] = 642506.611777462 * Ra + 1.39410616220877 * Ra * Rc;
    analogNumerator[3] = 0.0577797547568265 * Ra + 0.000642506611777462 * Ra * Rc;
    analogNumerator[4] = 5.77797547568265e-11 * Ra * Rc;
    analogNumerator[5] = 0.0;
}

void vh4GainPot (float knob, [[maybe_unused]] double sourceResistance, double* analogDenominator,
                 double* analogNumerator)
{
    // The fraction comes from the filter class itself, not from knobToPotFraction, and scales a
    // 250 kohm pot. Only one leg appears, since the terms for the rest of the pot are not written
    // separately.
    const double Ra = Vh4Filter2::potFraction (knob) * 250000.0;
    const double Rs = sourceResistance;

    analogDenominator[0] = 764815373846.304 + 228507.729093561 * Ra;
    analogDenominator[1] =
        702844878.913622 + 1817.59049219119 * Ra + 1529.63074769261 * Rs + 0.000457015458187123 * Ra * Rs;
    analogDenominator[2] =
        163726.365497917 + 0.868526015589059 * Ra + 0.732652198249882 * Rs + 3.74832678254529e-7 * Ra * Rs;
    analogDenominator[3] =
        1.11886485568287 + 2.85864249059913e-5 * Ra + 5.08574911284264e-6 * Rs + 1.0682124874971e-10 * Ra * Rs;

    // DC is blocked, and the remaining terms are all plain multiples of Ra, so doubling Ra doubles
    // the numerator. The denominator grows as well, so the gain less than doubles.
    analogNumerator[0] = 0.0;
    analogNumerator[1] = 1508.15101658766 * Ra;
    analogNumerator[2] = 0.715035058623592 * Ra;
    analogNumerator[3] = 6.51493533937981e-8 * Ra;
}

using Formula = void (*) (float knob, double sourceResistance, double* denominator, double* numerator);

// Knob positions across the travel, the ends and the pot clamps included.
std::vector<float> knobGrid()
{
    // 0.001 and 0.004 lie below the lower pot clamp of 0.005, and 0.999 lies above the upper one
    // of 0.995, so the clamped stretches are tested away from the ends too.
    std::vector<float> knobs { 0.0f, 0.001f, 0.004f, 0.995f, 0.999f, 1.0f };
    // Steps of 0.005 give 201 knobs. 0, 0.995 and 1 occur twice, which only repeats a comparison.
    for (int step = 0; step <= 200; ++step)
        knobs.push_back (static_cast<float> (step) / 200.0f);
    // These two fall between the steps (1/3 is step 66.7, 0.7071 is step 141.4), so a table that
    // is right only at round settings is caught.
    knobs.push_back (1.0f / 3.0f);
    knobs.push_back (0.7071f);
    return knobs;
}

template <typename Filter>
void expectTableGivesFormula (Filter& filter, Formula formula, double sourceResistance)
{
    // A filter of order n has n + 1 coefficients, s^0 to s^n. The formulas write fixed indices
    // without a bound check, so filterOrder must not be below the highest index the paired formula
    // writes.
    constexpr int size = Filter::filterOrder + 1;
    for (float knob : knobGrid())
    {
        // One filter runs through the whole grid, jumping from 1.0 back to 0.0 after the first six
        // knobs, so a coefficient left over from the previous setting would show up.
        filter.setParameter (0, knob, true);
        // Both arrays start at zero for each knob, so a power the formula does not write is
        // expected to be zero in the filter.
        double denominator[size] = {};
        double numerator[size] = {};
        formula (knob, sourceResistance, denominator, numerator);
        for (int power = 0; power < size; ++power)
        {
            // EXPECT_EQ on doubles allows no tolerance, and a NaN on either side fails. As it does
            // not abort the test, one run lists every knob and power that differs.
            EXPECT_EQ (filter.analogDenominator[power], denominator[power]) << "knob " << knob << ", s^" << power;
            EXPECT_EQ (filter.analogNumerator[power], numerator[power]) << "knob " << knob << ", s^" << power;
        }
    }
}

} // namespace

TEST (PotNetworkTables, SvtNetworksGiveTheirFormulasExactly)
{
    SvtFilter2 gain;
    expectTableGivesFormula (gain, svtGainPot, gain.sourceResistance);
    // The 0.0 is only a filler, as svtMidrange does not read its source resistance.
    SvtFilter3 midrange;
    expectTableGivesFormula (midrange, svtMidrange, 0.0);
}

TEST (PotNetworkTables, WizardNetworkGivesItsFormulaExactlyAtEachSource)
{
    // The source resistance is a constructor argument of this filter, so each value needs its own
    // object. It shifts the denominator but not the numerator: its part of a[1] is about 129 at
    // 5000 ohms and about 1623 at 63000.
    for (double sourceResistance : { 5000.0, 38461.53846153846, 63000.0 })
    {
        WizardFilter2 gain (sourceResistance);
        expectTableGivesFormula (gain, wizardGainPot, sourceResistance);
    }
}

TEST (PotNetworkTables, Ac30Pv5150TCrownAndVh4NetworksGiveTheirFormulasExactly)
{
    // Each formula is given the resistance held by the filter itself, so the comparison stays
    // valid if a default source resistance changes.
    Ac30Filter2 ac30;
    expectTableGivesFormula (ac30, ac30GainPot, ac30.sourceResistance);
    Pv5150Filter2 pv5150;
    expectTableGivesFormula (pv5150, pv5150GainPot, pv5150.sourceResistance);
    TCrownFilter2 tcrown;
    expectTableGivesFormula (tcrown, tcrownGainPot, tcrown.sourceResistance);
    Vh4Filter2 vh4;
    expectTableGivesFormula (vh4, vh4GainPot, vh4.sourceResistance);
}
