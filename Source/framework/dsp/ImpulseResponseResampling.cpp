#include "framework/dsp/ImpulseResponseResampling.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace Norvex
{

bool resampleBuffer (const float* in, int inLength, float* out, int outLength, float inRate, float outRate)
{
    if (out == nullptr || outLength < 1)
        return false;
    std::fill (out, out + outLength, 0.0f);

    const bool ratesValid = std::isfinite (inRate) && std::isfinite (outRate) && inRate > 0.0f && outRate > 0.0f;
    if (in == nullptr || inLength < 1 || ! ratesValid)
        return false;

    if (inRate == outRate)
    {
        std::copy (in, in + std::min (inLength, outLength), out);
        return true;
    }

    const soxr_io_spec_t io = soxr_io_spec (SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec (SOXR_VHQ, 0);
    size_t produced = 0;
    const soxr_error_t error = soxr_oneshot (static_cast<double> (inRate), static_cast<double> (outRate), 1, in,
                                             static_cast<size_t> (inLength), nullptr, out,
                                             static_cast<size_t> (outLength), &produced, &io, &quality, nullptr);
    if (error != nullptr)
    {
        std::fill (out, out + outLength, 0.0f);
        return false;
    }
    // The samples the conversion did not produce stay zero.
    return true;
}

} // namespace Norvex
