#pragma once

#include "check/ReferenceConvolution.h"
#include "check/ReferenceWaveNet.h"

// The yardsticks built for each vector width from check/ReferenceBodies.h: the baseline instruction
// set, and AVX-512 on x86-64 (made only where the processor has it).
namespace corvane::bench::reference_baseline
{
std::unique_ptr<ReferenceWaveNet> makeWaveNet (const std::vector<corvane::test::TraceStage>& stages,
                                               std::size_t blockLength);
std::unique_ptr<ReferenceConvolution> makeConvolution (const std::vector<corvane::test::TraceStage>& stages,
                                                       std::size_t frames, std::size_t segments);
} // namespace corvane::bench::reference_baseline

#if defined(__x86_64__)
namespace corvane::bench::reference_avx512
{
std::unique_ptr<ReferenceWaveNet> makeWaveNet (const std::vector<corvane::test::TraceStage>& stages,
                                               std::size_t blockLength);
std::unique_ptr<ReferenceConvolution> makeConvolution (const std::vector<corvane::test::TraceStage>& stages,
                                                       std::size_t frames, std::size_t segments);
} // namespace corvane::bench::reference_avx512
#endif
