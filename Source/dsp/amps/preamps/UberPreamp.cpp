/*
 * Supplies the stage constants of the preamp and hands its gain control to a smoothed pot network.
 * The constants are built on first request, shared by all instances, and point into the tables of
 * getUberCurves(), which live until the program ends.
 */
#include "dsp/amps/preamps/UberPreamp.h"

#include "dsp/amps/preamps/UberCurves.h"

#include <memory>

namespace Norvex
{

namespace
{
// In each triode stage the second value is four times the first and the third is its square:
// 2.6e-5 gives 1.04e-4 and 6.76e-10.
UberPreamp::Stages buildStages()
{
    const auto& curves = getUberCurves();
    // Triode stages: G, F, G2, L, 1/Rk, 1/Ck, m, Vb, Rb, g, source resistance, plate curve [, output curve].
    return UberPreamp::Stages {
        .triode1 =
            atRestPoint ({ 1.36986301369863e-5, 5.47945205479452e-5, 1.876525e-10, 461.7133994409456, 5.56e-4,
                           21276.595745, 1.0, 270.912664, 134152.941173, 1.092784, 46391.75257731959, &curves.p1 }),
        .triode2 = atRestPoint ({ 8.7418889689978e-6, 3.49675558759913e-5, 7.642062e-11, 462.77249771688963, 4.17e-4,
                                  2127660.0, 1.0, 286.295085, 75698.676743, 1.140108, 38461.53846153846, &curves.p2 }),
        .triode3 = atRestPoint ({ 2.6e-5, 1.04e-4, 6.76e-10, 459.10581280575093, 6.67e-4, 454545.454545, 2.0005,
                                  295.918083, 85456.140342, 1.141447, 66480.25217576684, &curves.p3 }),
        .static4 = { &curves.t4, 1.039175, 1762.8667576486723 },
        .static5 = { &curves.t5, 1.008959, 895.9341270531329 },
    };
}
} // namespace

const UberPreamp::Stages& UberPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

UberPreamp::UberPreamp() : gainPot (std::make_unique<UberFilter2>())
{
    onReset();
}

void UberPreamp::setParameter (int id, float value)
{
    // Other ids are ignored.
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
