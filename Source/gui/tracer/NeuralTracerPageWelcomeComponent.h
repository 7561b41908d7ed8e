#pragma once

#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"

// The first page of a new tracing session: a greeting and the choice between tracing one recording
// ("Single") and a batch of recordings ("Batch"). The choice lives in the tracing manager; the page
// announces a change with "ActionMessageQuantityModeChanged", on which the host rebuilds its pages.
class NeuralTracerPageWelcomeComponent : public NeuralTracerPageBase
{
public:
    explicit NeuralTracerPageWelcomeComponent (EditorHost& processor);
    ~NeuralTracerPageWelcomeComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override {}
    void onVisibilityChanged() override;
    void buttonClicked (juce::Button* button) override;
    bool canProceed() override { return true; }
    void resetPage() override {}

    // Shows the description of the tracing manager's current mode.
    void updateModeDescription();

    static const juce::String singleDescription;
    static const juce::String batchDescription;

    AutoResizableLabel titleLabel;
    AutoResizableLabel greetingLabel;
    AutoResizableLabel promptLabel;
    juce::OwnedArray<juce::DrawableButton> modeButtons; // 0 single, 1 batch
    juce::OwnedArray<AutoResizableLabel> modeCaptions;
    AutoResizableLabel descriptionLabel;
    AutoResizableLabel noteLabel;

private:
    void showSelectedMode (int mode);
};
