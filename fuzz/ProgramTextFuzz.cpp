// Export texts of programs and traces as packs, presets and the exchange service deliver them:
// base64, zlib streams (plain or enciphered) and the program JSON inside. Programs made of the
// bytes also go out as texts and must come back as themselves.
#include "plugin/ProgramExportText.h"

#include "framework/core/JSON.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
const std::string key = "0123456789abcdef";

// A program of up to 15 parameters and two text entries, all taken from the bytes; texts hold
// printable characters, as names and metadata of trace programs do.
Norvex::Program programOf (const uint8_t* data, size_t size)
{
    Norvex::Program program ("Fuzz", size > 0 ? data[0] % 16 : 0, "NeuralTrace");
    for (int i = 0; i < program.getNumParameters(); ++i)
        program.setParameterValue (i, static_cast<float> (data[size_t (i + 1) % size]) / 255.0f);
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += static_cast<char> (0x20 + data[i] % 0x5f);
    program.addMetadata ("TraceData", Norvex::Variant (Norvex::String (text)));
    program.addMetadata ("TraceType", Norvex::Variant (Norvex::String (text.substr (0, text.size() / 2))));
    return program;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The raw bytes as a zlib stream, under a small bound so deep streams stay quick.
    const auto inflated = ProgramExportText::inflateZlib (data, size, 1 << 20);
    if (inflated.status != ProgramExportText::Inflated::complete && ! inflated.bytes.empty())
        __builtin_trap();

    // The bytes as an export text.
    const Norvex::String text (reinterpret_cast<const char*> (data), size);
    const Norvex::Variant program = ProgramExportText::decode (text, key);
    if (! program.isNull() && ! program.isObject())
        __builtin_trap();

    // The round trip: written and read back, the same program JSON.
    if (size > 0)
    {
        const Norvex::Program made = programOf (data, size);
        Norvex::Variant object;
        made.toVariant (object);
        const Norvex::Variant readBack = ProgramExportText::decode (ProgramExportText::encode (made, key), key);
        if (! readBack.isObject()
            || Norvex::JSON::write (readBack).toStdString() != Norvex::JSON::write (object).toStdString())
            __builtin_trap();
    }
    return 0;
}
