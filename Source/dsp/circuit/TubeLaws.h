#pragma once

#include <functional>

// Static tube characteristics used to generate the curve tables of the preamp
// and power-stage models at start-up (not used on the audio path).

namespace Norvex::TubeLaws
{

// Koren-style tube constants: amplification factor, exponent, current divisor,
// knee sharpness and the plate-voltage knee constant.
struct KorenConstants
{
    double mu;
    double ex;
    double kg1;
    double kp;
    double kvb;
};

inline constexpr KorenConstants triode12AX7 { 100.0, 1.4, 1060.0, 600.0, 300.0 };

// Plate current (A) of a triode for grid-to-cathode and plate-to-cathode volts.
double triodePlateCurrent (const KorenConstants& k, double vgk, double vpk);

// Plate current (A) of a pentode or beam tetrode with its screen at vg2.
double pentodePlateCurrent (const KorenConstants& k, double vg1, double vp, double vg2);

// Root of an increasing function on [lo, hi] (f(lo) <= 0 <= f(hi)), to the last bit.
double solveIncreasing (const std::function<double (double)>& f, double lo, double hi);

// Plate current on the load line vp = supply - load * ip, given the current law
// ip = law(vp) that rises with vp.
double loadLineCurrent (const std::function<double (double)>& law, double supply, double load);

} // namespace Norvex::TubeLaws
