/*
 * Builds the curve tables and stage constants of the preamp, then sets up its gain control and the
 * special DC blocker of stage D. Data flows one way: getCurves() fits the tables, buildStages()
 * stores pointers to them beside the circuit values, and getStages() keeps the result for all
 * instances. Both levels are function-local statics, so they are built once and the pointers stay
 * valid until the program ends. The constructor asks for the stages, so the fitting is done by the
 * time an object exists.
 */
#include "dsp/amps/preamps/TCrownPreamp.h"

#include "dsp/circuit/PreampCurveDesigns.h"
#include "dsp/circuit/VoltageCurveDesigns.h"

#include <memory>

namespace Norvex
{

namespace
{
using namespace PreampCurveDesigns;
using namespace VoltageCurveDesigns;

// The stage constants hold the addresses of these members, so a Curves object must not be moved or
// destroyed while stages use it.
struct Curves
{
    SplineCurve pA, pB, tC, pD, vD;
};

const Curves& getCurves()
{
    static const Curves curves = []
    {
        const auto& tube = TubeLaws::triode12AX7;
        Curves c;
        // The knots lie 0.1 V apart, so first knot, count and upper limit belong together: -4.9 +
        // 1044 * 0.1 = 99.5. The first anchor is the self-bias point of stage A: 0.00095825 A
        // divided by its 1/Rk of 5.56e-4 gives 1.72347 V, hence a grid at -1.72347 V. The load
        // line uses the same supply and plate resistance as the stage constants, so change them in
        // both places.
        c.pA =
            buildFittedCurve (plateCurrentDesign (-4.9, 1045, -4.899999999999999, 99.49999999999862, 1.626303e-19, 3.0,
                                                  { { -1.7234711808808798, 0.000958249976569748 },
                                                    { -3.0, 0.000508373 },
                                                    { -1.0, 0.00122632 },
                                                    { 0.0, 0.00160402 },
                                                    { 1.0, 0.00194102 },
                                                    { 3.0, 0.00203051 },
                                                    { 10.0, 0.00189843 },
                                                    { 50.0, 0.00104862 } },
                                                  plateCurrentOnLoadLine (tube, 374.996236, 182127.868849, 8.0)));
        // The table's low side meets the negative outside value below it.
        c.pA.below = { 0.0, -1.626303e-19 };
        // Same scheme for stage B: 0.00124853 / 5.56e-4 gives the bias of 2.24555 V in the first
        // anchor.
        c.pB = buildFittedCurve (plateCurrentDesign (-5.1, 1075, -5.099999999999998, 102.29999999999846, -2.168404e-19,
                                                     3.0,
                                                     { { -2.2455525045502975, 0.001248527192530008 },
                                                       { -3.0, 0.000824776 },
                                                       { -1.0, 0.0020047 },
                                                       { 0.0, 0.00264695 },
                                                       { 1.0, 0.00329591 },
                                                       { 3.0, 0.0039547 },
                                                       { 10.0, 0.00373693 },
                                                       { 50.0, 0.00211708 } },
                                                     plateCurrentOnLoadLine (tube, 386.050848, 95430.573245, 8.0)));

        // A gentle inverting stage that flattens above 100 V and turns up at the end of its table.
        c.tC = buildValleyCurve (voltageCurveDesign (-5.1, 3992, -5.099999999999998, 394.0000000000211,
                                                     { 0.0, 391.29669859718797 },
                                                     { 0.03199927196759927, 147.05814693330763 },
                                                     { { -2.0, 386.021 },
                                                       { 0.0, 382.375803967902 },
                                                       { 2.0, 378.709 },
                                                       { 10.0, 363.932 },
                                                       { 50.0, 289.229 },
                                                       { 100.0, 201.922 },
                                                       { 200.0, 170.252 },
                                                       { 393.9, 159.663 } }),
                                 393.9);

        // Above 1 V the current continues on a rising line given as slope and offset: at 1 V it is
        // 0.00020172 + 0.00167156 = 0.00187328 A.
        c.pD = buildFittedCurve (plateCurveCurrentDesign (-4.5, 56, -4.5, 1.0000000000000007,
                                                          { 0.00020172194592296, 0.001671562965608 },
                                                          { { -1.810910615439737, 0.001006866302184503 },
                                                            { -3.0, 0.000595496 },
                                                            { -1.0, 0.00126659 },
                                                            { 0.0, 0.0015908 },
                                                            { 0.99, 0.00187134 } }));
        // Plate volts of stage D, on the same knots as pD. Both curves have an anchor at the bias
        // point of -1.81091 V, so the current of 0.00100687 A and the 214.688 V there describe one
        // state. Move them together.
        c.vD = buildFittedCurve (voltageCurveDesign (-4.5, 56, -4.5, 1.0000000000000007, { 0.0, 338.553435168509 },
                                                     { 0.0, 134.21938562522928 },
                                                     { { -3.0, 290.238 },
                                                       { -2.0, 227.497 },
                                                       { -1.810910615439737, 214.68832922766148 },
                                                       { -1.0, 159.137 },
                                                       { -0.5, 134.21938562522928 } },
                                                     plateVoltageOnLoadLine (tube, 300.0, 100000.0)));
        return c;
    }();
    return curves;
}

// The second and third values of each triode stage derive from the first: four times it and its
// square. Stage A has 2e-4, so 8e-4 and 4e-8 follow, and a change to one needs all three. Stage D
// passes 0 for Vb and Rb and supplies vD as its output curve instead.
TCrownPreamp::Stages buildStages()
{
    const auto& curves = getCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return TCrownPreamp::Stages {
        .a = atRestPoint ({ 2e-4, 8e-4, 4e-8, 425.1434764194445, 5.56e-4, 1000000.0, 1.0, 374.996236, 182127.868849,
                            1.048673, 48672.566371681416, &curves.pA }),
        .b = atRestPoint ({ 2.1052631578947e-6, 8.4210526315789e-6, 4.432133e-12, 464.19816535883206, 5.56e-4,
                            1000000.0, 1.0, 386.050848, 95430.573245, 1.026164, 38461.53846153846, &curves.pB }),
        .d = atRestPoint ({ 4.5454545454545e-6, 1.81818181818182e-5, 2.066116e-11, 463.67294800374674, 5.56e-4,
                            1000000.0, 1.0, 0.0, 0.0, 1.050422, 3025.2925163365794, &curves.pD, &curves.vD, 80.0 }),
        .c = { &curves.tC, 1.294827, 97292.99652723939 },
    };
}
} // namespace

const TCrownPreamp::Stages& TCrownPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

TCrownPreamp::TCrownPreamp()
    : gainPot (std::make_unique<TCrownFilter2>()),
      eq1 (makePeakingSection (1000.0f, 0.9f, 1.5848932266235352f, 2.818382978439331f)),
      eq2 (makePeakingSection (120.0f, 1.0f, 0.8413951396942139f, 1.0f))
{
    // The wrapper is a temporary, but the settings land in stageD. This gives the stage a valid 80
    // Hz blocker at 44.1 kHz until another rate is set.
    EightyHertzStage { { stageD, getStages().d } }.setSampleRate (44100.0f);
    onReset();
}

void TCrownPreamp::setParameter (int id, float value)
{
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

void TCrownPreamp::EightyHertzStage::setSampleRate (float rate)
{
    const double fs = rate;
    // Runs first so that the blocker coefficient assigned below is the last one written.
    record.setSampleRate (fs, constants);
    // The 80 Hz blocker with the divisor 2 pi 80 as this stage has always rounded it.
    const double c = fs / 502.654825;
    // For any positive rate the result lies between 0 and 1, and it moves closer to 1 as the rate
    // rises. At 44100 Hz, c is about 87.73 and the coefficient about 0.98873.
    record.blockerCoeff = c / (1.0 + c);
}

} // namespace Norvex
