// The library of the plug-in's editor on its My Traces tab with 50 trace folders of 8 traces each,
// three of them open: a full repaint of the library at the Small, Medium and Large sizes (goal: within
// 8 ms per frame).

#include "common/PluginProperties.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void setText (Norvex::Program& program, const char* key, const char* value)
{
    if (program.hasMetadata (key))
        program.setMetadata (key, Norvex::Variant (value));
    else
        program.addMetadata (key, Norvex::Variant (value));
}

CorvaneProfilerAudioProcessor& libraryProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    static const bool filled = []
    {
        auto& traces = processor.getServices().traceManager;
        // The folders are the bench's own: the instance's registration must not read them again.
        traces.stopRegistration();
        traces.setRegistrationState (NeuralTraceManager::registered);
        for (int folder = 0; folder < 50; ++folder)
        {
            const juce::String name ("Folder " + juce::String (folder));
            Norvex::ProgramBank bank (name.toRawUTF8(), traces.fullProgramTemplate, &PluginProperties::getInstance());
            for (int t = 0; t < 8; ++t)
            {
                Norvex::Program trace (("Trace " + juce::String (t)).toRawUTF8(), traces.fullProgramTemplate);
                setText (trace, "TraceType", t % 2 == 0 ? "Amp" : "Stomp");
                setText (trace, "TraceUserName", "Kim");
                bank.addOrReplaceProgram (trace, false);
            }
            traces.getBanks().addOrReplaceBank (bank, false);
        }
        return true;
    }();
    (void) filled;
    return processor;
}

// Argument: the size menu's item (1 Small, 2 Medium, 3 Large).
void LibraryTracesTabRepaint (benchmark::State& state)
{
    auto& processor = libraryProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto& editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window);
    editor.applySizeMenuChoice (static_cast<int> (state.range (0)));
    editor.showLibraryTabs();
    editor.libraryTabs.setCurrentTabIndex (1);
    auto* tree = editor.libraryTabs.tracesManager.getTreeView();
    for (int folder = 0; folder < 3; ++folder)
        if (auto* item = tree->getRootItem()->getSubItem (folder))
            item->setOpen (true);
    auto& library = editor.libraryTabs;
    juce::Image image (juce::Image::ARGB, library.getWidth(), library.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        library.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
    state.counters["folders"] = tree->getRootItem()->getNumSubItems();
    state.SetLabel (juce::String (library.getWidth()).toStdString() + " x "
                    + juce::String (library.getHeight()).toStdString());
}
BENCHMARK (LibraryTracesTabRepaint)->DenseRange (1, 3)->ArgName ("size")->Unit (benchmark::kMillisecond);
} // namespace
