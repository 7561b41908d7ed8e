#pragma once

#include "check/ReferenceConvolution.h"
#include "check/ReferenceWaveNet.h"

// The yardsticks built from check/ReferenceBodies.h for AVX-512 and for AVX2 on x86-64
// (check/ReferenceAvx512.cpp, check/ReferenceAvx2.cpp), each made only where the processor has it. The
// baseline ones are built where the width is chosen (check/ReferenceBaseline.cpp).
#if defined(__x86_64__)
namespace corvane::bench::reference_avx512
{
std::unique_ptr<ReferenceWaveNet> makeWaveNet (const std::vector<corvane::test::TraceStage>& stages,
                                               std::size_t blockLength);
std::unique_ptr<ReferenceConvolution> makeConvolution (const std::vector<corvane::test::TraceStage>& stages,
                                                       std::size_t frames, std::size_t segments);
} // namespace corvane::bench::reference_avx512
namespace corvane::bench::reference_avx2
{
std::unique_ptr<ReferenceWaveNet> makeWaveNet (const std::vector<corvane::test::TraceStage>& stages,
                                               std::size_t blockLength);
std::unique_ptr<ReferenceConvolution> makeConvolution (const std::vector<corvane::test::TraceStage>& stages,
                                                       std::size_t frames, std::size_t segments);
} // namespace corvane::bench::reference_avx2
#endif
