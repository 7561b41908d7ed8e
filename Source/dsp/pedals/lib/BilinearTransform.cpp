/*
 * Selects one of the framework's compile-time transforms by an order known only at run time, and
 * also offers order 6 without the selection.
 */
#include "dsp/pedals/lib/BilinearTransform.h"

#include <cassert>

namespace NorvexLib
{
void bilinearTransform (const double* analogDenominator, const double* analogNumerator, double* digitalDenominator,
                        double* digitalNumerator, int order, float sampleRate)
{
    using Transform = void (*) (const double*, const double*, double*, double*, float);
    // The order is the index, so entry n must stay the instantiation for order n: order 2 runs
    // bilinearTransform<2> on three coefficients per array.
    static constexpr Transform transforms[] = { Norvex::bilinearTransform<0>, Norvex::bilinearTransform<1>,
                                                Norvex::bilinearTransform<2>, Norvex::bilinearTransform<3>,
                                                Norvex::bilinearTransform<4>, Norvex::bilinearTransform<5>,
                                                Norvex::bilinearTransform<6> };
    assert (order >= 0 && order <= 6);
    // With asserts compiled out, this test alone keeps an order such as 7 from indexing past the
    // seven entries.
    if (order < 0 || order > 6)
        return;
    transforms[order](analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}

void bilinearTransformOrder6 (const double* analogDenominator, const double* analogNumerator,
                              double* digitalDenominator, double* digitalNumerator, float sampleRate)
{
    Norvex::bilinearTransform<6> (analogDenominator, analogNumerator, digitalDenominator, digitalNumerator, sampleRate);
}
} // namespace NorvexLib
