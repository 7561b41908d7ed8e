// Draws the plug-in's editor, as a host opens it, into PNG pictures: each main view at each size of
// the size menu, and the Neural Tracer and the library at the size the editor opens at. The
// processor reads the data folders of the environment it runs in, so the pictures show what a user
// with that data installed sees. Runs on the message thread of a display (a virtual one will do).
//
//   corvane_editor_screenshots OUTPUT_FOLDER

#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <iostream>
#include <memory>

namespace
{
using Editor = CorvaneProfilerAudioProcessorEditor;

struct MainView
{
    int index;
    const char* name;
};
constexpr std::array<MainView, 6> mainViews {
    { { 0, "stomps" }, { 1, "amp-and-cab" }, { 2, "eq" }, { 3, "effects" }, { 4, "midi" }, { 5, "tuner" } }
};

struct SizeChoice
{
    int menuItem;
    const char* name;
};
constexpr std::array<SizeChoice, 3> sizes { { { 1, "small" }, { 2, "medium" }, { 3, "large" } } };

// Lets the editor handle its messages and repaint (timers, asynchronous layouts, the pictures it
// loads on first use).
void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
}

bool writePicture (Editor& editor, const juce::File& folder, const juce::String& name)
{
    settle();
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat format;
    if (! stream.openedOk() || ! format.writeImageToStream (picture, stream))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << "wrote " << file.getFullPathName() << " (" << picture.getWidth() << " x " << picture.getHeight()
              << ")\n";
    return true;
}

// The processor reads the user's trace folders on a thread of its own when it is built; the editor
// shows a wait window until that has ended. At most a minute, for a loaded machine.
bool waitForTraces (CorvaneProfilerAudioProcessor& processor)
{
    for (int waited = 0; processor.getServices().traceManager.isRegistrationRunning(); waited += 20)
    {
        if (waited >= 60000)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}

int drawAll (const juce::File& folder)
{
    CorvaneProfilerAudioProcessor processor;
    if (! waitForTraces (processor))
    {
        std::cerr << "the trace folders were still being read after a minute\n";
        return 1;
    }
    std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<Editor*> (window.get());
    if (editor == nullptr)
    {
        std::cerr << "the processor opened no editor\n";
        return 1;
    }
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);

    bool written = true;
    for (const auto& view : mainViews)
    {
        editor->showMainView (view.index);
        written = writePicture (*editor, folder, view.name) && written;
    }
    editor->showNeuralTracer (NeuralTracerComponentCommons::newTracingSession,
                              { NeuralTracerComponent::TraceReference (-1, -1) });
    written = writePicture (*editor, folder, "neural-tracer") && written;
    editor->showLibraryTabs();
    written = writePicture (*editor, folder, "library") && written;

    for (const auto& size : sizes)
    {
        editor->applySizeMenuChoice (size.menuItem);
        for (const auto& view : mainViews)
        {
            editor->showMainView (view.index);
            written = writePicture (*editor, folder, juce::String (view.name) + "-" + size.name) && written;
        }
    }
    window.reset();
    return written ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: corvane_editor_screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "could not make " << folder.getFullPathName() << "\n";
        return 1;
    }
    return drawAll (folder);
}
