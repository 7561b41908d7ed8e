#include "CorvaneProfilerAudioProcessor.h"

#include "gui/MainViewHost.h"
#include "gui/host/LibraryEditorInterface.h"

// What the processor does to its open window, on the message thread. The window is looked up
// (under JUCE's editor lock) each time, as the host may close it between two posted calls.

void CorvaneProfilerAudioProcessor::toggleTunerView()
{
    auto* window = dynamic_cast<MainViewHost*> (getActiveEditor());
    if (window == nullptr)
        return;
    const int shown = window->getMainView();
    if (shown != MainViewHost::tunerView)
        viewBeforeTuner = shown;
    window->showMainView (shown == MainViewHost::tunerView ? viewBeforeTuner : MainViewHost::tunerView);
}

void CorvaneProfilerAudioProcessor::rememberEditorView()
{
    const auto* window = dynamic_cast<MainViewHost*> (getActiveEditor());
    if (window == nullptr || window->getMainView() == MainViewHost::tunerView)
        return;
    viewBeforeTuner = window->getMainView();
}

void CorvaneProfilerAudioProcessor::runSpecialAction (const Norvex::MidiBinding& binding)
{
    // A preset chosen from MIDI over edits the open window shows waits for the user's word.
    const bool replacesSound = binding.target == Norvex::MidiBinding::presetNext
                               || binding.target == Norvex::MidiBinding::presetPrevious
                               || binding.target == Norvex::MidiBinding::presetUserSelected;
    if (replacesSound && loadedPreset.getLeavingQuestion().isNotEmpty())
    {
        if (auto* window = getActiveLibraryEditor())
        {
            window->askBeforeReplacingSound ([this, binding] { AudioApplication::runSpecialAction (binding); });
            return;
        }
    }
    AudioApplication::runSpecialAction (binding);
    if (binding.target == Norvex::MidiBinding::tunerShowHide)
        toggleTunerView();
}
