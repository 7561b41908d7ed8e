/*
 * Evaluates tube current formulas and finds where they meet a load line. The load-line solver
 * turns the circuit equation into an increasing function and hands it to the bracketing root
 * finder.
 */
#include "dsp/circuit/TubeLaws.h"

#include <cmath>

namespace Norvex::TubeLaws
{

namespace
{
double softplus (double x)
{
    // The same function in both forms; for large x, exp(x) would overflow, while exp(-x) just
    // fades to 0.
    return x > 30.0 ? x + std::log1p (std::exp (-x)) : std::log1p (std::exp (x));
}
} // namespace

double triodePlateCurrent (const KorenConstants& k, double vgk, double vpk)
{
    if (vpk <= 0.0)
        return 0.0;
    const double e1 = vpk / k.kp * softplus (k.kp * (1.0 / k.mu + vgk / std::sqrt (k.kvb + vpk * vpk)));
    return e1 > 0.0 ? 2.0 * std::pow (e1, k.ex) / k.kg1 : 0.0;
}

double pentodePlateCurrent (const KorenConstants& k, double vg1, double vp, double vg2)
{
    if (vp <= 0.0)
        return 0.0;
    const double e1 = vg2 / k.kp * softplus (k.kp * (1.0 / k.mu + vg1 / vg2));
    return e1 > 0.0 ? 2.0 * std::pow (e1, k.ex) / k.kg1 * std::atan (vp / k.kvb) : 0.0;
}

double solveIncreasing (const std::function<double (double)>& f, double lo, double hi)
{
    double flo = f (lo);
    double fhi = f (hi);
    // Without a sign change inside the interval, the bound nearest the root is returned.
    if (flo >= 0.0)
        return lo;
    if (fhi <= 0.0)
        return hi;

    // Regula falsi with the Illinois weighting, finished by bisection.
    int side = 0;
    for (int iteration = 0; iteration < 200; ++iteration)
    {
        double mid = (lo * fhi - hi * flo) / (fhi - flo);
        // The negated test also catches a NaN estimate; from iteration 60 on, only halving is
        // used.
        if (! (mid > lo && mid < hi) || iteration >= 60)
            mid = lo + 0.5 * (hi - lo);
        if (mid <= lo || mid >= hi)
            break;

        const double fm = f (mid);
        if (fm == 0.0)
            return mid;
        if (fm < 0.0)
        {
            lo = mid;
            flo = fm;
            // The same end moved twice running, so the other end's value is halved to pull the
            // next estimate towards it.
            if (side == -1)
                fhi *= 0.5;
            side = -1;
        }
        else
        {
            hi = mid;
            fhi = fm;
            if (side == 1)
                flo *= 0.5;
            side = 1;
        }
    }
    return std::abs (flo) <= std::abs (fhi) ? lo : hi;
}

// The upper bound is the current at which the plate reaches 0 V: 300 V over 100000 ohms gives 3
// mA.
double loadLineCurrent (const std::function<double (double)>& law, double supply, double load)
{
    // ip - law(supply - load * ip) rises with ip: the tube's current falls as its plate drops.
    return solveIncreasing ([&] (double ip) { return ip - law (supply - load * ip); }, 0.0, supply / load);
}

} // namespace Norvex::TubeLaws
