/*
 * Builds a fixed table of network shapes and estimates what each costs to run. Each entry is made
 * by a helper that chains two layer arrays, and its impulse response sizes can be turned into
 * options for the document writer. The table is built on first use and then shared by reference,
 * so its entries keep their addresses until the program exits.
 */
#include "support/TraceArchitectures.h"

namespace corvane::test
{
namespace
{
// Two layer arrays as the trainer builds them: `channels` into a `head`-channel head, then `head`
// channels into one, the same kernel in both.
TraceArchitecture twoArrays (std::string name, int64_t channels, int64_t head, int64_t kernel,
                             std::vector<int64_t> first, std::vector<int64_t> second, int64_t pre = 0, int64_t post = 0)
{
    // The arrays must fit together: the second takes the first's channel count as its input size,
    // and its own channel count equals the first's head size. Only the second has a head bias.
    return { std::move (name),
             { TraceStage { 1, 1, head, channels, kernel, std::move (first), false },
               TraceStage { channels, 1, 1, head, kernel, std::move (second), true } },
             pre,
             post };
}
} // namespace

double TraceArchitecture::multiplyAddsPerSample() const
{
    double total = 0.0;
    for (const TraceStage& s : stages)
    {
        const double c = double (s.channels);
        const double perLayer = c * c * double (s.kernelSize) + c * double (s.conditionSize) + c * c;
        // Biases and impulse responses are not counted. For the 4/2 network, the first array costs
        // 4 + 68 * 10 + 8 = 692 and the second 8 + 18 * 10 + 2 = 190, together 882.
        total += c * double (s.inputSize) + perLayer * double (s.dilations.size()) + double (s.headSize) * c;
    }
    return total;
}

TraceDocumentOptions TraceArchitecture::documentOptions() const
{
    TraceDocumentOptions options;
    options.preIrSize = preIrSize;
    options.postIrSize = postIrSize;
    return options;
}

const std::vector<TraceArchitecture>& traceArchitectures()
{
    static const std::vector<TraceArchitecture> architectures = []
    {
        const std::vector<int64_t> d7 { 1, 2, 4, 8, 16, 32, 64 };
        const std::vector<int64_t> d10 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
        const std::vector<int64_t> d11 { 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024 };
        // Together with d7 this gives 20 layers whose dilations sum to 127 + 1919 = 2046, the same
        // layer count and sum as d10 used twice.
        const std::vector<int64_t> d13 { 128, 256, 512, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 };
        return std::vector<TraceArchitecture> {
            twoArrays ("Feather", 8, 4, 3, d7, d13),
            twoArrays ("Light", 12, 6, 3, d7, d13),
            twoArrays ("Standard", 16, 8, 3, d10, d10),
            twoArrays ("Standard with IR", 16, 8, 3, d10, d10, 0, 128),
            twoArrays ("Standard with Long IR", 16, 8, 3, d10, d10, 0, 1024),
            twoArrays ("Long", 16, 8, 3, d11, d11),
            twoArrays ("Heavy", 24, 12, 3, d10, d10),
            twoArrays ("Long and Heavy", 24, 12, 3, d11, d11),
            twoArrays ("Deep", 16, 8, 6, d10, d10),
            twoArrays ("Standard with Pre IR", 16, 8, 3, d10, d10, 128, 0),
            twoArrays ("Standard with Pre and Post IR", 16, 8, 3, d10, d10, 128, 128),
            twoArrays ("4/2", 4, 2, 3, d10, d10),
            twoArrays ("18/9", 18, 9, 3, d10, d10),
            twoArrays ("32/16", 32, 16, 3, d10, d10),
        };
    }();
    return architectures;
}
} // namespace corvane::test
