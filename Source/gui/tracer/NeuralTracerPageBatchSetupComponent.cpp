/*
 * Shows the tracing manager's recordings as rows and writes what the user changes straight back
 * into that list. Rows hold an index, not an entry, and look the entry up through the page, which
 * answers null while files are being added. After a change of the list, the page has the
 * recordings checked again where their number changed and then updates the list box, which builds
 * new row components from the entries. Questions and the add job run modal loops in which the page
 * or a row can be deleted, so code that continues after one works from copies and a SafePointer.
 */
#include "gui/tracer/NeuralTracerPageBatchSetupComponent.h"

#include "common/TraceVocabulary.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/TracingSession.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"
#include "gui/tracer/AddFilesToBatchTracingJob.h"
#include "gui/tracer/TracerPageStyle.h"

#include <algorithm>

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using namespace TracerPageStyle;

// Height of a row at the design width. A page 1.5 times as wide as the design gets rows 90 high.
constexpr int rowDesignHeight = 60;
constexpr int batchMenuItemDesignHeight = 22;
const juce::Colour comboBackground (0xff272727); // the panel colour darkened by a fifth
const juce::Colour separator (0xff959595);
const juce::Colour warningIcon (0xffffff00);

// Drops the fraction rather than rounding, so 534.05 becomes 534.
int truncated (float value)
{
    return static_cast<int> (value);
}
} // namespace

//==============================================================================
NeuralTracerPageBatchSetupComponent::AudioFileListItem::AudioFileListItem (int index, TracingSession& manager,
                                                                           NeuralTracerPageBatchSetupComponent& owner)
    : rowIndex (index), tracingManager (manager), page (owner)
{
    for (auto* label : { &fileNameLabel, &statusLabel })
    {
        addAndMakeVisible (label);
        // A scale of 1 keeps the label from squeezing long text to fit; text that is too long is
        // cut short instead.
        label->setMinimumHorizontalScale (1.0f);
    }
    fileNameLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (statusIcon);
    statusIcon.setEdgeIndent (0);

    addAndMakeVisible (removeButton);
    removeButton.onClick = [this] { removeClicked(); };
    removeButton.setEdgeIndent (0);
    // The button takes its own copy of the drawable, so the loaded one may go at the end of the
    // block. Without an image the button stays usable but blank.
    if (auto image = tintedDrawable ("IconReset.svg", juce::Colours::white))
        removeButton.setImages (image.get());

    addAndMakeVisible (traceTypeComboBox);
    styleComboBox (traceTypeComboBox, comboBackground);
    // Item ids start at 1 because a combo box uses id 0 for "nothing selected".
    traceTypeComboBox.addItemList (traceTypeNames(), 1);
    traceTypeComboBox.onChange = [this] { traceTypeChanged(); };

    // The entry is null when the row is built past the list's end or during an add job. Such a row
    // has no name or status and shows the first trace type as a placeholder, which is not written
    // anywhere.
    const TracingRecordingEntry* entry = page.entryForRow (rowIndex);
    if (entry != nullptr)
        showEntry (*entry);
    // No notification is sent, otherwise building a row would run traceTypeChanged and write the
    // entry it has just read.
    traceTypeComboBox.setText (entry != nullptr ? toJuce (entry->traceType) : TraceTypes::AmpCab,
                               juce::dontSendNotification);
}

// A valid recording shows a tick, or a warning sign when its level status is not 0, and its
// message joined onto one line. An invalid one shows the message behind "Error: ", but an empty
// message stays empty, so no bare "Error: " appears.
void NeuralTracerPageBatchSetupComponent::AudioFileListItem::showEntry (const TracingRecordingEntry& entry)
{
    fileNameLabel.setText (recordingName (toJuce (entry.path)), juce::dontSendNotification);
    const juce::String result = toJuce (entry.checkMessage);
    std::unique_ptr<juce::Drawable> icon;
    if (entry.isValid)
    {
        icon = entry.levelStatus != 0 ? tintedDrawable ("IconWarning.svg", warningIcon)
                                      : tintedDrawable ("checked.svg", accent);
        statusLabel.setText (result.replace ("\n", " "), juce::dontSendNotification);
        statusLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    }
    else
    {
        statusLabel.setText (result.isEmpty() ? juce::String() : "Error: " + result, juce::dontSendNotification);
        statusLabel.setColour (juce::Label::textColourId, errorText);
        icon = tintedDrawable ("IconReset.svg", errorText);
    }
    if (icon != nullptr)
        statusIcon.setImages (icon.get());
}

