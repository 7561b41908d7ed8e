#pragma once

#include "framework/dsp/InstructionSet.h"
#include "support/TraceDocumentWriter.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace corvane::bench
{
// The forward pass of the trainer's network over a batch of segments, written the plain way in the
// bench: per layer a dilated convolution over whole segments held channel by channel (time the inner
// loop), tanh and the 1x1 mix into the residual. The yardstick of the trainer's step: the same kind of
// work over buffers of the same size (a segment's layer is channels x frames), so the two move
// together on a busy machine. It counts its own multiply-adds.
//
// Its loops are built for the widths the trainer's kernels are: 512 bits (AVX-512), 256 bits (AVX2) and
// the baseline instruction set (check/ReferenceBodies.h holds the loops, built once per width). A core
// with turbo to spare clocks narrower code higher, and a yardstick of another width would read the
// machine's load rather than the step's speed.
class ReferenceConvolution
{
public:
    virtual ~ReferenceConvolution() = default;

    // Built for `width`'s vectors (the baseline where the processor does not run it).
    static std::unique_ptr<ReferenceConvolution> create (const std::vector<corvane::test::TraceStage>& stages,
                                                         std::size_t frames, std::size_t segments,
                                                         Norvex::SimdVariant width);

    // Multiply-adds of one pass over the batch.
    virtual double multiplyAdds() const = 0;

    // One forward pass over the batch.
    virtual void run() = 0;
};
} // namespace corvane::bench
