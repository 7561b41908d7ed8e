// JSON reading and writing of a program-sized document: 200 parameters with names and values,
// attributes and metadata, as a stored preset or the host's saved state holds them.

#include "framework/core/JSON.h"

#include <benchmark/benchmark.h>

namespace
{

Norvex::Variant makeProgramDocument()
{
    using Norvex::String;
    using Norvex::Variant;

    Variant parameters = Variant::makeArray();
    for (int i = 0; i < 200; ++i)
    {
        Variant parameter = Variant::makeObject();
        parameter.setProperty (String ("Name"), Variant (String ("Parameter ") + Norvex::formatInteger (i, "%i")));
        parameter.setProperty (String ("Value"), Variant (static_cast<double> (i % 97) / 97.0));
        parameters.getElements()->add (parameter);
    }

    Variant attributes = Variant::makeObject();
    attributes.setProperty (String ("Author"), Variant ("Studio \"B\" user"));
    attributes.setProperty (String ("Tags"), Variant ("crunch, lead, \xC3\xA9t\xC3\xA9"));

    Variant metadata = Variant::makeObject();
    metadata.setProperty (String ("Cabinet A"), Variant ("C:\\Impulses\\4x12 V30.wav"));
    metadata.setProperty (String ("Tempo"), Variant (120.0));
    metadata.setProperty (String ("Favourite"), Variant (true));

    Variant program = Variant::makeObject();
    program.setProperty (String ("Model"), Variant ("Corvane Profiler"));
    program.setProperty (String ("Name"), Variant ("Crunch Lead"));
    program.setProperty (String ("Bank"), Variant ("User Presets 1"));
    program.setProperty (String ("Version"), Variant (3));
    program.setProperty (String ("Flags"), Variant (0));
    program.setProperty (String ("Attributes"), attributes);
    program.setProperty (String ("Parameters"), parameters);
    program.setProperty (String ("Metadata"), metadata);
    return program;
}

void JsonWriteProgram (benchmark::State& state)
{
    const Norvex::Variant program = makeProgramDocument();
    int64_t bytes = 0;
    for (auto _ : state)
    {
        Norvex::String text = Norvex::JSON::write (program);
        bytes += static_cast<int64_t> (text.getSizeInBytes());
        benchmark::DoNotOptimize (text);
    }
    state.SetBytesProcessed (bytes);
}
BENCHMARK (JsonWriteProgram);

void JsonParseProgram (benchmark::State& state)
{
    const Norvex::String text = Norvex::JSON::write (makeProgramDocument());
    for (auto _ : state)
    {
        Norvex::Variant program;
        Norvex::Result result = Norvex::JSON::parse (text, program);
        benchmark::DoNotOptimize (result);
        benchmark::DoNotOptimize (program);
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (text.getSizeInBytes()));
}
BENCHMARK (JsonParseProgram);

} // namespace
