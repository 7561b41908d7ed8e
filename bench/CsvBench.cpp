// CSV reading of long lines: eight rows of 20 KB and of 100 KB, values of ten characters.

#include "framework/core/CSVReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
void CsvLongLines (benchmark::State& state)
{
    const auto lineLength = static_cast<size_t> (state.range (0));
    std::string line;
    // Each value adds 11 bytes, as the accented letter takes two in UTF-8, so 20480 gives 1862
    // values. The literal is split because "abc" would otherwise be read as more hex digits of the
    // escape.
    while (line.size() < lineLength)
        line += "value\xC3\xA9"
                "abc;";
    line += "last\n";
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += line;

    Norvex::HeapBlock<unsigned char> block;
    block.allocate (static_cast<int64_t> (text.size()));
    std::memcpy (block.getData(), text.data(), text.size());
    for (auto _ : state)
    {
        // A fresh reader per pass keeps earlier results out; its construction is timed too.
        Norvex::CSVReader reader;
        Norvex::Result result = reader.parse (block);
        benchmark::DoNotOptimize (result);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.size()));
}
BENCHMARK (CsvLongLines)->Arg (20 * 1024)->Arg (100 * 1024)->Unit (benchmark::kMillisecond);

} // namespace
