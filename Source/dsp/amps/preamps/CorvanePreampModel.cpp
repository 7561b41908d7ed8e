/*
 * Copies blocks sample by sample, unchanged or with non-finite values zeroed; each sample is read
 * before its slot is written.
 */
#include "dsp/amps/preamps/CorvanePreampModel.h"

#include <cmath>

namespace Norvex
{

void CorvanePreampModel::processAfterTonestack (const double* in, double* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
}

void CorvanePreampModel::copyFiniteSamples (const double* in, double* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = std::isfinite (in[i]) ? in[i] : 0.0;
}

} // namespace Norvex
