// Registration of a traces folder holding 100 enciphered traces of the standard network (about 400 KB
// each): the whole read, decipher, parse and fill of every file, until the manager is registered.

#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"

#include "common/TraceVocabulary.h"
#include "framework/core/Base64.h"
#include "framework/core/JSON.h"
#include "presets/core/ProgramFileCodec.h"
#include "services/traces/NeuralTraceManager.h"

#include <juce_events/juce_events.h>

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const std::string benchKey = "bench-trace-key6";

void TraceRegistration100StandardTraces (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const corvane::test::TempHome home;
    const juce::File traces = juce::File (juce::String (home.path().string())).getChildFile ("Traces");
    Norvex::ApplicationDescriptor application (true);

    // One file's bytes for every trace, with its own name inside.
    const std::string model = corvane::test::writeTraceDocument (corvane::test::standardTraceStages()).dump();
    int64_t fileBytes = 0;
    {
        NeuralTraceManager writer (&application, traces, benchKey);
        Norvex::Program trace (writer.defaultTraceProgram);
        trace.setMetadata (Norvex::String ("TraceData"),
                           Norvex::Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
        trace.setMetadata (Norvex::String ("UserId"), Norvex::Variant (Norvex::String ("u1")));
        trace.setMetadata (Norvex::String ("TraceType"), Norvex::Variant (Norvex::String ("Amp")));
        const ProgramFileCodec codec (true, benchKey);
        for (int i = 0; i < 100; ++i)
        {
            trace.setName (Norvex::String (("Trace " + std::to_string (i)).c_str()));
            Norvex::Variant object;
            writer.makeFullTraceProgram (trace).toVariant (object);
            const Norvex::String text = Norvex::JSON::write (object);
            const auto bytes = codec.encode (text.toStringView());
            const juce::File file =
                traces.getChildFile ("Bank").getChildFile ("Trace " + juce::String (i) + ".tolvaristrc");
            file.getParentDirectory().createDirectory();
            file.replaceWithData (bytes->data(), bytes->size());
            fileBytes = static_cast<int64_t> (bytes->size());
        }
    }

    for (auto _ : state)
    {
        NeuralTraceManager manager (&application, traces, benchKey);
        manager.setSessionAccountSource ([] { return NeuralTraceManager::SessionAccount { "u1", "" }; });
        manager.registerTraces();
        if (manager.getBanks().getNumBanks() != 2 || manager.getBanks().getBank (1).getNumPrograms() != 100)
            state.SkipWithError ("not every trace was registered");
    }
    state.counters["file_bytes"] = static_cast<double> (fileBytes);
}
} // namespace

BENCHMARK (TraceRegistration100StandardTraces)
    ->Unit (benchmark::kSecond)
    ->Iterations (corvane::bench::runCount (3))
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
