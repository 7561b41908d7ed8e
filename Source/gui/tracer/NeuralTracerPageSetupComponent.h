#pragma once

#include "gui/controls/ValueLabels.h"
#include "gui/tracer/NeuralTracerPageBase.h"
#include "gui/tracer/TracerFileActions.h"

// The setup page of a single trace: three steps to make the processed recording (locate the tracer
// tone, play it through the gear, import the result). "Import" makes the chosen WAV file the session's
// one recording and has the tracing manager check it against the tone; the page shows the file and
// the check's result, and the host goes on only with a recording that passed.
class NeuralTracerPageSetupComponent : public NeuralTracerPageBase
{
public:
    NeuralTracerPageSetupComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageSetupComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void onVisibilityChanged() override;
    bool canProceed() override;
    void resetPage() override {}

    // Shows the session's recording and the result of its check.
    void updateImportStatus();

    AutoResizableLabel titleLabel;
    AutoResizableLabel locateHeadingLabel;
    AutoResizableLabel locateTextLabel;
    juce::TextButton locateButton { "Locate" };
    AutoResizableLabel createHeadingLabel;
    AutoResizableLabel createTextLabel;
    AutoResizableLabel importHeadingLabel;
    AutoResizableLabel importTextLabel;
    juce::TextButton importButton { "Import" };
    AutoResizableLabel importedFileLabel;
    juce::DrawableButton statusIcon { "iconFileStatus", juce::DrawableButton::ImageFitted };
    AutoResizableLabel validationLabel;

    TracerFileActions fileActions;

private:
    void locateTone();
    // Asks for the processed file, makes it the session's one recording and checks it on a worker thread
    // behind a modal "Checking File..." window.
    void importRecording();
    int statusIconX() const;
};
