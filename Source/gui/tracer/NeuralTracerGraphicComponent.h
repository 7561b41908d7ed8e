#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/controls/ValueLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

class EditorHost;

// A popup panel that shows one picture under a title, with a close cross, while a half-transparent
// layer darkens another component (the wizard) behind it. The owner sets the picture, the title and
// the component to dim, then shows the popup; the dimmer is a child of that component only while the
// popup shows. Message thread only.
class NeuralTracerGraphicComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    // Black at half opacity over the whole dimmed component.
    class BackgroundDimmer : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    NeuralTracerGraphicComponent (EditorHost& processor, const juce::String& componentName);
    ~NeuralTracerGraphicComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void onVisibilityChanged() override;

    // Where the picture is drawn for the current size (empty for an empty picture).
    juce::Rectangle<float> getImageArea() const;

    BackgroundDimmer backgroundDimmer;
    CloseButtonX closeButton;
    AutoResizableLabel titleLabel;
    juce::Image image;
    juce::Component* componentToDim = nullptr;
};
