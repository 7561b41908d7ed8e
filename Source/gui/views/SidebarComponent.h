#pragma once

#include "common/desktop/DesktopOpener.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/views/CustomConcertinaPanel.h"
#include "gui/views/SideViewsHost.h"
#include "gui/views/SoftwareUpdateSidebarComponent.h"

#include <array>
#include <functional>
#include <string>

class EditorHost;

// The navigation column at the left of the window: seven entries (one header each) that open the
// window's large views, a filler under them, and four icon buttons at the bottom: global settings,
// save preset, undo and redo. Each entry's action ends by recomputing which entry is highlighted,
// and so does every fourth tick. Message thread only.
class SidebarComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    // The entries in list order.
    enum Entry
    {
        discover = 0,
        myLibrary,
        myFavorites,
        captureMyGear,
        toneAssistant,
        myProfile,
        update,
        numEntries
    };

    static constexpr int designWidth = 182;
    static constexpr int designHeight = 758;
    static constexpr int baseHeaderHeight = 35;

    // The settings menu's items and the save menu's.
    enum SettingsMenuItem
    {
        smallSizeItem = 2,
        mediumSizeItem = 3,
        largeSizeItem = 4,
        lightItem = 5,
        darkItem = 6,
        userManualItem = 7,
        accountItem = 8
    };
    enum SaveMenuItem
    {
        createFolderItem = 1,
        saveAsNewItem = 2,
        saveItem = 3
    };

    SidebarComponent (EditorHost& processor, SideViewsHost& editor, const std::string& name);
    ~SidebarComponent() override;

    // Loads every entry's icons and the buttons' drawings for the main look-and-feel's scheme.
    void updateIcons();
    // Highlights the entry of the view in front: update view, assistant, own profile, library,
    // favourites, Neural Tracer, Discover landing page, in that priority; none otherwise.
    void updateSelectedEntry();
    // The highlighted entry, or -1.
    int getSelectedEntry() const noexcept { return selectedEntry; }
    // What a click on the entry does.
    void runEntryAction (int entry);

    juce::PopupMenu createSettingsMenu() const;
    void handleSettingsMenuResult (int result);
    juce::PopupMenu createSaveMenu() const;
    void handleSaveMenuResult (int result);
    // The item height of both menus at the sidebar's current width.
    int getMenuItemHeight() const;
    // Whether "Save" may overwrite the current program: it is the user preset the window names as
    // loaded (not a pack preset loaded over it), has changes, may be written and is not "Default".
    bool canSaveOverCurrentProgram() const;
    // Whether "Save" stores what plays as a new preset instead: a pack preset plays.
    bool savesAsNewPreset() const;
    // The question before "Save" overwrites the loaded user preset, naming it.
    juce::String getReplaceQuestion() const;
    // "2.7.4 2025.12 x86_64": version, build month and processor architecture.
    static juce::String getVersionLine();
    // Where the user manual is installed, under the common-data root.
    juce::File getUserManualFile();
    // Opens the library on My Presets, then the new-preset dialog of its presets view on a copy of the
    // current program in the preferred folder; the new preset becomes the one loaded. With no folder
    // yet, offers to create one ("Create Folder") and then opens the dialog on that folder.
    void saveAsNewPreset();
    static const juce::String noFolderYetQuestion;

    void buttonClicked (juce::Button* button) override;
    void refresh() override;
    void layoutComponents() override;
    void paint (juce::Graphics&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // Opens a file with the system's application for it; false when that failed. Tests replace it.
    std::function<bool (const juce::File&)> openFile = [] (const juce::File& file)
    { return DesktopOpener::openFile (file).wasOk(); };

    CustomConcertinaPanel entries;
    SideViewsHost& editor;
    EditorHost& processor;
    // An off and an on picture per navigation entry (the update entry keeps its own); the headers
    // point at these slots, so reloading one changes what its header paints next.
    std::array<CustomConcertinaPanel::PanelHeader::ImageSlot, 12> iconSlots;
    juce::DrawableButton buttonUndo { "buttonUndo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonRedo { "buttonRedo", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonSettings { "buttonSettings", juce::DrawableButton::ImageFitted };
    juce::DrawableButton buttonSave { "buttonSave", juce::DrawableButton::ImageFitted };
    // Owned by its panel of the entry list.
    SoftwareUpdateSidebarComponent* updateEntry = nullptr;

private:
    juce::Component& view (SideViewsHost::View which) { return editor.getSideView (which); }
    void hide (std::initializer_list<SideViewsHost::View> views);
    // Shows the library on My Presets unless it shows that tab already.
    void showPresetLibrary();
    void askBeforeSavingOverCurrent();
    void offerFolderForNewPreset();
    void openNewPresetDialog (int folder);
    void openUserManual();

    int selectedEntry = -1;
    juce::File userManualFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidebarComponent)
};
