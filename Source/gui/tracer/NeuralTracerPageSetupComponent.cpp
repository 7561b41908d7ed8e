/*
 * Guides the user from the tracer tone to one imported recording and shows how its check went. An
 * import asks its questions first, then replaces the session's model data and recording list, runs
 * the check on a worker thread and finally shows the result. The page keeps no copy of the
 * recording: updateImportStatus reads the first entry of the session's list after an import and
 * when the page becomes visible. The status icon's place depends on that entry too, so a passed
 * check also runs the layout again.
 */
#include "gui/tracer/NeuralTracerPageSetupComponent.h"

#include "framework/juce_ext/JuceText.h"
#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/tracer/TracerPageStyle.h"

namespace
{
using Norvex::juce_ext::toJuce;
using namespace TracerPageStyle;

// Runs the tracing manager's recording check on its own thread behind a spinner; the check has no stop
// point, so the window offers no cancel and the job is waited for.
class CheckRecordingsJob : public juce::ThreadWithProgressWindow
{
public:
    CheckRecordingsJob (TracingSession& manager, juce::Component* window)
        : juce::ThreadWithProgressWindow ("Checking File...", true, false, -1, {}, window), tracing (manager)
    {
        // A progress outside 0 to 1 makes the bar show activity instead of a percentage; run never
        // sets a fraction.
        setProgress (-1.0);
    }
    // Executes on the job's own thread, so nothing here may touch a component. The page reads the
    // outcome from the session once runThread has returned on the message thread.
    void run() override { tracing.validateRecordings(); }

private:
    TracingSession& tracing;
};
} // namespace

NeuralTracerPageSetupComponent::NeuralTracerPageSetupComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode)
{
    const auto tone = tracerToneFile().getFileName();
    const auto centred = juce::Justification::centred;
    const auto top = juce::Justification::centredTop;
    styleLabel (titleLabel, "Setup", 400, 30, true, 24.0f, centred);
    styleLabel (locateHeadingLabel, "1. Locate the Tracer Tone", 400, 30, true, 18.0f, centred);
    styleLabel (locateTextLabel,
                "Locate the '" + tone
                    + "' audio file by clicking on the 'Locate' button below, which shows the file in your file "
                      "manager. Import this file into your DAW.",
                580, 120, false, 14.0f, top);
    styleLabel (createHeadingLabel, "2. Create the processed audio file", 400, 30, true, 18.0f, centred);
    styleLabel (createTextLabel,
                "Run the '" + tone
                    + "' audio file from your DAW through the signal chain that you want to Trace, recording the "
                      "result to a 48kHz (or above) WAV audio file. Avoid digital clipping - do not exceed 0 dBFS, "
                      "aiming for a target level of around -5 dBFS at the loudest peaks. WARNING: If tracing hardware "
                      "equipment, you may need to use a reamp box and a load box to prevent potential damage to your "
                      "equipment and to produce the best results. Please consult your hardware's documentation.",
                580, 120, false, 14.0f, top);
    styleLabel (importHeadingLabel, "3. Import the processed audio file", 400, 30, true, 18.0f, centred);
    styleLabel (importTextLabel,
                "1. Import the processed Tracer audio file by clicking on the 'Import' button below.\n2. Click on the "
                "'Proceed' button below to begin the Tracing process.",
                580, 60, false, 14.0f, top);
    styleLabel (importedFileLabel, {}, 580, 60, false, 14.0f, top);
    styleLabel (validationLabel, {}, 580, 60, false, 14.0f, top);

    // The order of adding is the stacking order, later children in front. The locate text is 120
    // high and centred on 135, so it spans 75 to 195 and covers the button's 117 to 153; the
    // button must be added after it to receive clicks.
    for (auto* label : { &titleLabel, &locateHeadingLabel, &locateTextLabel })
        addAndMakeVisible (label);
    addAndMakeVisible (locateButton);
    for (auto* label : { &createHeadingLabel, &createTextLabel, &importHeadingLabel, &importTextLabel })
        addAndMakeVisible (label);
    addAndMakeVisible (importButton);
    addAndMakeVisible (importedFileLabel);
    // Starts hidden; updateImportStatus shows it only for a recording that passed.
    addChildComponent (statusIcon);
    addAndMakeVisible (validationLabel);

    for (auto* button : { &locateButton, &importButton })
    {
        button->setSize (90, 36);
        button->setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    }
    locateButton.onClick = [this] { locateTone(); };
    importButton.onClick = [this] { importRecording(); };
    statusIcon.setEdgeIndent (0);
    statusIcon.setSize (16, 16);

    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
    // JUCE skips drawing whatever lies behind an opaque component, so paint has to cover the page,
    // the gaps between panels included.
    setOpaque (true);
}

NeuralTracerPageSetupComponent::~NeuralTracerPageSetupComponent()
{
    // The look-and-feel is a shared instance the page does not own, so the buttons let go of it
    // before they are destroyed as members.
    locateButton.setLookAndFeel (nullptr);
    importButton.setLookAndFeel (nullptr);
}

void NeuralTracerPageSetupComponent::paint (juce::Graphics& g)
{
    // The pairs work as top and height in fractions of the page: 0.085 + 0.235 ends at 0.32, 0.025
    // before the next panel, and 0.575 + 0.425 ends at 1.
    paintPanels (g, *this, { { 0.0f, 0.06f }, { 0.085f, 0.235f }, { 0.345f, 0.205f }, { 0.575f, 0.425f } });
}

