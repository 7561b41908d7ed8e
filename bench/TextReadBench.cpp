// Reading a whole file's bytes as text: 10 MB of UTF-8 and 10 MB of Latin-1, with the peak heap
// growth per megabyte read (the text itself included).

#include "HeapPeak.h"

#include "framework/core/MemoryInputStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
// Repeats the line until the input is full size, then reads that same input as text once per
// iteration; filling and copying it happen before the timed loop.
void ReadRemainingText (benchmark::State& state, const char* line)
{
    std::string bytes;
    // Stops at the first whole line reaching 10,485,760 bytes, so no multi-byte character is cut
    // at the end.
    while (bytes.size() < 10 * 1024 * 1024)
        bytes += line;
    Norvex::HeapBlock<unsigned char> block;
    block.allocate (static_cast<int64_t> (bytes.size()));
    std::memcpy (block.getData(), bytes.data(), bytes.size());
    const double megabytes = static_cast<double> (bytes.size()) / (1024.0 * 1024.0);
    double peakPerMegabyte = 0.0;
    for (auto _ : state)
    {
        // Must be built before the stream and text, so that their allocations come after it.
        corvane::bench::HeapPeak peak;
        {
            Norvex::MemoryInputStream stream (block);
            Norvex::String text = stream.readRemainingText();
            benchmark::DoNotOptimize (text);
        }
        // Overwritten each iteration, so the counter shows the last one.
        peakPerMegabyte = static_cast<double> (peak.bytes()) / megabytes;
    }
    state.counters["peak_bytes_per_MB"] = peakPerMegabyte;
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (bytes.size()));
}
BENCHMARK_CAPTURE (ReadRemainingText, utf8_10MB, "{ \"Name\" : \"Caf\xC3\xA9 cr\xC3\xA8me\", \"Gain\" : 0.5 },\n")
    ->Unit (benchmark::kMillisecond);
// A lone E9 or E8 byte here is not valid UTF-8.
BENCHMARK_CAPTURE (ReadRemainingText, latin1_10MB, "{ \"Name\" : \"Caf\xE9 cr\xE8me\", \"Gain\" : 0.5 },\n")
    ->Unit (benchmark::kMillisecond);

} // namespace
