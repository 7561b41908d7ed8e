/*
 * Runs two kinds of nonlinear stage in place, a triode with a cathode network and a memoryless
 * curve, each followed by a first-order DC blocker and a gain. The rest point has to be computed
 * before a triode stage is reset, because reset loads it as the starting state. setSampleRate
 * supplies the step and blocker coefficient that process reads. Between blocks the state lives in
 * the record, while the constants are only read.
 */
#include "dsp/circuit/TriodeStage.h"

#include <cmath>

namespace Norvex
{

double dcBlockerCoefficient (double sampleRate, double cornerHz)
{
    // 62.831853 is the 10 Hz divisor as the models have always used it.
    const double divisor = cornerHz == 10.0 ? 62.831853 : 6.283185307179586 * cornerHz;
    const double c = sampleRate / divisor;
    return c / (1.0 + c);
}

namespace
{
// One cathode step; the two forms keep the evaluation order of each case.
inline double cathodeStep (double vk, double ig, double ip, const TriodeStageConstants& k, double dt)
{
    // Explicit Euler: the slope is taken at the old vk and scaled by dt.
    if (k.m == 1.0)
        return ((vk * (-k.invRk) + (ig + ip)) * k.invCk) * dt + vk;
    return ((((ig + ip) * k.m) + vk * (-k.invRk)) * k.invCk) * dt + vk;
}

// A NaN or infinity let through would stay in the cathode voltage and blocker memory and spoil
// later samples.
inline double sanitise (double x)
{
    return std::isfinite (x) ? x : 0.0;
}
} // namespace

void TriodeStageConstants::computeRestPoint()
{
    // residual(Vk) = m * P(-Vk) - Vk / Rk falls as Vk rises; bisect to the last bit.
    auto residual = [this] (double vk)
    {
        const double ip = (*plateCurve) (0.0 - vk);
        return m == 1.0 ? vk * (-invRk) + ip : ip * m + vk * (-invRk);
    };

    double lo = 0.0;
    double hi = 1.0;
    // Doubles hi until the root is bracketed: for a root at 1.5 V, hi goes from 1 to 2 while lo
    // stays 0.
    while (residual (hi) > 0.0 && hi < 1.0e6)
        hi *= 2.0;

    for (int i = 0; i < 2000; ++i)
    {
        const double mid = lo + 0.5 * (hi - lo);
        // No double is left between lo and hi, so the bisection is finished.
        if (mid <= lo || mid >= hi)
            break;
        if (residual (mid) > 0.0)
            lo = mid;
        else
            hi = mid;
    }
    Vk0 = std::abs (residual (lo)) <= std::abs (residual (hi)) ? lo : hi;
    Ip0 = (*plateCurve) (0.0 - Vk0);
    // Uses the same output formula as process, so at rest the blocker sees no difference.
    if (outputCurve != nullptr)
        Vp0 = (*outputCurve) (0.0 - Vk0);
    else
        Vp0 = (Ip0 * (-Rb) + Vb) + Vk0;
}

void StageRecord::setRate (double fs, double cornerHz)
{
    sampleRate = fs;
    dt = 1.0 / fs;
    blockerCoeff = dcBlockerCoefficient (fs, cornerHz);
}

void TriodeStage::setSampleRate (double fs, const TriodeStageConstants& k)
{
    setRate (fs, k.cornerHz);
}

void TriodeStage::reset (const TriodeStageConstants& k)
{
    gridCurrent = 0.0;
    gridVoltage = 0.0;
    cathodeVoltage = k.Vk0;
    plateCurrent = k.Ip0;
    // Starting from 0 instead would send the whole resting plate voltage through the blocker as a
    // thump.
    blockerInPrev = k.Vp0;
    blockerOutPrev = 0.0;
    sourceResistance = k.sourceResistance;
}

void TriodeStage::process (const TriodeStageConstants& k, double* data, int n)
{
    using namespace TriodeLaw;
    if (n < 1)
        return;

    const SplineCurve& plate = *k.plateCurve;
    const SplineCurve* output = k.outputCurve;
    double vk = cathodeVoltage;
    double inPrev = blockerInPrev;
    double outPrev = blockerOutPrev;
    double ig = gridCurrent;
    double ip = plateCurrent;
    double vg = gridVoltage;
    const double a = blockerCoeff;
    const double step = dt;

    for (int i = 0; i < n; ++i)
    {
        const double x = sanitise (data[i]);
        const double u = x - vk;
        if (u <= 0.0)
        {
            ig = 0.0;
            vg = x;
        }
        else if (u < knee)
        {
            // vg solves G * (x - vg) = kg * (vg - vk)^2 in closed form, so no iteration is needed.
            ig = (u * kg) * u;
            vg = ((vk * twoKg + std::sqrt ((u * k.F) * kg + k.G2)) - k.G) * inverseTwoKg;
        }
        else
        {
            // At u = 5 both laws give ig = 0.00538 with the same slope, so the grid current has no
            // jump.
            ig = (u - knee) * kg1 + Ig5;
            vg = (((vk + knee) * kg1 + x * k.G) - Ig5) * k.L;
        }

        ip = plate (vg - vk);
        vk = cathodeStep (vk, ig, ip, k, step);

        // vk has already been advanced here, while ip came from the old vk; swapping the steps
        // changes the sound.
        const double v = output != nullptr ? (*output) (vg - vk) : (ip * (-k.Rb) + k.Vb) + vk;
        const double y = ((v - inPrev) + outPrev) * a;
        // Stored before the gain, which stays outside the recursion.
        outPrev = y;
        inPrev = v;
        data[i] = y * k.g;
    }

    cathodeVoltage = vk;
    blockerInPrev = inPrev;
    blockerOutPrev = outPrev;
    gridCurrent = ig;
    plateCurrent = ip;
    gridVoltage = vg;
}

void TransferStage::setSampleRate (double fs, const TransferStageConstants& k)
{
    setRate (fs, k.cornerHz);
}

void TransferStage::reset (const TransferStageConstants& k)
{
    // The curve's value at zero input is the resting level, so silence after a reset gives exactly
    // 0.
    blockerInPrev = (*k.curve) (0.0);
    blockerOutPrev = 0.0;
    sourceResistance = k.sourceResistance;
}

void TransferStage::process (const TransferStageConstants& k, double* data, int n)
{
    if (n < 1)
        return;

    const SplineCurve& curve = *k.curve;
    double inPrev = blockerInPrev;
    double outPrev = blockerOutPrev;
    const double a = blockerCoeff;

    for (int i = 0; i < n; ++i)
    {
        const double w = curve (sanitise (data[i]));
        const double y = ((w - inPrev) + outPrev) * a;
        outPrev = y;
        inPrev = w;
        data[i] = y * k.g;
    }

    blockerInPrev = inPrev;
    blockerOutPrev = outPrev;
}

} // namespace Norvex
