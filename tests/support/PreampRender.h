#pragma once

#include "support/RenderInBlocks.h"

#include <vector>

namespace corvane::test
{
// A preamp model's signal through both its halves, the stage before the tone stack and the one after,
// in blocks of `blockSize` samples (the whole signal in one block where it is 0), as the amplifier core
// runs them. Header-only.
template <typename Model>
std::vector<double> renderThroughBothHalves (Model& model, const std::vector<double>& input, int blockSize = 0)
{
    return renderInBlocks (input, blockSize > 0 ? blockSize : static_cast<int> (input.size()),
                           [&] (const double* in, double* out, int n)
                           {
                               model.process (in, out, n);
                               model.processAfterTonestack (out, out, n);
                           });
}
} // namespace corvane::test