// Gives the icon's centre in design units. With a design width of 1089 the centre is 544.5, so
// level status 0 gives 467, status 1 gives 264 and any other value 444, the fractions being cut
// off.
int NeuralTracerPageSetupComponent::statusIconX() const
{
    // Left of the result's first line, whose length depends on the level status.
    const auto& recordings = tracingManager.recordings();
    // An empty list counts as status 0, which keeps front() from being called on it.
    const int status = recordings.empty() ? 0 : recordings.front().levelStatus;
    const double centre = 0.5 * NeuralTracerComponentCommons::pageDesignWidth;
    if (status == 0)
        return static_cast<int> (centre - 77);
    return static_cast<int> (status == 1 ? centre - 280 : centre - 100);
}

void NeuralTracerPageSetupComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const std::pair<juce::Component*, int> rows[] = {
        { &titleLabel, 13 },          { &locateHeadingLabel, 60 },  { &locateTextLabel, 135 },
        { &locateButton, 135 },       { &createHeadingLabel, 192 }, { &createTextLabel, 265 },
        { &importHeadingLabel, 311 }, { &importTextLabel, 363 },    { &importButton, 395 },
        { &importedFileLabel, 455 },  { &validationLabel, 495 },
    };
    for (const auto& [child, y] : rows)
        helper->setScaledCentre (child, 544, y);
    // Kept out of the table because its x changes with the check's result.
    helper->setScaledCentre (&statusIcon, statusIconX(), 473);
}

void NeuralTracerPageSetupComponent::onVisibilityChanged()
{
    if (isVisible())
        updateImportStatus();
}

bool NeuralTracerPageSetupComponent::canProceed()
{
    return tracingManager.recordingsValid();
}

void NeuralTracerPageSetupComponent::updateImportStatus()
{
    const auto& recordings = tracingManager.recordings();
    // An empty list gives an empty path, which is not absolute and so ends up as "None". The
    // absolute test comes first because juce::File expects a full path.
    const juce::String path = recordings.empty() ? juce::String() : toJuce (recordings.front().path);
    const bool present = juce::File::isAbsolutePath (path) && juce::File (path).exists();
    importedFileLabel.setText ("Imported file: " + (present ? path : juce::String ("None")),
                               juce::dontSendNotification);

    const juce::String result = recordings.empty() ? juce::String() : toJuce (recordings.front().checkMessage);
    // The emptiness test also guards the front() call in the branch below.
    const bool valid = tracingManager.recordingsValid() && ! recordings.empty();
    if (valid)
    {
        // A level status other than 0 is advice, not a failure: the recording stays valid and only
        // the tick becomes a yellow warning sign.
        const bool advice = recordings.front().levelStatus != 0;
        if (auto icon = advice ? tintedDrawable ("IconWarning.svg", juce::Colour (0xffffff00))
                               : tintedDrawable ("checked.svg", accent))
            statusIcon.setImages (icon.get());
        // The level status may have changed since the last layout, and statusIconX depends on it.
        layoutComponents();
        validationLabel.setText (result, juce::dontSendNotification);
        validationLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    }
    else
    {
        // Without a message, as before the first import, the line stays blank instead of reading
        // "Error: ".
        validationLabel.setText (result.isNotEmpty() ? "Error: " + result : juce::String(), juce::dontSendNotification);
        validationLabel.setColour (juce::Label::textColourId, errorText);
    }
    statusIcon.setVisible (valid);
}

void NeuralTracerPageSetupComponent::locateTone()
{
    fileActions.reveal (tracerToneFile());
}

void NeuralTracerPageSetupComponent::importRecording()
{
    // The page may be deleted while a question, the file chooser or the progress window is open.
    // The pointer then turns null, and it is tested after the confirmation, the chooser and the
    // job.
    juce::Component::SafePointer<NeuralTracerPageSetupComponent> self (this);
    if (! checkTracerTone (*this))
        return;
    // The question appears only when there is a trained model to lose; refusing it leaves the
    // session as it was.
    if (hasTrainedModel (tracingManager.modelData())
        && ! confirm (*this, "Importing a new file will reset the current Tracing progress. Do you wish to continue?"))
        return;
    if (self == nullptr)
        return;
    const auto chosen =
        fileActions.choose ("Open the processed Tracer WAV audio file...", "*.wav",
                            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles);
    // A cancelled chooser returns an empty list. The session has not been changed up to here, so
    // the earlier recording and model survive.
    if (self == nullptr || chosen.isEmpty())
        return;

    // From here on the old trace is gone: a null JSON value replaces the model, which belonged to
    // the previous recording.
    tracingManager.setModelData (nlohmann::json());
    TracingRecordingEntry entry;
    entry.path = Norvex::juce_ext::fromJuce (chosen.getFirst().getFullPathName());
    entry.traceType = "Amp + Cab";
    // Clearing first keeps the list at one entry, so front() in the other methods is the file just
    // chosen.
    tracingManager.recordings().clear();
    tracingManager.recordings().push_back (entry);

    CheckRecordingsJob job (tracingManager, findPluginWindow (*this));
    // Blocks until the check has ended, which lets the job live on the stack and the result be
    // read right after.
    job.runThread();
    if (self != nullptr)
        updateImportStatus();
}
