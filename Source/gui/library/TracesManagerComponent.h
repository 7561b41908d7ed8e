#pragma once

#include "gui/managers/ProgramManagerComponent.h"

#include <array>
#include <memory>

class LibraryEditorInterface;
class LibraryProcessorInterface;

// The "My Traces" tab of the library: the manager view over the user's trace folders. It loads a
// trace into the player its type calls for, saves the whole current rig as a merged trace (only
// merged traces are overwritten by Save), describes each trace in its folder table, and opens traces
// in the Neural Tracer to edit them one at a time or in batches, or uploads them to Discover. It keeps
// the My Traces and My Favorites browsers' rows in step with the folders and draws a hint while there
// is no folder. Message thread only.
class TracesManagerComponent : public ProgramManagerComponent
{
public:
    // The view's own menu items, below the base class's range.
    enum TraceMenuItemId
    {
        editItemId = 1,
        uploadItemId = 2,
        batchEditItemId = 3
    };

    static constexpr int nameColumnId = 2;

    TracesManagerComponent();
    ~TracesManagerComponent() override;

    // The folder tables' column titles; the same array on every call.
    static const juce::StringArray& getColumnTitles();
    // The merged type of a base type ("Amp + Cab" gives "Merged Amp + Cab"), and back; any other text
    // is returned unchanged.
    static juce::String toMergedType (const juce::String& traceType);
    static juce::String toBaseType (const juce::String& traceType);

    void paint (juce::Graphics& g) override;
    // Loads the trace into the first stomp slot ("Stomp" traces) or the amplifier slot (all others).
    void loadProgram (int bankIndex, int programIndex) override;
    // The same, for the exchange service's adapter: loads a trace it has just stored.
    void loadTraceAt (int folderIndex, int traceIndex) { loadProgram (folderIndex, traceIndex); }
    void openFullBrowser() override;
    void onSelectedItemChanged (int, int) override {}
    void onBanksStructureChanged() override;
    void onProgramDataChanged() override;
    // The current rig as one trace: every plug-in value and the four loaded trace programs.
    Norvex::Program createNewProgram() override;
    bool mustSaveAsNew (int bankIndex, int programIndex) override;
    void addFolderMenuItems (juce::PopupMenu& menu, int bankIndex) override;
    void addProgramMenuItems (juce::PopupMenu& menu, bool inManagerView, int bankIndex, int programIndex) override;
    void handleMenuResult (int result, int bankIndex, int programIndex) override;

    // ProgramManagerTreeViewTableItemDataInterface
    void setFavourite (int row, const juce::String& folderName, const juce::String& traceName, bool favourite,
                       bool notify) override;
    bool isFavourite (int row, const juce::String& folderName, const juce::String& traceName) override;
    void fillRows (int bankIndex, juce::XmlElement& data) override;
    juce::StringArray getColumnNames() override { return getColumnTitles(); }
    int getNameColumnId() override { return nameColumnId; }

    // The traces (folder, trace) of the tree's selected items in tree order: a folder gives all its
    // traces but "Default", a folder table the trace last selected in it. Duplicates stay.
    juce::Array<juce::int64> collectSelectedTraces() const;

    // Set by the editor right after construction; not owned.
    LibraryProcessorInterface* processor = nullptr;
    LibraryEditorInterface* editor = nullptr;
    // Components the editor hands the view to own; deleted last to first before the base goes.
    std::array<std::unique_ptr<juce::Component>, 3> ownedSlots;

private:
    const Norvex::Program* findProgram (int bankIndex, int programIndex) const;
    // (folder, trace) named so, ignoring case (first matches); -1 where missing.
    std::pair<int, int> findTraceIgnoringCase (const juce::String& folderName, const juce::String& traceName) const;
    // False when the tracer holds a recorded trace not saved yet and the user does not want it dropped.
    bool confirmDiscardingUnsavedTrace();
    void editTrace (const ItemTarget& target);
    void batchEdit();
    void upload (const ItemTarget& target);
    void rebuildBrowserRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TracesManagerComponent)
};
