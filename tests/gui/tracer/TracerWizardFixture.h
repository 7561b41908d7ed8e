#pragma once

#include "StandInTracerHost.h"

#include "common/PluginProperties.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/tracer/NeuralTracerComponent.h"
#include "support/gui/AlertAnswerer.h"
#include "support/gui/TracerSignalFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test
{
// Runs the message loop for a while (alerts, asynchronous messages, repaints).
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The tracer wizard's state the plug-in keeps while no window is open.
inline bool rememberedTracerOpen (EditorHost& plugin)
{
    return static_cast<bool> (plugin.getEditorState().values[EditorState::tracerViewOpenValue]);
}
inline int rememberedTracerPage (EditorHost& plugin)
{
    return static_cast<int> (plugin.getEditorState().values[EditorState::tracerPageIndexValue]);
}

// Counts the longest time between the calls of a 10 ms message-thread timer.
class MessageThreadWatch : private juce::Timer
{
public:
    MessageThreadWatch() { startTimer (10); }
    ~MessageThreadWatch() override { stopTimer(); }
    double longestGapMs = 0.0;
    int calls = 0;

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        if (last > 0.0)
            longestGapMs = juce::jmax (longestGapMs, now - last);
        last = now;
        ++calls;
    }
    double last = 0.0;
};

// The stand-in plug-in and a wizard host in a window of its own at the host's design size.
class TracerWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setBounds (40, 40, NeuralTracerComponent::designWidth, NeuralTracerComponent::designHeight);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        host = std::make_unique<NeuralTracerComponent> (plugin);
        window.addAndMakeVisible (*host);
        host->setBounds (window.getLocalBounds());
        pumpMessages();
    }

    void TearDown() override
    {
        host.reset();
        window.removeFromDesktop();
        pumpMessages();
    }

    // The host as the editor's timer would drive it: one relayed tick.
    void tick() { host->relayTick (false); }

    StandInTracerHost plugin;
    NeuralTraceTracingManager& tracing = plugin.tracing;
    juce::Component window;
    std::unique_ptr<NeuralTracerComponent> host;
};

} // namespace corvane::test
