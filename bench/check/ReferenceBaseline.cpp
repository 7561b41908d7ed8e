// The yardsticks at the baseline instruction set, and the choice between the widths: 512 or 256 bits
// where asked for and the processor runs them, else the baseline.
#include "check/ReferenceWidths.h"
#include "framework/dsp/InstructionSet.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace corvane::bench
{
namespace reference_baseline
{
#include "check/ReferenceBodies.h"
} // namespace reference_baseline

std::unique_ptr<ReferenceWaveNet> ReferenceWaveNet::create (const std::vector<corvane::test::TraceStage>& stages,
                                                            std::size_t blockLength, Norvex::SimdVariant width)
{
#if defined(__x86_64__)
    // Each width's yardsticks need what the product's kernels of that width need.
    if (width == Norvex::SimdVariant::Avx512 && Norvex::SimdDispatch::isSupported (width))
        return reference_avx512::makeWaveNet (stages, blockLength);
    if (width == Norvex::SimdVariant::Avx2 && Norvex::SimdDispatch::isSupported (width))
        return reference_avx2::makeWaveNet (stages, blockLength);
#else
    (void) width;
#endif
    return reference_baseline::makeWaveNet (stages, blockLength);
}

std::unique_ptr<ReferenceConvolution>
ReferenceConvolution::create (const std::vector<corvane::test::TraceStage>& stages, std::size_t frames,
                              std::size_t segments, Norvex::SimdVariant width)
{
#if defined(__x86_64__)
    if (width == Norvex::SimdVariant::Avx512 && Norvex::SimdDispatch::isSupported (width))
        return reference_avx512::makeConvolution (stages, frames, segments);
    if (width == Norvex::SimdVariant::Avx2 && Norvex::SimdDispatch::isSupported (width))
        return reference_avx2::makeConvolution (stages, frames, segments);
#else
    (void) width;
#endif
    return reference_baseline::makeConvolution (stages, frames, segments);
}
} // namespace corvane::bench
