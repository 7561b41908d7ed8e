#pragma once

namespace juce
{
class AudioProcessorEditor;
class AudioProcessorParameter;
} // namespace juce

namespace Norvex::juce_ext
{
class AudioApplication;
}

// What the window and its panels ask of the host around them: the open editor, whether the plug-in
// runs as the standalone application, its output channels, a host parameter by index, and the poll
// of the actions MIDI posted, which the window's frames drive once it sees them. Message thread.
class HostWindow
{
public:
    explicit HostWindow (Norvex::juce_ext::AudioApplication& application);

    // Null while no editor is open.
    juce::AudioProcessorEditor* getActiveEditor();
    bool isStandalone() const;
    int getOutputChannelCount() const;
    // Null for an index outside the parameters.
    juce::AudioProcessorParameter* getParameter (int index);
    void setPostedActionsPolledOnFrames (bool polled);
    void pollPostedActionsOnFrame();

private:
    Norvex::juce_ext::AudioApplication& application;
};
