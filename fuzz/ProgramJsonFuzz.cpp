// libFuzzer target: program JSON from outside (preset files, downloaded presets, host state) must
// never crash, hang or leak when it is read onto a template or built into a program alone. Every
// accepted program stores finite values only and survives its own round trip: written and read
// back, it has the same parameters with the same values (to the six decimals of the text), and
// written again it gives the same text.

#include "RoundTripChecks.h"

#include "framework/core/JSON.h"
#include "framework/program/Program.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
using corvane::fuzz::check;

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

// Same parameter names in the same order, finite values equal to the text's precision.
void checkSameParameters (const Norvex::Program& written, const Norvex::Program& readBack)
{
    check (written.getNumParameters() == readBack.getNumParameters());
    for (int i = 0; i < written.getNumParameters(); ++i)
    {
        const auto& a = written.getParameter (i);
        const auto& b = readBack.getParameter (i);
        check (std::isfinite (a.value) && std::isfinite (a.savedValue) && std::isfinite (b.value));
        check (a.name.equals (b.name));
        if ((a.description.flags & Norvex::ParametricComponent::Transient) == 0)
            check (corvane::fuzz::sameToTextPrecision (a.value, b.value));
    }
}

Norvex::Variant parsedOrAbort (const Norvex::String& text)
{
    Norvex::Variant json;
    check (Norvex::JSON::parse (text, json).wasOk());
    return json;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::Variant json;
    if (! corvane::fuzz::parseInput (data, size, json))
        return 0;

    // Built alone: the program written out builds the same program again.
    const Norvex::Program standalone (json);
    checkSameParameters (standalone, Norvex::Program (parsedOrAbort (writeProgram (standalone))));

    Norvex::Program program = makeTemplate();
    if (! program.fromVariant (json, nullptr).wasOk())
        return 0;

    // Read onto the template: written and read back, the values are the same ...
    const Norvex::String written = writeProgram (program);
    Norvex::Program reread = makeTemplate();
    check (reread.fromVariant (parsedOrAbort (written), nullptr).wasOk());
    checkSameParameters (program, reread);

    // ... and from then on the text does not change.
    const Norvex::String rewritten = writeProgram (reread);
    Norvex::Program last = makeTemplate();
    check (last.fromVariant (parsedOrAbort (rewritten), nullptr).wasOk());
    check (writeProgram (last).toStdString() == rewritten.toStdString());
    return 0;
}
