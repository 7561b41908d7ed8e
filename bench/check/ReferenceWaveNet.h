#pragma once

#include "framework/dsp/InstructionSet.h"
#include "support/TraceDocumentWriter.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace corvane::bench
{
// A WaveNet of the trace networks' shape written the plain way, in the bench itself: each layer's dilated
// convolution, condition mix, tanh and 1x1 mix as loops over frames and channels, over history buffers as
// long as the layer's reach. It is the yardstick the player's inference is timed against: the same
// multiply-adds over buffers of the same size, so what the machine does to one (a busy core, a shared
// cache) it does to the other, and their ratio follows the code. Its output is not the player's (its
// weights are its own); only its work is.
//
// Its loops are built for the widths the player's kernels are: 512 bits (AVX-512), 256 bits (AVX2) and
// the baseline instruction set. Both sides run code of one width, which a core clocks alike however
// much turbo it has to spare (check/ReferenceBodies.h holds the loops, built once per width).
class ReferenceWaveNet
{
public:
    virtual ~ReferenceWaveNet() = default;

    // Built for `width`'s vectors (the baseline where the processor does not run it).
    static std::unique_ptr<ReferenceWaveNet> create (const std::vector<corvane::test::TraceStage>& stages,
                                                     std::size_t blockLength, Norvex::SimdVariant width);

    // One block of samples through every stage; the output replaces the input.
    virtual void process (float* samples) = 0;
};
} // namespace corvane::bench
