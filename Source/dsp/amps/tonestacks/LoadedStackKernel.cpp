/*
 * Turns the resistances and capacitances of a passive tone stack into the three cubics of its
 * transfer function, and supplies the polynomial product with which callers attach a
 * frequency-dependent load. Both functions work only on their arguments and keep no state.
 */
#include "dsp/amps/tonestacks/LoadedStackKernel.h"

namespace Norvex
{

LoadedStackPolynomials computeLoadedStack (const LoadedStackNetwork& n)
{
    const double ct = n.trebleCapacitor;
    const double cb = n.bassCapacitor;
    const double cm = n.middleCapacitor;
    const double s = n.slopeResistor;
    const double tu = n.trebleUpper;
    const double tl = n.trebleLower;
    const double t = tu + tl;
    const double x = n.bottomToMiddle;
    const double ml = n.middleToGround;
    const double y = x + ml;

    // Nothing here divides, so pot legs of zero ohms are valid input. With trebleUpper at 0, a[3]
    // vanishes and g[3] equals b[3]; with bottomToMiddle at 0, all three cubic terms vanish and
    // the order drops.
    LoadedStackPolynomials p {};
    p.a[0] = tl + y;
    p.b[0] = 1.0;
    p.a[1] = ct * tu * (tl + y) + cb * (s * (tl + y) + y * tl) + cm * (s * (tl + y) + ml * (tl + x));
    p.b[1] = ct * (t + y) + cb * (s + y) + cm * (s + ml);
    p.a[2] = ct * cb * tu * (tl * (y + s) + s * y) + ct * cm * tu * ((ml + s) * (x + tl) + ml * s)
             + cb * cm * x * (ml * (s + tl) + s * tl);
    p.b[2] = ct * cb * (t * (y + s) + s * y) + ct * cm * ((ml + s) * (x + t) + ml * s) + cb * cm * x * (ml + s);
    p.a[3] = ct * cb * cm * x * tu * (ml * (s + tl) + s * tl);
    p.b[3] = ct * cb * cm * x * (ml * (s + t) + s * t);
    p.g[0] = 0.0;
    p.g[1] = ct * (tl + y) + cb * y + cm * ml;
    p.g[2] = ct * cb * (s * (y + tl) + t * y) + ct * cm * (ml * (x + s + t) + s * (x + tl)) + cb * cm * ml * x;
    p.g[3] = ct * cb * cm * x * (ml * (s + t) + s * tl);
    return p;
}

void multiplyPolynomials (const double* p, int pDegree, const double* q, int qDegree, double* out)
{
    // The output is cleared before the inputs are read, so out must not overlap p or q. Degrees 3
    // and 1 fill out[0] to out[4].
    for (int k = 0; k <= pDegree + qDegree; ++k)
        out[k] = 0.0;
    for (int i = 0; i <= pDegree; ++i)
        for (int j = 0; j <= qDegree; ++j)
            out[i + j] += p[i] * q[j];
}

} // namespace Norvex
