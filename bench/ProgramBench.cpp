// Programs with many parameters: built from program JSON alone, and read onto a template program
// with the same parameters, with 10^3 to 10^5 parameters.

#include "HeapPeak.h"

#include "framework/program/Program.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Each parameter becomes an object of its own with a single property, in index order. A count of 2
// gives the name "Large" and the list {"Control 0": 0.25}, {"Control 1": 0.25}.
Norvex::Variant makeProgramJson (int count)
{
    Norvex::Variant parameters = Norvex::Variant::makeArray();
    for (int i = 0; i < count; ++i)
    {
        Norvex::Variant element = Norvex::Variant::makeObject();
        element.setProperty (Norvex::String (("Control " + std::to_string (i)).c_str()), Norvex::Variant (0.25));
        parameters.getElements()->add (element);
    }
    Norvex::Variant json = Norvex::Variant::makeObject();
    json.setProperty (Norvex::String ("Name"), Norvex::Variant ("Large"));
    json.setProperty (Norvex::String ("Parameters"), parameters);
    return json;
}

void ProgramFromJson (benchmark::State& state)
{
    // Built once before the loop, so making the JSON is not part of the figure.
    const Norvex::Variant json = makeProgramJson (static_cast<int> (state.range (0)));
    int64_t peak = 0;
    for (auto _ : state)
    {
        // A new meter for each iteration, created before the program so that it sees the whole
        // construction.
        corvane::bench::HeapPeak heap;
        {
            // The inner scope ends the program's life before the meter is read, so destruction is
            // timed along with construction.
            Norvex::Program program (json);
            benchmark::DoNotOptimize (program);
        }
        // Overwritten each time, so the counter reports the last iteration and not a sum.
        peak = heap.bytes();
    }
    state.counters["peak_bytes"] = static_cast<double> (peak);
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (ProgramFromJson)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

void ProgramReadOntoTemplate (benchmark::State& state)
{
    const Norvex::Variant json = makeProgramJson (static_cast<int> (state.range (0)));
    const Norvex::Program templateProgram (json);
    for (auto _ : state)
    {
        // Reading changes the program, so each iteration starts from a new copy of the template.
        // The time therefore covers the copy, the read and the destruction.
        Norvex::Program program (templateProgram);
        Norvex::Result result = program.fromVariant (json, nullptr);
        benchmark::DoNotOptimize (result);
    }
    // Items are parameters, so a steady rate from 1000 to 100000 means the cost grows linearly.
    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (ProgramReadOntoTemplate)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

} // namespace
