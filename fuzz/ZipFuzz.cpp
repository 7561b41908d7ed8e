// Opens arbitrary bytes as a zip archive and extracts every entry it lists.
#include "framework/core/MemoryOutputStream.h"
#include "framework/core/ZipFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::ZipFile zip (data, static_cast<int64_t> (size));
    const auto& entries = zip.getEntries();
    for (int i = 0; i < entries.size(); ++i)
    {
        Norvex::HeapBlock<unsigned char> block;
        Norvex::MemoryOutputStream stream (block);
        zip.extractEntry (entries[i]->index, stream);
    }
    return 0;
}
