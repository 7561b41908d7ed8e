#pragma once

#include "gui/managers/ProgramManagerComponent.h"

class LibraryEditorInterface;
class LibraryProcessorInterface;

// The "My Presets" tab of the library: the manager view over the user's preset folders. It loads a
// double-clicked preset (asking before an unsaved new preset is discarded) and opens the My Presets
// browser, keeps the My Presets and My Favorites browsers' rows in step with the folders, offers
// undo and redo on the current preset and MIDI learn of the preset actions on every preset, and
// describes each preset in its folder table. Message thread only.
class UserPresetsManagerComponent : public ProgramManagerComponent
{
public:
    // The view's own menu items, below the base class's range.
    enum UserPresetMenuItemId
    {
        undoItemId = 1,
        redoItemId = 2,
        learnPreviousItemId = 3,
        learnNextItemId = 4,
        learnThisItemId = 5
    };

    UserPresetsManagerComponent() = default;

    // The folder tables' column titles; the same array on every call.
    static const juce::StringArray& getColumnTitles();

    void loadProgram (int bankIndex, int programIndex) override;
    void openFullBrowser() override;
    void onBanksStructureChanged() override;
    void onProgramDataChanged() override;
    void addCurrentProgramMenuItems (juce::PopupMenu& menu, bool inManagerView) override;
    void addProgramMenuItems (juce::PopupMenu& menu, bool inManagerView, int bankIndex, int programIndex) override;
    void handleMenuResult (int result, int bankIndex, int programIndex) override;
    void currentProgramChanged() override;
    // The current program holds what plays; while that is a pack preset loaded over it (not the user
    // preset the window names), saving it in place would overwrite the user preset with something
    // else, so it is stored as a new preset instead.
    bool mustSaveAsNew (int bankIndex, int programIndex) override;

    // ProgramManagerTreeViewTableItemDataInterface
    void setFavourite (int row, const juce::String& folderName, const juce::String& presetName, bool favourite,
                       bool notify) override;
    bool isFavourite (int row, const juce::String& folderName, const juce::String& presetName) override;
    void fillRows (int bankIndex, juce::XmlElement& data) override;
    juce::StringArray getColumnNames() override { return getColumnTitles(); }
    int getNameColumnId() override { return 2; }

    // Set by the editor right after construction; not owned.
    LibraryProcessorInterface* processor = nullptr;
    LibraryEditorInterface* editor = nullptr;

private:
    void rebuildBrowserRows();
    // (bank, preset) of a folder and preset named so, ignoring case; -1 where missing.
    std::pair<int, int> findPresetIgnoringCase (const juce::String& folderName, const juce::String& presetName) const;
    void armMidiLearn (int result, int bankIndex, int programIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserPresetsManagerComponent)
};
