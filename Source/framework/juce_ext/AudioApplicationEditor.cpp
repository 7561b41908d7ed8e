#include "framework/juce_ext/AudioApplicationEditor.h"

#include "framework/juce_ext/AudioApplication.h"

#include <algorithm>
#include <cmath>

namespace Norvex::juce_ext
{

namespace
{
// Longest parameter name used as a control's accessible title.
constexpr int maximumTitleLength = 72;

juce::AudioProcessorParameter* parameterAt (juce::AudioProcessor& processor, int index)
{
    // Array::operator[] answers null outside the list.
    return processor.getParameters()[index];
}

// The slider's position in its range as a normalised value, in single precision.
float normalisedSliderValue (const juce::Slider& slider)
{
    const auto minimum = static_cast<float> (slider.getMinimum());
    const auto maximum = static_cast<float> (slider.getMaximum());
    const auto value = static_cast<float> (slider.getValue());
    const float normalised = (value - minimum) / (maximum - minimum);
    // An empty range has no position: send its start rather than NaN.
    if (std::isnan (normalised))
        return 0.0f;
    return std::clamp (normalised, 0.0f, 1.0f);
}
} // namespace

AudioApplicationEditor::AudioApplicationEditor (AudioApplication& application, const juce::String& componentName)
    : juce::AudioProcessorEditor (application)
{
    setName (componentName);
}

AudioApplicationEditor::~AudioApplicationEditor()
{
    resizeHelper.reset();
    stopTimer();
}

AudioApplication& AudioApplicationEditor::getApplication() const noexcept
{
    return static_cast<AudioApplication&> (processor);
}

juce::AudioProcessorParameter* AudioApplicationEditor::getHostParameter (int index) const
{
    return parameterAt (processor, index);
}

void AudioApplicationEditor::visibilityChanged()
{
    // A panel that becomes visible shows current values at once, without waiting for a tick.
    if (isVisible())
        refresh();
    onVisibilityChanged();
}

void AudioApplicationEditor::resized()
{
    layoutComponents();
}

void AudioApplicationEditor::customHook1() {}
void AudioApplicationEditor::customHook2() {}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::Slider& slider, int zOrder)
{
    slider.setVisible (true);
    addChildComponent (slider, zOrder);
    slider.addListener (this);
}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::Button& button, int zOrder)
{
    button.setVisible (true);
    addChildComponent (button, zOrder);
    button.addListener (this);
}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::ComboBox& comboBox, int zOrder)
{
    comboBox.setVisible (true);
    addChildComponent (comboBox, zOrder);
    comboBox.addListener (this);
}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::Slider* slider, int zOrder)
{
    if (slider != nullptr)
        addAndMakeVisibleAndListen (*slider, zOrder);
}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::Button* button, int zOrder)
{
    if (button != nullptr)
        addAndMakeVisibleAndListen (*button, zOrder);
}

void AudioApplicationEditor::addAndMakeVisibleAndListen (juce::ComboBox* comboBox, int zOrder)
{
    if (comboBox != nullptr)
        addAndMakeVisibleAndListen (*comboBox, zOrder);
}

void AudioApplicationEditor::addMakeVisibleAndBind (juce::Slider& slider, int parameterIndex, int zOrder)
{
    addMakeVisibleAndBind (&slider, parameterIndex, zOrder);
}

void AudioApplicationEditor::addMakeVisibleAndBind (juce::Button& button, int parameterIndex, int zOrder)
{
    addMakeVisibleAndBind (&button, parameterIndex, zOrder);
}

void AudioApplicationEditor::addMakeVisibleAndBind (juce::Slider* slider, int parameterIndex, int zOrder)
{
    if (slider == nullptr)
        return;

    auto* parameter = parameterAt (processor, parameterIndex);
    if (parameter != nullptr)
    {
        const double minimum = slider->getMinimum();
        const double length = std::max (slider->getMaximum(), minimum) - minimum;
        slider->setDoubleClickReturnValue (true, minimum + static_cast<double> (parameter->getDefaultValue()) * length,
                                           juce::ModifierKeys::altModifier);
    }

    slider->setVisible (true);
    addChildComponent (slider, zOrder);

    // The callbacks live in the control and may outlive the editor, so they hold the processor
    // (which outlives every editor) rather than the editor, and look the parameter up each time.
    juce::AudioProcessor* owner = &processor;
    slider->onDragStart = [owner, parameterIndex]
    {
        if (auto* p = parameterAt (*owner, parameterIndex))
            p->beginChangeGesture();
    };
    slider->onValueChange = [owner, parameterIndex, slider]
    {
        if (auto* p = parameterAt (*owner, parameterIndex))
            p->setValueNotifyingHost (normalisedSliderValue (*slider));
    };
    slider->onDragEnd = [owner, parameterIndex]
    {
        if (auto* p = parameterAt (*owner, parameterIndex))
            p->endChangeGesture();
    };

    if (parameter != nullptr)
        slider->setTitle (parameter->getName (maximumTitleLength));
}

void AudioApplicationEditor::addMakeVisibleAndBind (juce::Button* button, int parameterIndex, int zOrder)
{
    if (button == nullptr)
        return;

    button->setVisible (true);
    addChildComponent (button, zOrder);

    juce::AudioProcessor* owner = &processor;
    button->onClick = [owner, parameterIndex, button]
    {
        if (auto* p = parameterAt (*owner, parameterIndex))
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
            p->endChangeGesture();
        }
    };

    if (auto* parameter = parameterAt (processor, parameterIndex))
        button->setTitle (parameter->getName (maximumTitleLength));
}

void AudioApplicationEditor::sliderValueChanged (juce::Slider*) {}
void AudioApplicationEditor::buttonClicked (juce::Button*) {}
void AudioApplicationEditor::comboBoxChanged (juce::ComboBox*) {}

void AudioApplicationEditor::enableResizing (int originalWidth, int originalHeight)
{
    if (resizeHelper != nullptr)
        return;
    resizeHelper = std::make_unique<ComponentResizeHelper> (*this, originalWidth, originalHeight);
    // An editor already at its design size gets no resize from setBounds: it is laid out here, or its
    // children would stay where they were made until the size changes (a window restored at that size).
    if (getWidth() == originalWidth && getHeight() == originalHeight)
        resized();
    else
        setBounds (getX(), getY(), originalWidth, originalHeight);
}

void AudioApplicationEditor::refresh() {}
void AudioApplicationEditor::onTimerTick() {}
void AudioApplicationEditor::layoutComponents() {}
void AudioApplicationEditor::onVisibilityChanged() {}

void AudioApplicationEditor::timerCallback()
{
    relayTick (false);
}

void AudioApplicationEditor::relayTickWithin (const juce::Component& showingAncestor)
{
    for (const juce::Component* component = this; component != &showingAncestor;
         component = component->getParentComponent())
    {
        // Not below that ancestor after all: ask the window system as relayTick does.
        if (component == nullptr)
            return relayTick (false);
        if (! component->isVisible())
            return;
    }
    countTick();
}

void AudioApplicationEditor::relayTick (bool evenWhenHidden)
{
    if (! evenWhenHidden && ! isShowing())
        return;
    countTick();
}

void AudioApplicationEditor::countTick()
{
    onTimerTick();
    ++tickCount;
    // A divisor below 1 would divide by zero; treat it as refreshing on every tick.
    if (refreshDivisor <= 1 || tickCount % static_cast<uint64_t> (refreshDivisor) == 0)
        refresh();
}

} // namespace Norvex::juce_ext