// All places are fractions of the row, so it scales without the page's help. In a row 550 by 60
// the icon is 12 wide, the trace type box 99 wide around x = 467 and the remove button 18 wide
// around x = 534. The two labels end at three quarters of the width, just before the box begins;
// changing one fraction means checking its neighbours.
void NeuralTracerPageBatchSetupComponent::AudioFileListItem::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const int iconSide = truncated (0.2f * h);
    statusIcon.setSize (iconSide, iconSide);
    statusIcon.setCentrePosition (truncated (0.029f * w), truncated (0.5f * h));
    fileNameLabel.setBounds (truncated (0.05f * w), 0, truncated (0.7f * w), truncated (0.5f * h));
    fileNameLabel.setFontHeightProportion (juce::Font (CorvaneFonts::getInterBoldTypeface()), 0.52f);
    statusLabel.setBounds (truncated (0.05f * w), truncated (0.45f * h), truncated (0.7f * w), truncated (0.5f * h));
    statusLabel.setFontHeightProportion (juce::Font (CorvaneFonts::getInterRegularTypeface()), 0.42f);
    traceTypeComboBox.setSize (truncated (0.18f * w), truncated (0.35f * h));
    traceTypeComboBox.setCentrePosition (truncated (0.85f * w), truncated (0.5f * h));
    const int removeSide = truncated (0.3f * h);
    removeButton.setSize (removeSide, removeSide);
    removeButton.setCentrePosition (truncated (0.971f * w), truncated (0.5f * h));
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (separator);
    g.drawLine (0.0f, h - 1.0f, w - 1.0f, h - 1.0f, 1.0f);
}

// The entry is looked up at the moment of the edit, since a pointer kept from the row's
// construction could dangle once the list changes. With no entry, as during an add job, the choice
// is dropped.
void NeuralTracerPageBatchSetupComponent::AudioFileListItem::traceTypeChanged()
{
    if (auto* entry = page.entryForRow (rowIndex))
        entry->traceType = fromJuce (traceTypeComboBox.getText());
}

void NeuralTracerPageBatchSetupComponent::AudioFileListItem::removeClicked()
{
    // The question runs a modal loop in which the rows may be rebuilt, this one with them: everything the
    // removal needs is copied first, and the page removes the entry once this click has returned.
    const int index = rowIndex;
    // Captured before the question, because afterwards neither this row nor its page reference may
    // be touched.
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> owner (&page);
    const TracingRecordingEntry* entry = page.entryForRow (rowIndex);
    if (entry == nullptr)
        return;
    const juce::String path = toJuce (entry->path);
    if (! confirm (*this, "Are you sure you want to remove this file?"))
        return;
    // Removing at once would rebuild the list and delete this row while its own button is still
    // inside the click. The posted call therefore captures no row, and does nothing if the page
    // has gone by then.
    juce::MessageManager::callAsync (
        [owner, index, path]
        {
            if (owner != nullptr)
                owner->removeRecording (index, path);
        });
}

//==============================================================================
const juce::StringArray& NeuralTracerPageBatchSetupComponent::traceTypeNames()
{
    // The order matters twice: the rows' boxes number the names from 1, and setAllTraceTypes turns
    // a menu id back into an index by subtracting 1.
    static const juce::StringArray names { TraceTypes::AmpCab, TraceTypes::StompAmpCab, TraceTypes::Amp,
                                           TraceTypes::StompAmp, TraceTypes::Stomp };
    return names;
}

