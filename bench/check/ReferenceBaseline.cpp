// The yardsticks at the baseline instruction set, and the choice between the two widths: 512 bits where
// the processor has AVX-512, else the baseline.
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
                                                            std::size_t blockLength)
{
#if defined(__x86_64__)
    // The 512-bit yardsticks need what the product's 512-bit kernels need.
    if (Norvex::SimdDispatch::isSupported (Norvex::SimdVariant::Avx512))
        return reference_avx512::makeWaveNet (stages, blockLength);
#endif
    return reference_baseline::makeWaveNet (stages, blockLength);
}

std::unique_ptr<ReferenceConvolution>
ReferenceConvolution::create (const std::vector<corvane::test::TraceStage>& stages, std::size_t frames,
                              std::size_t segments)
{
#if defined(__x86_64__)
    if (Norvex::SimdDispatch::isSupported (Norvex::SimdVariant::Avx512))
        return reference_avx512::makeConvolution (stages, frames, segments);
#endif
    return reference_baseline::makeConvolution (stages, frames, segments);
}
} // namespace corvane::bench
