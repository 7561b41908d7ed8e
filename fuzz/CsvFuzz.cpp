// Parses arbitrary bytes as semicolon-separated text and walks every value read.
#include "framework/core/CSVReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::HeapBlock<unsigned char> block;
    block.allocate (static_cast<int64_t> (size));
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size > 0)
        std::memcpy (block.getData(), data, size);
    Norvex::CSVReader reader;
    reader.parse (block);
    int64_t total = 0;
    const auto& rows = reader.getRows();
    for (int r = 0; r < rows.size(); ++r)
        for (int v = 0; v < rows[r].size(); ++v)
            total += rows[r][v].length();
    // The volatile store keeps the compiler from dropping the walk, whose total nothing else uses.
    volatile int64_t sink = total;
    (void) sink;
    return 0;
}
