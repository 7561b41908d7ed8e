#include "gui/tracer/TracingRunControls.h"

#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "gui/tracer/TracerPageStyle.h"
#include "gui/tracer/TracingCaptions.h"
#include "zezida_voradi/managers/NeuralTraceTracingManager.h"

namespace TracingRunControls
{
using namespace TracerPageStyle;

const juce::String cancellingCaption { "Cancel In Progress..." };

void setUpBackendChoice (juce::ComboBox& box, juce::DrawableButton& info, NeuralTraceTracingManager& tracing,
                         juce::Component& page, const char* hint)
{
    info.onClick = [&page, &info, hint] { CallOutBoxLabelComponent::launch (hint, 0.15, page, info, 0.6f, 0.2f); };
    info.setSize (20, 20);
    info.setEdgeIndent (0);
    setInfoIcon (info, "IconInfo.svg");

    box.addItem ("CPU", 1);
    box.addItem ("GPU", 2);
    box.setSize (270, 25);
    box.onChange = [&box, &tracing]
    {
        const int index = box.getSelectedItemIndex();
        if (index >= 0)
            tracing.trainingBackend = static_cast<GlobalTrainingWrapper::TrainingBackend> (index);
    };
    styleComboBox (box, field);
}

void showBackend (juce::ComboBox& box, const NeuralTraceTracingManager& tracing)
{
    box.setSelectedItemIndex (static_cast<int> (tracing.trainingBackend), juce::dontSendNotification);
}

void setUpRunButtonAndIcons (juce::TextButton& button, juce::ProgressBar& busy, juce::DrawableButton& finished,
                             std::function<void()> onClick)
{
    button.setButtonText ({});
    button.setSize (270, 36);
    button.onClick = std::move (onClick);
    button.setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());

    busy.setSize (16, 16);
    busy.setColour (juce::ProgressBar::backgroundColourId, field);
    busy.setColour (juce::ProgressBar::foregroundColourId, accent);

    finished.setEdgeIndent (0);
    finished.setSize (16, 16);
    if (auto tick = tintedDrawable ("checked.svg", accent))
        finished.setImages (tick.get());
}

bool clickRunButton (juce::Component& page, const juce::String& caption, const std::function<void()>& start,
                     const std::function<void()>& cancel)
{
    juce::Component::SafePointer<juce::Component> alive (&page);
    if (caption == startTracingCaption)
    {
        if (checkTracerTone (page))
            start();
    }
    else if (caption == restartTracingCaption)
    {
        if (confirm (page, "This will reset the current Trace. Do you wish to continue?") && alive != nullptr)
            start();
    }
    else if (caption == cancelTracingCaption)
    {
        cancel();
    }
    return alive != nullptr;
}

bool askToCancel (juce::Component& page, bool& showingAlert)
{
    juce::Component::SafePointer<juce::Component> alive (&page);
    showingAlert = true;
    const bool confirmed = confirm (page, "This will reset the current Tracing session. Do you wish to continue?");
    if (alive == nullptr)
        return false;
    showingAlert = false;
    return confirmed;
}
} // namespace TracingRunControls
