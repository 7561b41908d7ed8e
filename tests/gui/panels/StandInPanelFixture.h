#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/StandInEditorHost.h"
#include "gui/panels/PedalPanelFrame.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvane::test
{
// Counts what reaches the host from the processor's parameters: value changes and gestures.
struct HostTraffic : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };
    std::vector<Change> changes;
    int gestureBegins = 0;
    int gestureEnds = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    void clear()
    {
        changes.clear();
        gestureBegins = 0;
        gestureEnds = 0;
    }
};

// A processor (the plug-in's, or a test's own kind of it), and a real window on the desktop that
// shows one panel at a time at its top left; mouse events reach the panel through the window's peer.
template <typename ProcessorType>
class PanelFixtureOn : public ::testing::Test
{
protected:
    ProcessorType processor;
    HostTraffic traffic;
    std::unique_ptr<PeerMouseWindow> window;
    std::unique_ptr<Norvex::juce_ext::AudioApplicationEditor> panel;

    void SetUp() override
    {
        static_cast<juce::AudioProcessor&> (processor).addListener (&traffic);
        window = std::make_unique<PeerMouseWindow> (juce::Rectangle<int> (40, 40, 700, 600));
    }

    void TearDown() override
    {
        if (panel != nullptr)
            window->removeChildComponent (panel.get());
        panel.reset();
        window.reset();
        static_cast<juce::AudioProcessor&> (processor).removeListener (&traffic);
    }

    // Shows a new panel of that type in the window, in place of the one before.
    template <typename Panel>
    Panel& show()
    {
        if (panel != nullptr)
            window->removeChildComponent (panel.get());
        panel.reset();
        auto created = std::make_unique<Panel> (processor, "panel");
        auto& result = *created;
        panel = std::move (created);
        window->addAndMakeVisible (*panel);
        panel->setTopLeftPosition (0, 0);
        PeerMouseWindow::pump (10);
        return result;
    }

    juce::AudioProcessorParameter& parameter (int index) { return *processor.getParameters()[index]; }
    float value (int index) { return parameter (index).getValue(); }
    // Sets a parameter as the host does, then lets the panel see it on a tick.
    void hostWrite (int index, float normalised)
    {
        parameter (index).setValueNotifyingHost (normalised);
        tick();
    }
    void tick() { panel->timerCallback(); }
    int undoActions() { return processor.getUndoHandler().getNumActions(); }

    // The centre of a child as it shows in the window.
    juce::Point<float> centreOf (juce::Component& child)
    {
        return window->getLocalPoint (child.getParentComponent(), child.getBoundsInParent().getCentre()).toFloat();
    }

    // A vertical drag of the child from its centre, up by `up` window pixels, in one press.
    void dragUp (juce::Component& child, float up)
    {
        const auto from = centreOf (child);
        window->time += 1000;
        window->press (from, juce::ModifierKeys::leftButtonModifier);
        window->move (from.translated (0.0f, -up * 0.5f), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        window->move (from.translated (0.0f, -up), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        window->release (from.translated (0.0f, -up));
    }
    void click (juce::Component& child) { window->separateClick (centreOf (child)); }

    // One bound control: it learns its index with the standard template, a click (switch) or a drag
    // (knob) moves the index in one gesture and one undo step, and a host write shows at the next
    // tick without anything sent back. The control must be showing.
    void checkBinding (juce::Component& control, int index)
    {
        SCOPED_TRACE (index);
        auto* learning = dynamic_cast<MidiConfigurableControl*> (&control);
        ASSERT_NE (learning, nullptr);
        EXPECT_EQ (learning->getMidiLearnTarget().target, index);
        EXPECT_EQ (learning->getMidiLearnTarget().min, 0.0f);
        EXPECT_EQ (learning->getMidiLearnTarget().max, 1.0f);
        EXPECT_FALSE (learning->getMidiLearnTarget().tap);
        EXPECT_EQ (learning->getMidiLearnListener(), static_cast<MidiLearnListener*> (&processor));

        auto* button = dynamic_cast<juce::Button*> (&control);
        hostWrite (index, button != nullptr ? 0.0f : 0.2f);
        traffic.clear();
        const int undo = undoActions();
        if (button != nullptr)
            click (control);
        else
            dragUp (control, 12.0f);
        EXPECT_GT (value (index), 0.2f);
        EXPECT_EQ (traffic.gestureBegins, 1);
        EXPECT_EQ (traffic.gestureEnds, 1);
        EXPECT_EQ (undoActions(), undo + 1);
        for (const auto& change : traffic.changes)
            EXPECT_EQ (change.index, index);

        parameter (index).setValueNotifyingHost (button != nullptr ? 0.0f : 0.6f);
        traffic.clear();
        tick();
        EXPECT_TRUE (traffic.changes.empty());
        if (button != nullptr)
        {
            EXPECT_FALSE (button->getToggleState());
        }
        else
        {
            EXPECT_FLOAT_EQ ((float) dynamic_cast<juce::Slider&> (control).getValue(), 0.6f);
        }
    }
};
// A panel alone, over the stand-in host: what the panel does with the host adapter's parameters,
// program keys and session, without the processor behind them.
using StandInPanelFixture = PanelFixtureOn<StandInEditorHost>;

// The readout's text with its knob (or fader) at that position.
inline juce::String readoutAt (KnobListeningValueLabel& label, juce::Slider& knob, double position)
{
    knob.setValue (position, juce::dontSendNotification);
    label.refreshText();
    return label.getText();
}

// Types the text into a knob's readout and presses Return.
inline void typeInto (KnobListeningValueLabel& label, const juce::String& text)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    label.textEditorReturnKeyPressed (*editor);
}

// A snapshot of the panel alone.
inline juce::Image snapshotOf (juce::Component& panel)
{
    return panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
}
} // namespace corvane::test
