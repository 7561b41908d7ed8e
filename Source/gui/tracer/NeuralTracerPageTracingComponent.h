#pragma once

#include "gui/controls/ShownProgressBar.h"
#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"

// The tracing page of a single trace: the training mode (Default or Advanced) and the compute back-end,
// then the run itself on the session's recording with its progress, cancel and restart. Everything it
// shows lives in the tracing manager and the run record; the page writes the two choices at once and
// redraws the run's state on every refresh tick. A cancel only asks the run to stop: the page never
// waits for the trainer.
class NeuralTracerPageTracingComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageTracingComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageTracingComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override;
    void onVisibilityChanged() override;
    void buttonClicked (juce::Button* button) override;
    // A run has completed, or the session holds a model.
    bool canProceed() override;
    void resetPage() override {}
    // True only while the cancel question is open (the host then leaves its modal state alone).
    bool isShowingAlert() const noexcept { return showingAlert; }

    // The value the progress bar shows: copied from the run record on each refresh, so the bar's own
    // timer never reads what the trainer thread writes.
    double getShownProgress() const noexcept { return shownProgress; }

private:
    // Owned before the bars that keep references to them.
    double shownProgress = 0.0;
    double indeterminate = 100.0; // outside 0 to 1: the bar always animates

public:
    AutoResizableLabel titleLabel;
    AutoResizableLabel configureLabel;
    juce::OwnedArray<juce::DrawableButton> modeButtons;
    juce::OwnedArray<AutoResizableLabel> modeLabels;
    juce::TextEditor modeDescription;
    juce::ComboBox backendComboBox;
    juce::DrawableButton backendInfoButton { "buttonBackendModeInfo", juce::DrawableButton::ImageFitted };
    AutoResizableLabel runLabel;
    juce::TextButton startButton { "buttonStartTracing" };
    AutoResizableLabel statusLabel;
    ShownProgressBar busyIndicator { indeterminate };
    ShownProgressBar progressBar { shownProgress };
    juce::DrawableButton finishedIcon { "iconTracingFinished", juce::DrawableButton::ImageFitted };

    static const char* const backendHint;

private:
    bool showingAlert = false;

    void updateTrainingModeDescription();
    void highlightModeCaption (int index);
    void startButtonClicked();
    // Starts a run on the session's recording; tells the user why not.
    void startTracing();
    void cancelTracing();
};
