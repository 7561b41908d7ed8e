// Export texts of programs and traces as packs, presets and the exchange service deliver them:
// base64, zlib streams (plain or enciphered) and the program JSON inside.
#include "plugin/ProgramExportText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The raw bytes as a zlib stream, under a small bound so deep streams stay quick.
    const auto inflated = ProgramExportText::inflateZlib (data, size, 1 << 20);
    if (inflated.status != ProgramExportText::Inflated::complete && ! inflated.bytes.empty())
        __builtin_trap();

    // The bytes as an export text.
    const Norvex::String text (reinterpret_cast<const char*> (data), size);
    const Norvex::Variant program = ProgramExportText::decode (text, "0123456789abcdef");
    if (! program.isNull() && ! program.isObject())
        __builtin_trap();
    return 0;
}