NeuralTracerPageBatchSetupComponent::NeuralTracerPageBatchSetupComponent (EditorHost& owner, DisplayMode mode)
    : NeuralTracerPageBase (owner, mode)
{
    styleLabel (titleLabel, "Setup", 400, 30, true, 24.0f, juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    styleLabel (descriptionLabel,
                "Use the controls below to add and configure your processed Tracer audio files for the Batch "
                "Tracing session.",
                580, 120, false, 14.0f, juce::Justification::centredTop);
    addAndMakeVisible (descriptionLabel);

    for (auto* button : { &addFilesButton, &removeAllFilesButton, &setAllTraceTypesButton })
    {
        addAndMakeVisible (button);
        button->setSize (171, 36);
        button->setLookAndFeel (&CorvaneBoldTextButtonLookAndFeel::getInstance());
    }
    addFilesButton.onClick = [this] { addFiles(); };
    removeAllFilesButton.onClick = [this] { removeAllFiles(); };
    setAllTraceTypesButton.onClick = [this] { chooseTraceTypeForAll(); };

    addAndMakeVisible (fileListBox);
    fileListBox.setSize (550, 320);
    fileListBox.setOutlineThickness (0);
    fileListBox.setModel (this);

    setOpaque (true);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerPageBatchSetupComponent::~NeuralTracerPageBatchSetupComponent()
{
    // The page is the list's model, so the list is detached before the page's parts are destroyed
    // and cannot ask it for rows on the way out.
    fileListBox.setModel (nullptr);
    for (auto* button : { &addFilesButton, &removeAllFilesButton, &setAllTraceTypesButton })
        button->setLookAndFeel (nullptr);
}

void NeuralTracerPageBatchSetupComponent::paint (juce::Graphics& g)
{
    paintPanels (g, *this, { { 0.0f, 0.075f }, { 0.1f, 0.9f } });
}

// Positions are centres in design units. The outer buttons sit 189 from the middle: with a width
// of 171 that leaves gaps of 18. The description's box is 120 high around 135 and so reaches from
// 75 to 195, across the buttons at 127 to 163. Its text is kept at the top, and the buttons, added
// later, lie in front and receive the clicks.
void NeuralTracerPageBatchSetupComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const auto half = 0.5f * static_cast<float> (NeuralTracerComponentCommons::pageDesignWidth);
    const int middle = truncated (half);
    helper->setScaledCentre (&titleLabel, middle, 17);
    helper->setScaledCentre (&descriptionLabel, middle, 135);
    helper->setScaledCentre (&addFilesButton, truncated (half - 189.0f), 145);
    helper->setScaledCentre (&removeAllFilesButton, middle, 145);
    helper->setScaledCentre (&setAllTraceTypesButton, truncated (half + 189.0f), 145);
    helper->setScaledCentre (&fileListBox, middle, 340);

    // Rows scale with the page; the list builds its rows again at the new height.
    const double scale = getWidth() / static_cast<double> (NeuralTracerComponentCommons::pageDesignWidth);
    // At half the design width the row height is 30. A page that has no width yet would give 0,
    // which is raised to 1.
    fileListBox.setRowHeight (juce::jmax (1, static_cast<int> (scale * rowDesignHeight)));
}

// Goes through getNumRows rather than the recordings, so it may run during an add job: the buttons
// then follow the count taken before the job.
void NeuralTracerPageBatchSetupComponent::refresh()
{
    const bool any = getNumRows() > 0;
    removeAllFilesButton.setEnabled (any);
    setAllTraceTypesButton.setEnabled (any);
}

// The job's thread changes the recordings, so while it runs the answer is the validity saved
// before it started.
bool NeuralTracerPageBatchSetupComponent::canProceed()
{
    return addingFiles ? validBeforeAdding : tracingManager.recordingsValid();
}

int NeuralTracerPageBatchSetupComponent::getNumRows()
{
    return addingFiles ? rowsBeforeAdding : static_cast<int> (tracingManager.recordings().size());
}

juce::Component* NeuralTracerPageBatchSetupComponent::refreshComponentForRow (int rowNumber, bool,
                                                                              juce::Component* existing)
{
    // The list hands over the old component and expects it to be deleted or returned; it then owns
    // the returned one. A row reads its entry only in its constructor and its index is fixed, so
    // reusing the old component would show stale data. Deleting null is harmless for a row that
    // had none.
    delete existing;
    return new AudioFileListItem (rowNumber, tracingManager, *this);
}

// The pointer goes into the manager's own list and is good only until that list changes: use it at
// once and do not keep it across a question, a menu or a removal.
TracingRecordingEntry* NeuralTracerPageBatchSetupComponent::entryForRow (int rowIndex)
{
    auto& recordings = tracingManager.recordings();
    if (addingFiles || rowIndex < 0 || static_cast<size_t> (rowIndex) >= recordings.size())
        return nullptr;
    return &recordings[static_cast<size_t> (rowIndex)];
}

void NeuralTracerPageBatchSetupComponent::removeRecording (int rowIndex, const juce::String& path)
{
    const auto* entry = entryForRow (rowIndex);
    // The index was taken before the question, and the list may have changed since. If row 2 now
    // holds another path, or the list has become shorter, nothing is removed.
    if (entry == nullptr || toJuce (entry->path) != path)
        return;
    tracingManager.recordings().erase (tracingManager.recordings().begin() + rowIndex);
    // The check runs before the rows are rebuilt, because they copy its results when built.
    tracingManager.validateRecordings();
    fileListBox.updateContent();
    refresh();
}

void NeuralTracerPageBatchSetupComponent::removeAllFiles()
{
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> self (this);
    // The operands are evaluated in this order on purpose: the question may outlive the page, so
    // the pointer is tested before the member addingFiles is read.
    if (! confirm (*this, "Are you sure you want to remove all files?") || self == nullptr || addingFiles)
        return;
    // The model goes with the recordings, so the tracing page no longer finds one in the session
    // that would let the wizard go on.
    tracingManager.setModelData (nlohmann::json());
    tracingManager.recordings().clear();
    tracingManager.validateRecordings();
    fileListBox.updateContent();
    refresh();
}

void NeuralTracerPageBatchSetupComponent::chooseTraceTypeForAll()
{
    juce::PopupMenu menu;
    const auto& names = traceTypeNames();
    // Ids start at 1 because the menu reports 0 when it is dismissed.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);
    const double scale = getWidth() / static_cast<double> (NeuralTracerComponentCommons::pageDesignWidth);
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&setAllTraceTypesButton)
                             .withStandardItemHeight (static_cast<int> (scale * batchMenuItemDesignHeight));
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> self (this);
    // The menu answers later, possibly after the page has been deleted, hence the guarded pointer
    // instead of a captured this.
    showMenu (menu, options,
              [self] (int result)
              {
                  if (self != nullptr)
                      self->setAllTraceTypes (result);
              });
}

