// The My Traces browser over 2,000 traces in 40 folders: building the rows; one search keystroke
// with the filter panel shown (the filter pass, the table update and the refill of its 9 lists); a
// repaint at the browser's size in the editor's three window widths (981, 1308 and 1635: the
// browser at 817 x 238, 1089 x 318 and 1361 x 397). Goals: a keystroke within 10 ms, a repaint
// within 8 ms, on one core.

#include "../../tests/gui/library/LibraryProcessorStandIn.h"
#include "BrowserBenchSteps.h"
#include "TestApplication.h"
#include "gui/library/NeuralTraceBrowserComponent.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
const char* const traceTypes[] = { "Amp", "Amp + Cab", "Stomp", "Stomp + Amp", "Merged Amp" };

// The home, the trace folders and the browser on them, made for each benchmark.
struct TraceBrowserFixture
{
    TraceBrowserFixture()
    {
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        processor->traceState.filterPanelShown = true;
        const auto& templateProgram = processor->testApplication.templateProgram;
        for (int folder = 0; folder < 40; ++folder)
        {
            const auto folderName = "Folder " + std::to_string (folder);
            Norvex::ProgramBank bank (folderName.c_str(), templateProgram, &corvane::test::testDescriptor());
            for (int t = 0; t < 50; ++t)
            {
                Norvex::Program trace (("Trace " + std::to_string (folder) + "-" + std::to_string (t)).c_str(),
                                       templateProgram);
                const auto text = [&] (const char* prefix, int count)
                { return Norvex::Variant ((prefix + std::to_string ((folder * 50 + t) % count)).c_str()); };
                trace.addMetadata ("TraceType", Norvex::Variant (traceTypes[t % 5]));
                trace.addMetadata ("TraceUserName", text ("User ", 13));
                trace.addMetadata ("TraceAmplifier", text ("Amp ", 9));
                trace.addMetadata ("TraceCabinet", text ("Cab ", 7));
                trace.addMetadata ("TraceMicrophone", text ("Mic ", 5));
                trace.addMetadata ("TraceNotes", text ("notes of trace ", 100));
                trace.setFavourited (t % 10 == 0);
                bank.addOrReplaceProgram (trace, false);
            }
            processor->traceBanks.addOrReplaceBank (bank, false);
        }
        browser = std::make_unique<NeuralTraceBrowserComponent> (*processor, settings);
        browser->setVisible (true);
        browser->buildRows();
    }

    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<NeuralTraceBrowserComponent> browser;
};

void traceBrowserBuildRows (benchmark::State& state)
{
    TraceBrowserFixture fixture;
    corvane::bench::timeBuildRows (state, *fixture.browser);
}
BENCHMARK (traceBrowserBuildRows)->Unit (benchmark::kMillisecond);

void traceBrowserSearchKeystroke (benchmark::State& state)
{
    TraceBrowserFixture fixture;
    corvane::bench::timeSearchKeystroke (state, *fixture.browser);
}
BENCHMARK (traceBrowserSearchKeystroke)->Unit (benchmark::kMillisecond);

void traceBrowserRepaint (benchmark::State& state)
{
    TraceBrowserFixture fixture;
    corvane::bench::timeRepaint (state, *fixture.browser);
}
BENCHMARK (traceBrowserRepaint)
    ->Args ({ 817, 238 })
    ->Args ({ 1089, 318 })
    ->Args ({ 1361, 397 })
    ->Unit (benchmark::kMillisecond);
} // namespace
