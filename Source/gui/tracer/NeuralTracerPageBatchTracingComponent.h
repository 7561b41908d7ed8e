#pragma once

#include "gui/controls/ShownProgressBar.h"
#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"
#include "gui/tracer/TracerFileActions.h"

// The batch tracing page: the compute back-end, then the batch run over every recording of the session
// into a new dated trace folder, with a bar for the file being traced and one for the whole batch, a
// cancel, and at the end the folder's name and, when recordings failed, a link to the error report.
// The run itself is the tracing manager's thread; the page reads its state on every refresh tick and
// cancels by the state alone, never waiting for the thread.
class NeuralTracerPageBatchTracingComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageBatchTracingComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageBatchTracingComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override;
    void onVisibilityChanged() override;
    // A training has completed or the session holds a model, and no batch is under way.
    bool canProceed() override;
    void resetPage() override {}
    // True only while the cancel question is open (the host then leaves its modal state alone).
    bool isShowingAlert() const noexcept { return showingAlert; }

    // The figures the two bars show: copied from the batch on each refresh, so the bars' own timers never
    // read what the batch thread writes.
    double getShownFileProgress() const noexcept { return shownFileProgress; }
    double getShownBatchProgress() const noexcept { return shownBatchProgress; }

    // "Tracing file k / n: "name"" for the recording at the index (an empty name outside the list).
    juce::String progressStatus (int index) const;
    juce::String completionStatus() const;
    // Where the batch's error report is written.
    juce::File errorReportFile() const;

private:
    // Owned before the bars that keep references to them.
    double shownFileProgress = 0.0;
    double shownBatchProgress = 0.0;
    double indeterminate = 100.0; // outside 0 to 1: the bar always animates

public:
    AutoResizableLabel titleLabel;
    AutoResizableLabel configureLabel;
    juce::ComboBox backendComboBox;
    juce::DrawableButton backendInfoButton { "buttonBackendModeInfo", juce::DrawableButton::ImageFitted };
    AutoResizableLabel runLabel;
    juce::TextButton startButton { "buttonStartTracing" };
    AutoResizableLabel statusLabel;
    ShownProgressBar busyIndicator { indeterminate };
    ShownProgressBar fileProgressBar { shownFileProgress };
    ShownProgressBar batchProgressBar { shownBatchProgress };
    juce::DrawableButton finishedIcon { "iconTracingFinished", juce::DrawableButton::ImageFitted };
    AutoResizableLabel errorReportLabel;
    juce::HyperlinkButton errorReportLink;

    TracerFileActions fileActions;

private:
    bool showingAlert = false;

    // The batch thread is running or about to: nothing it writes may be read.
    bool batchUnderWay() const;
    void startButtonClicked();
    void startBatch();
    void cancelBatch();
};