void NeuralTracerPageBatchSetupComponent::setAllTraceTypes (int menuResult)
{
    const auto& names = traceTypeNames();
    // A dismissed menu gives 0 and ends here. The flag is tested again because the menu is
    // asynchronous and an add job may be running by the time it answers. A result of 3 picks the
    // name at index 2, Amp.
    if (menuResult < 1 || menuResult > names.size() || addingFiles)
        return;
    const Norvex::String type = fromJuce (names[menuResult - 1]);
    for (auto& entry : tracingManager.recordings())
        entry.traceType = type;
    // The rows' boxes do not watch the entries; rebuilding the rows makes them show the new type.
    fileListBox.updateContent();
}

// Chosen items keep their order and a folder's files take the folder's place: b.wav followed by a
// folder with Z.wav and a.wav gives b.wav, a.wav, Z.wav. Subfolders are not searched, a folder
// without WAV files adds nothing, and repeated paths are passed on as they are.
juce::StringArray NeuralTracerPageBatchSetupComponent::pathsToAdd (const juce::Array<juce::File>& chosen)
{
    juce::StringArray paths;
    for (const auto& item : chosen)
    {
        if (! item.isDirectory())
        {
            paths.add (item.getFullPathName());
            continue;
        }
        auto files = item.findChildFiles (juce::File::findFiles, false, "*.wav");
        // The file search promises no order, so the sort is what makes a folder's files arrive in
        // the same order each time.
        std::sort (files.begin(), files.end(),
                   [] (const juce::File& a, const juce::File& b)
                   { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
        for (const auto& file : files)
            paths.add (file.getFullPathName());
    }
    return paths;
}

// Each dialog can end the action before anything has changed. Once files are chosen, the count and
// validity are saved, the flag is raised and the job runs; the flag is lowered again before the
// list is read. With 3 recordings and 2 more being added, the page reports 3 rows during the job
// and 5 afterwards.
void NeuralTracerPageBatchSetupComponent::addFiles()
{
    juce::Component::SafePointer<NeuralTracerPageBatchSetupComponent> self (this);
    if (addingFiles || ! checkTracerTone (*this))
        return;
    if (hasTrainedModel (tracingManager.modelData())
        && ! confirm (*this, "Adding a new file will reset the current Tracing progress. Do you wish to continue?"))
        return;
    if (self == nullptr)
        return;
    const auto chosen = fileActions.choose (
        "Select your processed Tracer WAV audio files, or folders containing these files...", "*.wav",
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems);
    if (self == nullptr || chosen.isEmpty())
        return;

    // Dropped only after files were chosen, so cancelling the chooser keeps the traced model.
    tracingManager.setModelData (nlohmann::json());
    AddFilesToBatchTracingJob job (tracingManager, pathsToAdd (chosen), &fileListBox);
    job.beforeAddingFile = beforeAddingFile;
    // Both values must be read before the thread starts, and the flag set after them: from then on
    // callbacks arriving in the job's modal loop use these values instead of the list.
    rowsBeforeAdding = static_cast<int> (tracingManager.recordings().size());
    validBeforeAdding = tracingManager.recordingsValid();
    addingFiles = true;
    job.runThread();
    // The page may have been deleted while the job ran. The job lives on the stack, but the
    // members below would be gone.
    if (self == nullptr)
        return;
    // Must come before updateContent; otherwise getNumRows would still give the old count and the
    // new rows would find no entries.
    addingFiles = false;

    fileListBox.updateContent();
    showListEnd();
    refresh();
    if (job.getDuplicatesMessage().isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Warning", job.getDuplicatesMessage(),
                                                "OK", findPluginWindow (*this));
}

// Scrolls the newest rows into view, and relies on updateContent having set the content's height
// first. Eight rows of 60 in a view of 320 give 480 - 320 = 160; three rows would give a negative
// position, so it is held at 0.
void NeuralTracerPageBatchSetupComponent::showListEnd()
{
    auto* viewport = fileListBox.getViewport();
    auto* content = viewport != nullptr ? viewport->getViewedComponent() : nullptr;
    if (content == nullptr)
        return;
    viewport->setViewPosition (viewport->getViewPositionX(),
                               juce::jmax (0, content->getHeight() - viewport->getViewHeight()));
}
