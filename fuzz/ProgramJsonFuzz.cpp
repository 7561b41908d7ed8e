// libFuzzer target: program JSON from outside (preset files, downloaded presets, host state) must
// never crash, hang or leak when it is read onto a template or built into a program alone, and a
// program that was read writes out as program JSON that reads back to the same text.

#include "framework/core/JSON.h"
#include "framework/program/Program.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
Norvex::Program makeTemplate()
{
    Norvex::Program program ("Template", 3, "Amp");
    program.addParameter (0, "Gain", Norvex::ParameterRange (0.0f, 10.0f), Norvex::String(), 0.5f);
    program.addParameter (1, "Bass", Norvex::ParameterRange (-12.0f, 12.0f, 1, 9.0f, 0.0f), Norvex::String(), 0.5f);
    program.addParameter (2, "Meter", Norvex::ParameterRange (0.0f, 1.0f), Norvex::String(), 0.1f);
    program.addParameterFlags (2, Norvex::ParametricComponent::Transient);
    program.addMetadata ("Author", Norvex::Variant ("Someone"));
    return program;
}

Norvex::String writeProgram (const Norvex::Program& program)
{
    Norvex::Variant json;
    program.toVariant (json);
    return Norvex::JSON::write (json);
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Norvex::String text (reinterpret_cast<const char*> (data), size);
    Norvex::Variant json;
    if (! Norvex::JSON::parse (text, json).wasOk())
        return 0;

    Norvex::Program standalone (json);
    (void) writeProgram (standalone);

    Norvex::Program program = makeTemplate();
    if (! program.fromVariant (json, nullptr).wasOk())
        return 0;

    // Written once, the text reads back onto the template and writes out the same again.
    const Norvex::String written = writeProgram (program);
    Norvex::Variant again;
    if (! Norvex::JSON::parse (written, again).wasOk())
        std::abort();
    Norvex::Program reread = makeTemplate();
    if (! reread.fromVariant (again, nullptr).wasOk())
        std::abort();
    const Norvex::String rewritten = writeProgram (reread);
    Norvex::Variant third;
    if (! Norvex::JSON::parse (rewritten, third).wasOk())
        std::abort();
    Norvex::Program last = makeTemplate();
    if (! last.fromVariant (third, nullptr).wasOk() || writeProgram (last).toStdString() != rewritten.toStdString())
        std::abort();
    return 0;
}
