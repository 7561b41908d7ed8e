#pragma once

#include "gui/controls/ValueLabels.h"
#include "gui/panels/CabinetMicPad.h"
#include "gui/tracer/NeuralTracerPageBase.h"
#include "gui/tracer/TracerFileActions.h"

#include <functional>

struct TracingRecordingEntry;

// The batch setup page: the recordings of a batch, one row each with its check's result and its trace
// type, gathered from files and folders ("Add Files"), removed one by one or all at once and typed all
// at once. The list is the tracing manager's own: the page keeps no copy, so it shows the same list
// after every rebuild. The host goes on once every recording has passed the check.
//
// Files are added on the thread of a modal job. While it runs, the page answers from the count and
// validity taken before it and reads no entry; the rows are built again when it has ended.
class NeuralTracerPageBatchSetupComponent : public NeuralTracerPageBase, public juce::ListBoxModel
{
public:
    // One recording of the list: its name, its check's result with a status icon, its trace type and
    // a remove button. Rows are rebuilt on every update of the list and read their entry when built.
    class AudioFileListItem : public juce::Component
    {
    public:
        AudioFileListItem (int rowIndex, TracingSession& tracingManager, NeuralTracerPageBatchSetupComponent& page);

        void resized() override;
        void paint (juce::Graphics& g) override;

        const int rowIndex;
        TracingSession& tracingManager;
        NeuralTracerPageBatchSetupComponent& page;
        AutoResizableLabel fileNameLabel;
        AutoResizableLabel statusLabel;
        juce::DrawableButton statusIcon { "iconFileStatus", juce::DrawableButton::ImageFitted };
        juce::ComboBox traceTypeComboBox;
        juce::DrawableButton removeButton { "buttonRemove", juce::DrawableButton::ImageFitted };

    private:
        void showEntry (const TracingRecordingEntry& entry);
        void traceTypeChanged();
        void removeClicked();
    };

    NeuralTracerPageBatchSetupComponent (EditorHost& processor, DisplayMode mode);
    ~NeuralTracerPageBatchSetupComponent() override;

    void paint (juce::Graphics& g) override;
    void layoutComponents() override;
    void refresh() override;
    // Every recording listed has passed the check.
    bool canProceed() override;
    // The list belongs to the tracing manager, whose reset empties it.
    void resetPage() override {}

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected,
                                             juce::Component* existingComponentToUpdate) override;

    // The entry a row shows, or null past the list's end or while files are being added.
    TracingRecordingEntry* entryForRow (int rowIndex);
    // Removes the entry at the index if it is still the recording at that path, has the rest checked and
    // rebuilds the rows.
    void removeRecording (int rowIndex, const juce::String& path);
    // Every entry takes the trace type of the menu item (1 to 5); any other result changes nothing.
    void setAllTraceTypes (int menuResult);
    bool isAddingFiles() const noexcept { return addingFiles; }

    // The trace types offered, in menu order (item id = index + 1).
    static const juce::StringArray& traceTypeNames();

    AutoResizableLabel titleLabel;
    AutoResizableLabel descriptionLabel;
    juce::TextButton addFilesButton { "Add Files" };
    juce::TextButton removeAllFilesButton { "Remove All Files" };
    juce::TextButton setAllTraceTypesButton { "Set All Trace Types To..." };
    juce::ListBox fileListBox { {}, nullptr };

    TracerFileActions fileActions;
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();
    // Handed to each add-files job (see AddFilesToBatchTracingJob::beforeAddingFile).
    std::function<void (int index)> beforeAddingFile;

private:
    bool addingFiles = false;
    int rowsBeforeAdding = 0;
    bool validBeforeAdding = false;

    void addFiles();
    void removeAllFiles();
    void chooseTraceTypeForAll();
    // The paths the chosen items stand for: a folder's own WAV files sorted by path (case ignored), any
    // other item itself.
    static juce::StringArray pathsToAdd (const juce::Array<juce::File>& chosen);
    void showListEnd();
};
