/*
 * Runs the Veskar triode stages sample by sample and builds the constants they work from. The
 * constants and curve tables are built once and shared, while each preamp keeps its own running
 * state in its stage records. processTriode loads a record, advances it over the block and stores
 * it back, so consecutive blocks join without a jump; resetTriode puts the record back at rest.
 * The gain knob reaches the sound only through the smoothed gain-pot filter.
 */
#include "dsp/amps/preamps/VeskarPreamp.h"

#include "dsp/amps/preamps/VeskarCurves.h"

#include <cmath>
#include <memory>

namespace Norvex
{

namespace
{
// Keeps the address of the plate curve, so the curve must outlive the returned stage; the tables
// passed in here are static.
VeskarPreamp::Triode loadLineTriode (double invRk, double invCk, double Vb, double Rb, double g,
                                     double sourceResistance, const SplineCurve& plate, VeskarGridSolve grid,
                                     VeskarRestValues rest)
{
    VeskarPreamp::Triode t;
    t.k.invRk = invRk;
    t.k.invCk = invCk;
    t.k.Vb = Vb;
    t.k.Rb = Rb;
    t.k.g = g;
    t.k.sourceResistance = sourceResistance;
    t.k.plateCurve = &plate;
    t.k.Vk0 = rest.Vk0;
    t.k.Ip0 = rest.Ip0;
    // The blocker's remembered input starts at the resting plate voltage, so a reset gives no
    // large DC step. For V1 that is 256.364 - 0.00124518 * 63546.8 + 1.24518 = 178.482 V.
    t.k.Vp0 = rest.blockerInPrev0;
    t.grid = grid;
    t.rest = rest;
    return t;
}

VeskarPreamp::Stages buildStages()
{
    // Has to stay a reference: the stages store pointers into these tables, and pointers into a
    // local copy would dangle after the return.
    const auto& c = getVeskarCurves();
    const VeskarGridSolve grid2 { 15846520000000.0, 73971150000.0, 295884600.0, -7961538000.0, 3.379696e-09, 2.6e-05 };

    VeskarPreamp::Stages s;
    s.v1 = loadLineTriode (
        0.001, 45454.545455, 256.36409, 63546.816479, 1.230309, 38461.53846153846, c.p1,
        { 53743560000000.0, 140397300000.0, 561589000.0, -14662000000.0, 1.780662e-09, 1.36986301369863e-05 },
        { 1.2451787970195947, 0.00124517879642921, 5.903808e-13, -4.30978e-08, 178.48212035707863 });
    s.v2 = loadLineTriode (0.000667, 45454.545455, 272.815068, 70249.999998, 1.174825, 38461.53846153846, c.p2, grid2,
                           { 1.592876744167046, 0.00106191782943993, 4.765936e-15, -1.833104e-10, 199.80821705600687 });
    s.v3 = loadLineTriode (0.000303, 100000.0, 222.987808, 154649.475849, 1.187959, 52547.770700636946, c.p3, grid2,
                           { 1.5333861264055504, 0.00046466246253627, 1.087086e-14, -4.18111e-10, 152.66138736303236 });
    s.v6 = loadLineTriode (
        0.000667, 45454.545455, 256.523073, 154277.77778, 1.097345, 48672.566371681416, c.p6,
        { 1641460000000.0, 20445820000.0, 81783300.0, -2562389000.0, 1.222744e-08, 9.40656611766424e-05 },
        { 1.1486587021042645, 0.00076577246581975, 2.24976e-12, -2.391691e-08, 139.530057519655 });

    // V4 reads its output from a plate-voltage curve instead of a load line.
    s.v4 = loadLineTriode (
        0.000667, 45454.545455, 0.0, 0.0, 1.028006, 1680.3681298795307, c.p4,
        { 28591840000000.0, 101062500000.0, 404250000.0, -10694270000.0, 2.473717e-09, 1.9030303030303e-05 },
        { 1.5995639629043092, 0.0010663759752652, 4.343964e-15, -2.282764e-10, 200.70154045865917 });
    // With this pointer set, processTriode never reads Vb and Rb, which is why both are passed as
    // 0 above.
    s.v4.k.outputCurve = &c.v4;

    s.v5 = { &c.t5, 1.031544, 630.8719621088593 };
    return s;
}
} // namespace

const VeskarPreamp::Stages& VeskarPreamp::getStages()
{
    static const Stages stages = buildStages();
    return stages;
}

void VeskarPreamp::processTriode (TriodeStage& stage, const Triode& triode, double* data, int n)
{
    if (n < 1)
        return;

    const TriodeStageConstants& k = triode.k;
    const VeskarGridSolve& q = triode.grid;
    const SplineCurve& plate = *k.plateCurve;
    const SplineCurve* output = k.outputCurve;
    double vk = stage.cathodeVoltage;
    double inPrev = stage.blockerInPrev;
    double outPrev = stage.blockerOutPrev;
    double ig = stage.gridCurrent;
    double ip = stage.plateCurrent;
    double vg = stage.gridVoltage;
    const double a = stage.blockerCoeff;
    const double dt = stage.dt;

    for (int i = 0; i < n; ++i)
    {
        const double x = data[i];
        // At x = vk the two branches meet: 2000 sqrt (A) cancels E and C F is 1, so Vg = Vk and no
        // grid current flows. Above it the grid is held back: with V2's constants an input 1 V
        // over the cathode lifts the grid by only about 0.063 V and draws about 2.4e-5 A.
        if (x >= vk)
        {
            vg = (((2000.0 * std::sqrt ((x - vk) * q.B + q.A)) + vk * q.C) + q.E) * q.F;
            ig = (x - vg) * q.G;
        }
        else
        {
            ig = 0.0;
            vg = x;
        }

        // Uses the cathode voltage of the previous sample, which spares an iterative solve of
        // plate current against cathode voltage.
        ip = plate (vg - vk);
        // One explicit Euler step: the capacitor takes the grid and plate currents less what the
        // cathode resistor drains. It stands still when vk * invRk = ig + ip, as for V1 at rest
        // with 1.24518 * 0.001 = 0.00124518 A.
        vk = ((vk * (-k.invRk) + (ig + ip)) * k.invCk) * dt + vk;

        // Both forms use the cathode voltage just updated, unlike the plate current above, so
        // moving this line before the step would change the sound.
        const double v = output != nullptr ? (*output) (vg - vk) : (ip * (-k.Rb) + k.Vb) + vk;
        const double y = ((v - inPrev) + outPrev) * a;
        // The blocker remembers its output before the gain g; storing the scaled value would put g
        // inside the feedback loop.
        outPrev = y;
        inPrev = v;
        data[i] = y * k.g;
    }

    stage.cathodeVoltage = vk;
    stage.blockerInPrev = inPrev;
    stage.blockerOutPrev = outPrev;
    stage.gridCurrent = ig;
    stage.plateCurrent = ip;
    stage.gridVoltage = vg;
}

void VeskarPreamp::resetTriode (TriodeStage& stage, const Triode& triode)
{
    // Must run first, since the two grid values below are meant to stand after the general reset.
    stage.reset (triode.k);
    // Stored for completeness; the next sample overwrites both.
    stage.gridCurrent = triode.rest.Ig0;
    stage.gridVoltage = triode.rest.Vg0;
}

// The networks take the source resistance from the shared stage constants, so the first
// construction also builds the curve tables.
VeskarPreamp::VeskarPreamp()
    : gainPot (std::make_unique<VeskarFilter2> (getStages().v1.k.sourceResistance)),
      filter3 (getStages().v2.k.sourceResistance), filter4 (getStages().v3.k.sourceResistance),
      filter5 (getStages().v4.k.sourceResistance)
{
    onReset();
}

void VeskarPreamp::setParameter (int id, float value)
{
    // Ids other than the gain are ignored. The value becomes a target for the smoother instead of
    // going straight into the filter.
    if (id == GainParameter)
        gainPot.setTarget (0, value);
}

} // namespace Norvex
