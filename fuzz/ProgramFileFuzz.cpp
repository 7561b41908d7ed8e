// libFuzzer target: the bytes of a program file from disk (plain or enciphered) must never crash,
// hang or leak on their way through the file codec and the program reader. Bytes that decipher are
// a text that enciphers again into a file deciphering to the same text, and a program that reads
// is written and read back to the same JSON.

#include "RoundTripChecks.h"

#include "framework/core/JSON.h"
#include "framework/program/Program.h"
#include "presets/core/ProgramFileCodec.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
using corvane::fuzz::check;

Norvex::Program makeTemplate()
{
    Norvex::Program program ("Default", 2, "Corvane");
    program.addMetadata ("Comment", Norvex::Variant (""));
    return program;
}

void readProgram (const std::string& text)
{
    Norvex::Variant json;
    if (Norvex::JSON::parse (Norvex::String (text), json).failed())
        return;
    Norvex::Program program (makeTemplate());
    if (program.fromVariant (json, nullptr).failed())
        return;
    Norvex::Variant written;
    program.toVariant (written);
    const Norvex::String text1 = Norvex::JSON::write (written);
    Norvex::Variant back;
    check (Norvex::JSON::parse (text1, back).wasOk());
    Norvex::Program again (makeTemplate());
    check (again.fromVariant (back, nullptr).wasOk());
    Norvex::Variant rewritten;
    again.toVariant (rewritten);
    check (Norvex::JSON::write (rewritten) == text1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    static const ProgramFileCodec plain (false, {});
    static const ProgramFileCodec enciphered (true, "corvane-fuzz-key");

    for (const ProgramFileCodec* codec : { &plain, &enciphered })
    {
        const auto text = codec->decode (bytes);
        if (! text.has_value())
            continue;
        const auto file = codec->encode (*text);
        check (file.has_value());
        check (codec->decode (*file) == text);
        readProgram (*text);
    }
    return 0;
}
