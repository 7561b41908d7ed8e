// The refresh hooks of the window's sidebar and preset details strip when nothing changed: the work
// each does on its every fourth tick (undo and redo states and the highlighted entry; the loaded
// program's names compared with those shown).

#include "common/ProcessorStateKeys.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct SideViewsRig
{
    corvane::test::TempHome home;
    CorvaneProfilerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;

    SideViewsRig()
    {
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
        window.reset (processor.createEditorIfNeeded());
    }

    CorvaneProfilerAudioProcessorEditor& editor()
    {
        return dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window);
    }
};

void SidebarRefresh (benchmark::State& state)
{
    SideViewsRig rig;
    auto& sidebar = rig.editor().sidebar;
    sidebar.refresh();
    for (auto _ : state)
        sidebar.refresh();
    benchmark::DoNotOptimize (sidebar.getSelectedEntry());
}
BENCHMARK (SidebarRefresh)->Unit (benchmark::kMicrosecond);

// Argument: the loaded program's kind (0 a pack preset, 3 a trace from the session).
void PresetInfoRefresh (benchmark::State& state)
{
    SideViewsRig rig;
    rig.processor.profileAmpKind = static_cast<int> (state.range (0));
    auto& panel = rig.editor().presetInfo;
    panel.refresh();
    for (auto _ : state)
        panel.refresh();
    benchmark::DoNotOptimize (panel.shownMarker.length());
}
BENCHMARK (PresetInfoRefresh)->Arg (0)->Arg (3)->ArgName ("kind")->Unit (benchmark::kMicrosecond);
} // namespace
