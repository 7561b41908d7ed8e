// The MIDI settings view on a processor built directly, with 200 global and 200 preset bindings
// (parameters on CC and PC numbers, and actions): a rebuild of the three tables' rows and cells, and
// a switch to the other tab and back, in milliseconds.

#include "framework/program/MidiLearnHandler.h"
#include "gui/views/MidiSettingsComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/MidiBindingSetup.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int bindingCount = 200;

CorvaneProfilerAudioProcessor& boundProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    static const bool bound = []
    {
        Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
        auto& handler = *processor.getMidiLearnHandler();
        for (int i = 0; i < bindingCount; ++i)
            for (const bool global : { false, true })
            {
                const int target = i % 10 == 0 ? Norvex::MidiBinding::presetUserSelected : i;
                corvane::test::addBinding (handler, global, i % 2 == 1, i % 128, target);
            }
        return true;
    }();
    (void) bound;
    return processor;
}

void midiTablesRefresh (benchmark::State& state)
{
    MidiSettingsComponent view (boundProcessor());
    view.setVisible (true);
    for (auto _ : state)
    {
        view.refreshTables();
        benchmark::DoNotOptimize (view.globalTable.getNumRows());
    }
}
BENCHMARK (midiTablesRefresh)->Unit (benchmark::kMillisecond);

void midiTabSwitch (benchmark::State& state)
{
    MidiSettingsComponent view (boundProcessor());
    view.setVisible (true);
    for (auto _ : state)
    {
        view.showTab (1);
        view.showTab (0);
        benchmark::DoNotOptimize (view.presetTable.isVisible());
    }
}
BENCHMARK (midiTabSwitch)->Unit (benchmark::kMillisecond);
} // namespace
