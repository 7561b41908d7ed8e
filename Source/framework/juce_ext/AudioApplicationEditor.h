#pragma once

#include "framework/juce_ext/ComponentResizeHelper.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace Norvex::juce_ext
{
class AudioApplication;

// Base class of the plug-in's editor window and of every panel inside it. It adds a control and
// listens to it in one call, binds sliders and buttons to host parameters so that user edits reach
// the host as gestures, runs a timer-driven refresh in which a panel pulls the processor's state
// back into its controls, and scales children from a fixed design layout (enableResizing).
//
// Subclasses start the timer with the interval they need; the base never starts it.
class AudioApplicationEditor : public juce::AudioProcessorEditor,
                               public juce::Slider::Listener,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener,
                               public juce::Timer
{
public:
    AudioApplicationEditor (AudioApplication& application, const juce::String& componentName);
    ~AudioApplicationEditor() override;

    // juce::Component
    void visibilityChanged() override;
    void resized() override;

    // Free for subclasses; the base never calls them. Message thread.
    virtual void customHook1();
    // Free for subclasses; the base never calls them. Message thread.
    virtual void customHook2();

    // Makes the control visible, adds it as a child at zOrder and listens to it. The pointer
    // forms ignore a null control.
    virtual void addAndMakeVisibleAndListen (juce::Slider& slider, int zOrder = -1);
    virtual void addAndMakeVisibleAndListen (juce::Button& button, int zOrder = -1);
    virtual void addAndMakeVisibleAndListen (juce::ComboBox& comboBox, int zOrder = -1);
    virtual void addAndMakeVisibleAndListen (juce::Slider* slider, int zOrder = -1);
    virtual void addAndMakeVisibleAndListen (juce::Button* button, int zOrder = -1);
    virtual void addAndMakeVisibleAndListen (juce::ComboBox* comboBox, int zOrder = -1);

    // Adds the control as a visible child and binds it to host parameter parameterIndex: the
    // control's edits set the parameter inside a change gesture. The control's value is not set
    // from the parameter (refresh does that).
    virtual void addMakeVisibleAndBind (juce::Slider& slider, int parameterIndex, int zOrder = -1);
    virtual void addMakeVisibleAndBind (juce::Button& button, int parameterIndex, int zOrder = -1);
    virtual void addMakeVisibleAndBind (juce::Slider* slider, int parameterIndex, int zOrder = -1);
    virtual void addMakeVisibleAndBind (juce::Button* button, int parameterIndex, int zOrder = -1);

    // Listener callbacks: empty here, for the subclasses that react to their controls.
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    // Creates the resize helper for this design size (once; later calls do nothing), sizes the
    // editor to it and lays it out, also when it had that size already.
    virtual void enableResizing (int originalWidth, int originalHeight);

    // Reads the processor's current values into the controls, without notifications. Message thread.
    virtual void refresh();
    // Runs on every timer tick while the editor is showing. Message thread.
    virtual void onTimerTick();
    // Places the children (resized calls it). Message thread.
    virtual void layoutComponents();
    // After the editor was shown or hidden (visibilityChanged calls it). Message thread.
    virtual void onVisibilityChanged();

    // Counts the tick and refreshes on every refreshDivisor-th one, but only while showing.
    void timerCallback() override;
    // One tick as the timer gives it: onTimerTick, then refresh on every refreshDivisor-th tick. A
    // window relays its own ticks to its panels this way, so no panel runs a timer of its own; a
    // hidden panel keeps its count unless evenWhenHidden is set.
    void relayTick (bool evenWhenHidden);
    // relayTick (false) from a window that has just found itself showing (`showingAncestor`, an
    // ancestor of this panel): the panel shows when it and its parents up to that ancestor are
    // visible. isShowing would ask the window system whether the window is minimised, a round trip
    // per panel and tick.
    void relayTickWithin (const juce::Component& showingAncestor);

    AudioApplication& getApplication() const noexcept;
    uint64_t getTickCount() const noexcept { return tickCount; }
    int getRefreshDivisor() const noexcept { return refreshDivisor; }
    ComponentResizeHelper* getResizeHelper() const noexcept { return resizeHelper.get(); }

    // The host parameter at index, or null outside the processor's parameter list.
    juce::AudioProcessorParameter* getHostParameter (int index) const;

protected:
    std::unique_ptr<ComponentResizeHelper> resizeHelper;
    int32_t refreshDivisor = 1; // 1 or more
    uint64_t tickCount = 0;

private:
    // onTimerTick, and refresh on every refreshDivisor-th tick.
    void countTick();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioApplicationEditor)
};

} // namespace Norvex::juce_ext
