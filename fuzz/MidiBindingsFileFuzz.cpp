// libFuzzer target: a global MIDI bindings file from outside (an imported file, a damaged bindings
// file) must never crash, hang or leak. A file the handler accepts is saved as the handler saves its
// global bindings, and that file read back gives the same bindings: written again it is the same text.

#include "RoundTripChecks.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/program/MidiLearnHandler.h"
#include "framework/program/Program.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
using corvane::fuzz::check;

Norvex::Program makeParameters()
{
    Norvex::Program program ("Parameters", 2, "Amp");
    program.addParameter (0, "Gain", Norvex::ParameterRange (0.0f, 10.0f), Norvex::String(), 0.5f);
    program.addParameter (1, "Volume", Norvex::ParameterRange (0.0f, 10.0f), Norvex::String(), 0.5f);
    return program;
}

std::string scratchPath (const char* name)
{
    return std::string ("/tmp/midi-bindings-file-fuzz-") + std::to_string (::getpid()) + "-" + name;
}

Norvex::String globalText (const Norvex::MidiLearnHandler& handler)
{
    Norvex::Variant object = Norvex::Variant::makeObject();
    handler.bindingsToVariant (object, false);
    return Norvex::JSON::write (object);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const Norvex::Program parameters = makeParameters();
    const std::string input = scratchPath ("input.cvmb");
    const Norvex::File saved (Norvex::String (scratchPath ("saved.cvmb").c_str()));
    {
        std::ofstream out (input, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (data), static_cast<std::streamsize> (size));
    }

    Norvex::MidiLearnHandler handler (parameters, saved, "MIDI Bindings");
    if (handler.loadBindingsFromFile (Norvex::File (Norvex::String (input.c_str()))).wasOk())
    {
        check (handler.saveGlobalBindings().wasOk());
        Norvex::MidiLearnHandler readBack (parameters, saved, "MIDI Bindings");
        const auto reloaded = readBack.loadBindingsFromFile (saved);
        const auto first = globalText (handler);
        // A file without any binding reads back as an object without members, which is refused.
        check (reloaded.wasOk() || first.toStdString() == "{  }");
        if (reloaded.wasOk())
            check (globalText (readBack).toStdString() == first.toStdString());
    }
    std::remove (input.c_str());
    std::remove (saved.getFullPathName().toUTF8());
    return 0;
}
