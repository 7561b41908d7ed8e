/*
 * Drives the editor's sidebar through its entries, bottom-row buttons, menus and the dialogs they
 * lead to. The fixture feeds made-up presses straight to the entries, the tests pass menu item ids
 * to the sidebar's result handlers, and then view visibility, highlight, menu contents and stored
 * state are read back. Work that finishes later is waited for by pumping the message loop, and
 * alert boxes are answered by a helper object. One test uses the real pointer instead and compares
 * pixels on the display. The colour scheme is shared by all windows, so teardown puts it back.
 */
#include "../ShownDisplay.h"
#include "../editor/EditorFixture.h"
#include "UpdateCheckFixture.h"
#include "framework/core/File.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/views/PresetConcertinaPanelHeader.h"
#include "presets/core/PluginGlobalSettings.h"
#include "support/gui/AlertAnswerer.h"

#include <functional>

// This file's names stay its own when the program's files compile in batches.
namespace sidebar_tests
{

namespace
{
using namespace corvane::test;
using View = SideViewsHost::View;

// A press on the middle of the entry's holder, as the mouse gives it (clicks 2 for the second press
// of a double click).
juce::MouseEvent pressOn (juce::Component& target, juce::ModifierKeys mods, int clicks)
{
    // The same centre point serves as the current position and as the mouse-down position, and the
    // same time as both times, so the event reads as a press that has not moved or been dragged.
    const auto at = target.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             at,
             mods,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &target,
             &target,
             now,
             at,
             now,
             clicks,
             false };
}

// The helpers are static and take the editor as an argument, so a test that reopens its window can
// pass the new one. They call the component handlers directly, which makes the result visible as
// soon as the helper returns, with no pointer or message loop involved.
class Sidebar : public EditorWindow
{
protected:
    // The order matters: open menus go first, while the window they belong to still exists, then
    // the base class tears down. The look and feel is one instance for the whole process, so a
    // scheme left at 1 by a test would carry over into the next one; scheme 0 is what the tests
    // start from.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EditorWindow::TearDown();
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
    }

    // A press alone is enough: the entry's action runs on mouse down, so no release is sent. The
    // modifiers can be replaced to try a shift-click.
    static void click (Editor& editor, int entry, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto* holder = editor.sidebar.entries.getHolder (entry);
        holder->mouseDown (pressOn (*holder, mods, 1));
    }

    // Replays the calls JUCE makes for a double click: a press counted 1, a press counted 2, then
    // the double-click callback. An entry that reacts to all three runs its action three times,
    // which for a toggle ends in the same state as one click.
    static void doubleClick (Editor& editor, int entry)
    {
        auto* holder = editor.sidebar.entries.getHolder (entry);
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
        holder->mouseDown (pressOn (*holder, left, 1));
        holder->mouseDown (pressOn (*holder, left, 2));
        holder->mouseDoubleClick (pressOn (*holder, left, 2));
    }

    static bool shows (Editor& editor, View view) { return editor.getSideView (view).isVisible(); }

    // Passing true to the iterator makes it walk into submenus too, so the list is the whole tree
    // flattened in menu order. Comparing it with a full list therefore checks the order as well as
    // the presence of items.
    static juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            texts.add (item.getItem().text);
        return texts;
    }

    // Gives the first item with this exact text, submenus included, or null. The pointer refers
    // into the menu, so it is good for as long as that menu lives: a menu returned by value may be
    // searched inside one expression, but has to be kept in a variable if the item is used later.
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            if (item.getItem().text == text)
                return &item.getItem();
        return nullptr;
    }
};

TEST_F (Sidebar, HoldsSevenEntriesOverTheFillerAndFourButtonsOnTheBottomRow)
{
    auto& editor = open();
    auto& sidebar = editor.sidebar;
    EXPECT_EQ (sidebar.getName(), "Sidebar");
    EXPECT_EQ (sidebar.getRefreshDivisor(), 4);
    // Seven entries at indexes 0 to 6 and the filler at 7. The assertion is fatal because the
    // lines below index the holders up to 7.
    ASSERT_EQ (sidebar.entries.getNumPanels(), 8);
    const char* titles[] = { "Discover",       "My Library", "My Favorites", "Capture My Gear",
                             "Tone Assistant", "My Profile", "Update" };
    for (int entry = 0; entry < SidebarComponent::numEntries; ++entry)
    {
        // The lookup goes through the custom header because the title and the selected state live
        // there. A null result ends the test before the text is read.
        auto* header =
            dynamic_cast<CustomConcertinaPanel::PanelHeader*> (sidebar.entries.getHolder (entry)->getCustomHeader());
        ASSERT_NE (header, nullptr) << entry;
        EXPECT_EQ (header->getText(), titles[entry]);
        EXPECT_TRUE (sidebar.entries.getHolder (entry)->isInCallbackMode());
    }
    EXPECT_NE (dynamic_cast<PresetConcertinaPanelHeader*> (
                   sidebar.entries.getHolder (SidebarComponent::myLibrary)->getCustomHeader()),
               nullptr);
    // Compares pointers, not contents: the sidebar's own updateEntry has to be the very header the
    // panel shows, or changes made through that member would not appear.
    EXPECT_EQ (sidebar.entries.getHolder (SidebarComponent::update)->getCustomHeader(), sidebar.updateEntry);
    EXPECT_EQ (sidebar.entries.getPanelContent (7)->getName(), "Dummy");
    EXPECT_FALSE (sidebar.entries.getHolder (7)->isInCallbackMode());

    // At the Medium size the sidebar is at its design size.
    sidebar.handleSettingsMenuResult (SidebarComponent::mediumSizeItem);
    // Fatal, since the pixel positions below hold at this width alone; at another size each of
    // them would fail and hide the real cause.
    ASSERT_EQ (sidebar.getWidth(), 182);
    const std::pair<juce::DrawableButton*, int> buttons[] = { { &sidebar.buttonSettings, 31 },
                                                              { &sidebar.buttonSave, 72 },
                                                              { &sidebar.buttonUndo, 109 },
                                                              { &sidebar.buttonRedo, 150 } };
    // All four centres share y 732, and the x values mirror each other: 31 and 150 add up to 181,
    // as do 72 and 109. Moving one button means moving its partner to keep the row balanced.
    for (auto [button, x] : buttons)
    {
        EXPECT_EQ (button->getBounds().getCentre(), juce::Point<int> (x, 732)) << button->getName();
        EXPECT_EQ (button->getBounds().getWidth(), 20);
        EXPECT_EQ (button->getBounds().getHeight(), 20);
        // With no indent the image gets the full 20 by 20 pixels of the button.
        EXPECT_EQ (button->getEdgeIndent(), 0);
        EXPECT_NE (button->getNormalImage(), nullptr) << button->getName();
    }
    EXPECT_EQ (sidebar.buttonSettings.getTooltip(), "Global Settings");
    EXPECT_EQ (sidebar.buttonSave.getTooltip(), "Save Preset");
    EXPECT_EQ (sidebar.buttonUndo.getTooltip(), "Undo");
    EXPECT_EQ (sidebar.buttonRedo.getTooltip(), "Redo");
}

TEST_F (Sidebar, TheSizeMenuSizesTheWindowAndTheEntriesFollowTheWidth)
{
    auto& editor = open();
    struct Case
    {
        int item;
        int width, height, sidebarWidth, headerHeight;
    };
    // Small and Large are 0.75 and 1.25 times Medium: 1308 * 0.75 = 981 and 1308 * 1.25 = 1635.
    // Header heights lose their fraction: 35 * 1.25 = 43.75 is expected as 43. Medium comes last,
    // so it is reached by a change from Large.
    for (const auto& c : { Case { SidebarComponent::smallSizeItem, 981, 632, 136, 26 },
                           Case { SidebarComponent::largeSizeItem, 1635, 1053, 228, 43 },
                           Case { SidebarComponent::mediumSizeItem, 1308, 843, 182, 35 } })
    {
        // Read anew for each size, so the check is that the window grows or shrinks from a fixed
        // top left corner.
        const auto topLeft = editor.getPosition();
        editor.sidebar.handleSettingsMenuResult (c.item);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (editor.getPosition(), topLeft);
        EXPECT_EQ (editor.sidebar.getWidth(), c.sidebarWidth);
        for (int entry = 0; entry < SidebarComponent::numEntries; ++entry)
            EXPECT_EQ (editor.sidebar.entries.getHolder (entry)->getCustomHeader()->getHeight(), c.headerHeight)
                << c.width << " " << entry;
        // The menu rows scale with the sidebar's width and drop the fraction: 22 * 136 / 182 =
        // 16.4 gives 16, 22 * 228 / 182 = 27.6 gives 27, and at 182 the result is 22.
        EXPECT_EQ (editor.sidebar.getMenuItemHeight(), static_cast<int> (22.0 * c.sidebarWidth / 182.0));
    }
}

// Table of clicks. The rows called "again" start with the entry's own view already open and expect
// the click to close it; the others start with some different view open and expect it to give way.
TEST_F (Sidebar, EntriesShowTheirViewsAndTheFrontmostIsHighlighted)
{
    struct Case
    {
        const char* name;
        int entry;
        // Puts the fresh window into its starting state before the click. It works on the editor
        // directly, so the click under test is the one sidebar action in the case.
        std::function<void (Editor&)> before;
        std::vector<View> shown;
        std::vector<View> hidden;
        // The entry expected to be highlighted, or -1 for none. With -1 the comparison entry ==
        // selected is false for all seven headers, so the same loop also proves that nothing is
        // lit.
        int selected;
    };
    const std::vector<Case> cases = {
        { "library",
          SidebarComponent::myLibrary,
          [] (Editor& e) { e.showFavouritesBrowser (true); },
          { View::libraryTabs },
          { View::favouritesBrowser, View::discoverWindow },
          SidebarComponent::myLibrary },
        { "library again",
          SidebarComponent::myLibrary,
          [] (Editor& e) { e.libraryTabs.setVisible (true); },
          {},
          { View::libraryTabs },
          -1 },
        { "favourites",
          SidebarComponent::myFavorites,
          [] (Editor& e) { e.libraryTabs.setVisible (true); },
          { View::favouritesBrowser },
          { View::libraryTabs },
          SidebarComponent::myFavorites },
        { "favourites again",
          SidebarComponent::myFavorites,
          [] (Editor& e) { e.showFavouritesBrowser (true); },
          {},
          { View::favouritesBrowser },
          -1 },
        { "assistant",
          SidebarComponent::toneAssistant,
          [] (Editor& e) { e.libraryTabs.setVisible (true); },
          { View::assistantPopup },
          { View::libraryTabs },
          SidebarComponent::toneAssistant },
        { "assistant again",
          SidebarComponent::toneAssistant,
          [] (Editor& e) { e.assistantPopup.setVisible (true); },
          {},
          { View::assistantPopup },
          -1 },
        { "tracer",
          SidebarComponent::captureMyGear,
          [] (Editor& e) { e.assistantPopup.setVisible (true); },
          { View::neuralTracer },
          { View::assistantPopup },
          SidebarComponent::captureMyGear },
        { "tracer again",
          SidebarComponent::captureMyGear,
          [] (Editor& e) { e.neuralTracer.setVisible (true); },
          {},
          { View::neuralTracer },
          -1 },
        { "discover",
          SidebarComponent::discover,
          [] (Editor& e) { e.showPackBrowser (true); },
          { View::discoverWindow },
          { View::packBrowser, View::libraryTabs },
          SidebarComponent::discover },
        { "profile shown",
          SidebarComponent::myProfile,
          [] (Editor& e)
          {
              // My Profile closes the discover window when it is already showing page 2, and takes
              // the assistant away with it. Both parts of the state are needed: the window visible
              // and the page at 2.
              e.discoverWindow.setVisible (true);
              e.discoverPage = 2;
              e.assistantPopup.setVisible (true);
          },
          {},
          { View::discoverWindow, View::assistantPopup },
          -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new window, so views left open by the previous row cannot influence
        // this one.
        auto& editor = reopen();
        c.before (editor);
        click (editor, c.entry);
        for (auto view : c.shown)
            EXPECT_TRUE (shows (editor, view)) << static_cast<int> (view);
        for (auto view : c.hidden)
            EXPECT_FALSE (shows (editor, view)) << static_cast<int> (view);
        // The selected entry and the headers are checked separately: the first is the sidebar's
        // own record, the second is what is drawn. They could drift apart if one were updated
        // without the other.
        EXPECT_EQ (editor.sidebar.getSelectedEntry(), c.selected);
        for (int entry = 0; entry < SidebarComponent::numEntries; ++entry)
            EXPECT_EQ (dynamic_cast<CustomConcertinaPanel::PanelHeader*> (
                           editor.sidebar.entries.getHolder (entry)->getCustomHeader())
                           ->isSelected(),
                       entry == c.selected)
                << entry;
        // The discover window serves more than one entry, so visibility alone does not tell which
        // content it has. Discover has to leave page 1, while closing through My Profile has to
        // put the page back to 0.
        if (c.entry == SidebarComponent::discover)
        {
            EXPECT_EQ (editor.discoverPage, 1);
        }
        if (c.entry == SidebarComponent::myProfile)
        {
            EXPECT_EQ (editor.discoverPage, 0);
        }
    }
}

// Several views can be visible at once, yet one entry is lit. With the library and the assistant
// open the assistant wins; adding the update view moves the highlight there although the other two
// stay visible.
TEST_F (Sidebar, TheUpdateViewOutranksTheAssistantInTheHighlight)
{
    auto& editor = open();
    editor.assistantPopup.setVisible (true);
    editor.libraryTabs.setVisible (true);
    // The views are shown directly here, not through an entry, so the highlight is recomputed by
    // an explicit call before it is read.
    editor.sidebar.updateSelectedEntry();
    EXPECT_EQ (editor.sidebar.getSelectedEntry(), SidebarComponent::toneAssistant);
    editor.softwareUpdateView.setVisible (true);
    editor.sidebar.updateSelectedEntry();
    EXPECT_EQ (editor.sidebar.getSelectedEntry(), SidebarComponent::update);
    // Counting the lit headers catches an old highlight left on the assistant, which a look at the
    // selected entry alone would miss.
    int highlighted = 0;
    for (int entry = 0; entry < SidebarComponent::numEntries; ++entry)
        highlighted += dynamic_cast<CustomConcertinaPanel::PanelHeader*> (
                           editor.sidebar.entries.getHolder (entry)->getCustomHeader())
                               ->isSelected()
                           ? 1
                           : 0;
    EXPECT_EQ (highlighted, 1);
    editor.softwareUpdateView.setVisible (false);
}

TEST_F (Sidebar, ADoubleClickRunsTheActionThreeTimesAndShiftOnlyStopsMyProfile)
{
    auto& editor = open();
    // The library starts hidden, so three toggles go shown, hidden, shown. An even number of runs
    // would leave it hidden and fail the next check.
    doubleClick (editor, SidebarComponent::myLibrary);
    EXPECT_TRUE (editor.libraryTabs.isVisible());

    // Shift-click on "My Profile" changes nothing; on "My Library" it runs the action.
    editor.discoverWindow.setVisible (true);
    // Page 2 with the window visible is the state in which a plain click on My Profile closes it
    // and resets the page to 0. That both stay as they are shows that shift stopped the action.
    editor.discoverPage = 2;
    click (editor, SidebarComponent::myProfile,
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (editor.discoverPage, 2);
    EXPECT_TRUE (editor.discoverWindow.isVisible());
    click (editor, SidebarComponent::myLibrary,
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    // The library was left open by the double click, so this one run closes it. The page falling
    // from 2 to 0 shows that the action also reset the discover window on its way.
    EXPECT_EQ (editor.discoverPage, 0);
    EXPECT_FALSE (editor.libraryTabs.isVisible());
}

TEST_F (Sidebar, UpdateEntryOpensTheViewModallyAfterHidingTheOthers)
{
    UpdateServiceStandIn service;
    auto& editor = open();
    // The first check has to be over before the click, or the request caused by the click could
    // not be told apart from the one still running.
    ASSERT_TRUE (pumpUntil ([&editor] { return ! editor.softwareUpdateView.checker->isRefreshing(); }));
    editor.libraryTabs.setVisible (true);
    editor.assistantPopup.setVisible (true);
    click (editor, SidebarComponent::update);
    EXPECT_FALSE (editor.libraryTabs.isVisible() || editor.assistantPopup.isVisible());
    EXPECT_TRUE (editor.softwareUpdateView.isCurrentlyModal());
    EXPECT_EQ (editor.sidebar.getSelectedEntry(), SidebarComponent::update);
    // Two requests in total: one from the opening of the window, one from the click on the entry.
    // Opening the view therefore asks the service again instead of reusing the first answer.
    ASSERT_TRUE (pumpUntil ([&service] { return service.versionRequests() == 2; }));
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.softwareUpdateView.closeButton.isVisible(); }));
    // Calling the handler directly runs it at once, so the view can be checked on the next line.
    // The wait above makes sure the button is on offer at that moment.
    editor.softwareUpdateView.closeButton.onClick();
    EXPECT_FALSE (editor.softwareUpdateView.isVisible());
}

// For a loaded user preset "Save" needs three things together: a name other than "Default", no
// read-only flag, and at least one of the two changed flags. The first three rows each break one
// condition and the last row meets them all.
TEST_F (Sidebar, TheSaveItemIsOnlyForChangedWritableNamedPrograms)
{
    // The current program stands for a user preset that was loaded (each case records it as such).
    auto& editor = open();
    auto* program = processor.getCurrentProgramObject();
    ASSERT_NE (program, nullptr);
    struct Case
    {
        const char* name;
        bool modified, readOnly;
        bool enabled;
    };
    for (const auto& c : { Case { "Default", true, false, false }, Case { "Mine", true, true, false },
                           Case { "Mine", false, false, false }, Case { "Mine", true, false, true } })
    {
        // Read-only is lifted before the other fields are written and set again at the end, so no
        // field is written to a locked program. The second changed flag is held at false here,
        // which leaves the first one to decide.
        program->setReadOnly (false);
        program->setName (c.name);
        program->setModified (c.modified);
        program->setUnsaved (false);
        program->setReadOnly (c.readOnly);
        // Recorded after the name is set, so the record of the loaded preset and the program agree
        // in each case.
        processor.loadedPreset.recordCurrentUserPreset();
        const auto menu = editor.sidebar.createSaveMenu();
        EXPECT_EQ (menuTexts (menu), juce::StringArray ("Save", "Save As New Preset", "Create Preset Folder"));
        EXPECT_EQ (findItem (menu, "Save")->isEnabled, c.enabled) << c.name << c.modified << c.readOnly;
        EXPECT_EQ (findItem (menu, "Save")->itemID, SidebarComponent::saveItem);
        EXPECT_TRUE (findItem (menu, "Save As New Preset")->isEnabled);
        EXPECT_TRUE (findItem (menu, "Create Preset Folder")->isEnabled);
    }
    // The second changed flag counts as well.
    program->setReadOnly (false);
    program->setModified (false);
    program->setUnsaved (true);
    EXPECT_TRUE (editor.sidebar.canSaveOverCurrentProgram());

    // Once a pack preset plays, "Save" no longer overwrites the user preset: it stores anew.
    program->setUnsaved (false);
    // The program now has neither changed flag set, yet "Save" is enabled: it would add a new
    // preset, which needs no changes to an old one. Overwriting and storing anew are two separate
    // questions to the sidebar, and here the answers differ.
    processor.loadedPreset.recordPack ("Some Pack", "Some Preset");
    EXPECT_FALSE (editor.sidebar.canSaveOverCurrentProgram());
    EXPECT_TRUE (editor.sidebar.savesAsNewPreset());
    EXPECT_TRUE (findItem (editor.sidebar.createSaveMenu(), "Save")->isEnabled);
}

TEST_F (Sidebar, SaveAsNewAndNewFolderOpenTheLibraryOnMyPresets)
{
    auto& editor = open();
    for (const int item : { int (SidebarComponent::saveAsNewItem), int (SidebarComponent::createFolderItem) })
    {
        editor.libraryTabs.setVisible (true);
        // Starting from tab 1 makes the later check mean something: index 0 can then come from the
        // menu choice alone, not from the tab the library happened to have.
        editor.libraryTabs.getTabbedButtonBar().setCurrentTabIndex (1, true);
        editor.sidebar.handleSaveMenuResult (item);
        EXPECT_TRUE (editor.libraryTabs.isVisible()) << item;
        EXPECT_EQ (editor.libraryTabs.getCurrentTabIndex(), 0) << item;
        // Both items end in a modal dialog. It is cancelled without an answer, and the loop is
        // pumped so that it is gone before the next item is tried.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pumpFor (30);
    }
}

TEST_F (Sidebar, SavingAsNewWithNoFolderYetOffersToMakeOne)
{
    auto& editor = open();
    // This window's processor knows no folder but "Default" (folders left on disk are not its own).
    auto& banks = processor.getProgramBanks();
    // Counts down because removing a bank moves the later ones forward; going up, the bank after
    // each removed one would be skipped.
    for (int i = banks.getNumBanks() - 1; i >= 0; --i)
        if (! banks.getBank (i).getName().equals ("Default"))
            banks.removeBank (i);
    // A negative index means there is no folder to offer for a new preset. This is the state that
    // leads to the question, so the test stops here if it was not reached.
    ASSERT_LT (banks.getPreferredBankIndex(), 0);
    ASSERT_NE (processor.getCurrentBank(), nullptr);
    ASSERT_TRUE (processor.getCurrentBank()->getName().equals ("Default"));
    // The random part, eight characters of a fresh id, keeps the name from matching a folder that
    // an earlier run left on the disk.
    const auto folderName = "First Songs " + juce::Uuid().toString().substring (0, 8);
    // Cleans up from its destructor, so the folder also goes when a fatal assertion leaves the
    // test early. Dialogs still open are cancelled first.
    struct RemoveFolder
    {
        CorvaneProfilerAudioProcessor& processor;
        juce::String name;
        ~RemoveFolder()
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            auto& manager = processor.getUserPresetManager();
            const int bank = processor.getProgramBanks().indexOfBank (Norvex::String (name.toRawUTF8()));
            // The path is fetched while the index still refers to this bank; after deleteBank it
            // could no longer be looked up. If the test stopped before the folder was made, the
            // index is negative and nothing is deleted.
            const auto folder = manager.getFile (bank, -1);
            if (bank >= 0)
                (void) manager.deleteBank (bank);
            if (bank >= 0 && folder.getFullPathName().isNotEmpty())
                folder.deleteRecursively();
        }
    } removeFolder { processor, folderName };

    // Cancel stores nothing and opens no dialog, from "Save As New Preset" and from "Save" of a pack preset.
    for (const int item : { int (SidebarComponent::saveAsNewItem), int (SidebarComponent::saveItem) })
    {
        // Recorded again for each item, because "Save" stores as new only while a pack preset is
        // the loaded one.
        processor.loadedPreset.recordPack ("Some Pack", "Some Preset");
        AlertAnswerer cancel ("Cancel");
        editor.sidebar.handleSaveMenuResult (item);
        ASSERT_TRUE (cancel.wait()) << item;
        EXPECT_EQ (cancel.title, "Save As New Preset");
        EXPECT_EQ (cancel.message, SidebarComponent::noFolderYetQuestion);
        // Gives a follow-up dialog time to appear, so that finding no alert really means Cancel
        // ended the matter. The preferred index staying negative shows that no folder was made.
        pumpFor (30);
        EXPECT_EQ (AlertAnswerer::findAlert(), nullptr) << item;
        EXPECT_LT (banks.getPreferredBankIndex(), 0);
    }

    // "Create Folder": the folder dialog, then the new-preset dialog on that folder.
    AlertAnswerer create ("Create Folder");
    editor.sidebar.handleSaveMenuResult (SidebarComponent::saveAsNewItem);
    ASSERT_TRUE (create.wait());
    AlertAnswerer folder ("OK",
                          [&folderName] (juce::AlertWindow& dialog)
                          {
                              if (auto* field = dialog.getTextEditor ("BankName"))
                                  field->setText (folderName);
                          });
    ASSERT_TRUE (folder.wait());
    EXPECT_EQ (folder.title, "Create New Folder");
    juce::String chosenFolder;
    AlertAnswerer preset ("OK",
                          [&chosenFolder] (juce::AlertWindow& dialog)
                          {
                              if (auto* field = dialog.getTextEditor ("ProgramName"))
                                  field->setText ("First Song");
                              // Reads the folder the dialog proposes without changing it. It has
                              // to be the one just created, so the user need not pick it again.
                              if (auto* folders = dialog.getComboBoxComponent ("BankIndex"))
                                  chosenFolder = folders->getText();
                          });
    ASSERT_TRUE (preset.wait());
    EXPECT_TRUE (preset.title.startsWith ("Add New")) << preset.title;
    EXPECT_EQ (preset.title, "Add New Preset");
    EXPECT_EQ (preset.message, "Enter the new Preset name:");
    EXPECT_EQ (chosenFolder, folderName);
    const int bank = banks.indexOfBank (Norvex::String (folderName.toRawUTF8()));
    ASSERT_GE (bank, 0);
    // With -1 in place of a program index, getFile gives the bank's folder, and the preset is
    // looked for inside it. The loaded-preset record is checked as well, since the new preset has
    // to become the current one.
    EXPECT_TRUE (processor.getUserPresetManager().getFile (bank, -1).getChildFile ("First Song.cvup").existsAsFile());
    EXPECT_EQ (processor.loadedPreset.getKind(), LoadedPreset::Kind::user);
    EXPECT_EQ (processor.loadedPreset.getName(), "First Song");
    EXPECT_EQ (processor.loadedPreset.getFolder(), folderName);
}

TEST_F (Sidebar, TheReplaceQuestionGoesWithItsWindow)
{
    auto& editor = open();
    // A loaded user preset "Mine" with changes.
    auto* program = processor.getCurrentProgramObject();
    ASSERT_NE (program, nullptr);
    program->setName ("Mine");
    program->setModified (true);
    processor.loadedPreset.recordCurrentUserPreset();
    editor.sidebar.handleSaveMenuResult (SidebarComponent::saveItem);
    auto* alert = AlertAnswerer::findAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Save");
    EXPECT_EQ (AlertAnswerer::messageOf (*alert),
               "Would you like to replace your currently saved preset \"Mine\" in the folder \""
                   + juce::String (processor.getCurrentBank()->getName().toUTF8()) + "\"?");
    EXPECT_EQ (alert->getNumButtons(), 3);
    // A safe pointer turns null when the alert is deleted. After the window has closed, the last
    // check can thus accept either outcome, an alert that is gone or one that is no longer modal,
    // without touching a deleted object.
    juce::Component::SafePointer<juce::AlertWindow> open (alert);
    close();
    // The question is a child of the window: closing the window ends it without an answer.
    pumpFor (50);
    EXPECT_TRUE (open == nullptr || ! open->isCurrentlyModal());
}

// The menus of the bottom row reach over the edge of the window's frame. Once a choice closed the menu and
// its dialog is up, what the display shows where the menu was is the window's own drawing, frame and all,
// with no part of the menu left painted there.
TEST_F (Sidebar, AChoiceLeavesNoPartOfItsMenuOnTheWindowWhileItsDialogShows)
{
    auto& editor = open();
    // The editor opens as a desktop window of its own; it is taken off so that the frame can hold
    // it as content and the two are drawn through one native window.
    editor.removeFromDesktop();
    // A frame as the standalone's: drawn by JUCE, with the one-pixel border the menu reaches over.
    juce::DocumentWindow frame ("frame", juce::Colours::black, juce::DocumentWindow::closeButton, true);
    frame.setUsingNativeTitleBar (false);
    frame.setResizable (false, false);
    // Not owned: the fixture keeps the editor, and the frame must not delete it. The second
    // argument sizes the frame to fit the editor.
    frame.setContentNonOwned (&editor, true);
    frame.setTopLeftPosition (10, 10);
    frame.setVisible (true);
    // Declared after the frame and so destroyed before it: dialogs and menus are closed and the
    // editor is let go while the frame still exists, also when an assertion ends the test early.
    struct ClearFrame
    {
        juce::DocumentWindow& frame;
        ~ClearFrame()
        {
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            juce::PopupMenu::dismissAllActiveMenus();
            frame.clearContentComponent();
        }
    } clearFrame { frame };
    ASSERT_TRUE (pumpUntil ([&frame] { return frame.isShowing() && frame.getPeer() != nullptr; }));

    // A menu is recognised by exclusion, as a showing desktop window that is neither the frame nor
    // an alert. Another top-level window opened by this test would be taken for the menu, so none
    // may be added without changing this.
    const auto findMenu = [&frame]() -> juce::Component*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i);
                window != &frame && window->isShowing() && dynamic_cast<juce::AlertWindow*> (window) == nullptr)
                return window;
        return nullptr;
    };
    // The innermost parts of a menu's window: its items, top to bottom.
    const auto itemsOf = [] (juce::Component& menu)
    {
        std::vector<juce::Component*> items;
        // A lambda held by auto cannot name itself, so the recursion goes through a std::function
        // captured by reference. Components without children are taken as items, in the order the
        // parents list them.
        std::function<void (juce::Component&)> collect = [&items, &collect] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (child->getNumChildComponents() == 0 && child->isVisible())
                    items.push_back (child);
                collect (*child);
            }
        };
        collect (menu);
        return items;
    };
    // The save menu is opened and "Save As New Preset", its second item, clicked with the real pointer as a
    // hand does it: the pointer comes to the item and rests, the button goes down and comes up (a choice
    // by mouse leaves the menu's window up a little longer than one made from the keyboard). A click the
    // menu misses closes it without a choice; the menu is then opened again, a few times at most.
    juce::Rectangle<int> menuArea;
    bool dialogShows = false;
    for (int attempt = 0; attempt < 8 && ! dialogShows; ++attempt)
    {
        // triggerClick posts the click instead of running it, so the menu appears some time later
        // and has to be waited for.
        editor.sidebar.buttonSave.triggerClick();
        // On a loaded machine a menu can close before it is seen (a click still on its way): ask again.
        if (! pumpUntil ([&findMenu] { return findMenu() != nullptr; }, 5000))
        {
            juce::PopupMenu::dismissAllActiveMenus();
            pumpFor (100);
            continue;
        }
        // The menu deletes itself when it closes. The safe pointer then reads null, which is how
        // the wait further down learns that it has gone.
        const juce::Component::SafePointer<juce::Component> menu (findMenu());
        ASSERT_NE (menu, nullptr);
        // The menu's screen area is turned into the frame's coordinates and cut to the frame,
        // because what lies outside belongs to other windows and cannot be compared. It has to be
        // taken now, since the menu is gone when the pixels are read.
        menuArea = frame.getLocalArea (nullptr, menu->getScreenBounds()).getIntersection (frame.getLocalBounds());
        ASSERT_FALSE (menuArea.isEmpty()) << "the menu reaches over the frame";
        ASSERT_GT (menuArea.getBottom(), editor.getBoundsInParent().getBottom()) << "and over the frame's edge";
        const auto items = itemsOf (*menu);
        ASSERT_GE (items.size(), 2u);
        const auto itemCentre = items[1]->getScreenBounds().getCentre();
        ASSERT_TRUE (movePointerTo (itemCentre.x, itemCentre.y)) << "the display takes no test input";
        // The rest lets the menu notice the pointer over the item before the button goes down, and
        // the pause between press and release below does the same for the press.
        pumpFor (200);
        ASSERT_TRUE (pressLeftButton (true));
        pumpFor (100);
        ASSERT_TRUE (pressLeftButton (false));
        // (The menu is modal too, while it shows.)
        if (! pumpUntil ([&menu] { return menu == nullptr; }, 5000))
        {
            juce::PopupMenu::dismissAllActiveMenus();
            pumpFor (100);
            continue;
        }
        // Modal components are counted only after the menu has gone, so a count above zero means
        // the dialog. If none appears, the click closed the menu without a choice and the loop
        // tries again.
        dialogShows =
            pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, 5000);
    }
    ASSERT_TRUE (dialogShows);

    // What the frame draws there now, against what the display shows, once it has caught up.
    const auto differing = [&]
    {
        // Scale 1.0 gives one image pixel per point of the area, so both sides can be walked with
        // the same x and y.
        const auto drawn = frame.createComponentSnapshot (menuArea, true, 1.0f);
        const juce::Image::BitmapData drawnPixels (drawn, juce::Image::BitmapData::readOnly);
        const auto shown = readShownPixels (frame.getPeer()->getNativeHandle(), menuArea.getX(), menuArea.getY(),
                                            menuArea.getWidth(), menuArea.getHeight());
        if (! shown)
            return -1;
        int count = 0;
        for (int y = 0; y < menuArea.getHeight(); ++y)
            for (int x = 0; x < menuArea.getWidth(); ++x)
                if ((drawnPixels.getPixelColour (x, y).getARGB() & 0xffffffu)
                    != (*shown)[static_cast<size_t> (y * menuArea.getWidth() + x)])
                    ++count;
        return count;
    };
    ASSERT_TRUE (pumpUntil ([&differing] { return differing() == 0; }, 5000))
        << differing() << " pixels of " << menuArea.toString() << " show something else than the window draws";
}

TEST_F (Sidebar, TheAppearanceItemsStoreTheThemeAndTickIt)
{
    auto& editor = open();
    auto& settings = PluginGlobalSettings::getInstance();
    // Reads the settings file from disk each time, so it proves the choice was written and not
    // just held in memory. A missing file or key gives -1, which matches neither theme.
    const auto storedTheme = [&settings]
    {
        const juce::File file (juce::String (settings.getSettingsFile().getFullPathName().toUTF8()));
        return static_cast<int> (juce::JSON::parse (file.loadFileAsString()).getProperty ("GUI Theme", -1));
    };
    editor.sidebar.handleSettingsMenuResult (SidebarComponent::lightItem);
    EXPECT_EQ (storedTheme(), 1);
    EXPECT_EQ (CorvaneLookAndFeel::getInstance().getColourScheme(), 1);
    auto menu = editor.sidebar.createSettingsMenu();
    EXPECT_TRUE (findItem (menu, "Light")->isTicked);
    EXPECT_FALSE (findItem (menu, "Dark")->isTicked);
    // The version line, greyed in the light scheme.
    auto* version = findItem (menu, "2.7.4 2025.12 x86_64");
    ASSERT_NE (version, nullptr);
    EXPECT_FALSE (version->isEnabled);
    EXPECT_EQ (version->colour, juce::Colour (0xff6b6b6b));

    editor.sidebar.handleSettingsMenuResult (SidebarComponent::darkItem);
    EXPECT_EQ (storedTheme(), 0);
    EXPECT_EQ (CorvaneLookAndFeel::getInstance().getColourScheme(), 0);
    menu = editor.sidebar.createSettingsMenu();
    EXPECT_FALSE (findItem (menu, "Light")->isTicked);
    EXPECT_TRUE (findItem (menu, "Dark")->isTicked);
    EXPECT_EQ (findItem (menu, "2.7.4 2025.12 x86_64")->colour, juce::Colour (0xff959595));
    for (const char* text : { "Small", "Medium", "Large", "User Manual" })
        EXPECT_NE (findItem (menu, text), nullptr) << text;
}

// The size menu ticks the size the window has, and a chosen size comes back with the session, as
// the standalone's next start and a host's reopened project restore it.
TEST_F (Sidebar, TheSizeMenuTicksTheCurrentSizeAndTheChoiceComesBackWithTheSession)
{
    auto& editor = open();
    // The footer's settings menu and the window's right-click menu tick the same size.
    const auto ticked = [&editor]
    {
        juce::StringArray names;
        const auto menu = editor.sidebar.createSettingsMenu();
        const auto rightClick = editor.createSizeMenu();
        for (const char* text : { "Small", "Medium", "Large" })
        {
            auto* item = findItem (menu, text);
            auto* same = findItem (rightClick, text);
            EXPECT_EQ (item != nullptr && item->isTicked, same != nullptr && same->isTicked) << text;
            if (item != nullptr && item->isTicked)
                names.add (text);
        }
        return names.joinIntoString (",");
    };
    struct Case
    {
        int item;
        const char* name;
    };
    for (const auto& c :
         { Case { SidebarComponent::mediumSizeItem, "Medium" }, Case { SidebarComponent::smallSizeItem, "Small" } })
    {
        editor.sidebar.handleSettingsMenuResult (c.item);
        EXPECT_EQ (ticked(), c.name);
    }
    // A size dragged between two choices ticks none.
    editor.setSize (editor.getWidth() + 40, editor.getHeight() + 26);
    // From Small, 981 by 632, the window went to 1021 by 658, which lies between Small and Medium.
    // The tick follows the window's actual size, not the last choice made in the menu.
    EXPECT_EQ (ticked(), "");

    editor.sidebar.handleSettingsMenuResult (SidebarComponent::smallSizeItem);
    const int smallWidth = editor.getWidth();
    // Runs one timer tick by hand, so the state is taken after the editor's periodic work without
    // waiting for the timer.
    editor.timerCallback();
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Placed between saving and restoring the state: the stored scale is changed to 1.0 so that
    // the small width after reopening has to come back with the restored session.
    storeScale (1.0);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto& reopened = reopen();
    EXPECT_EQ (reopened.getWidth(), smallWidth);
    const auto menu = reopened.sidebar.createSettingsMenu();
    EXPECT_TRUE (findItem (menu, "Small")->isTicked);
}

TEST_F (Sidebar, TheManualOpensWhenInstalledAndIsReportedMissingOtherwise)
{
    auto& editor = open();
    auto manual = editor.sidebar.getUserManualFile();
    EXPECT_TRUE (manual.getFullPathName().endsWith ("/Tolvaris/Corvane/Manual/Tolvaris Corvane User Manual.pdf"));
    EXPECT_TRUE (manual.getFullPathName().startsWith (juce::String (
        Norvex::File::getSpecialLocation (Norvex::File::commonApplicationDataDirectory).getFullPathName().toUTF8())));
    juce::Array<juce::File> opened;
    // Replaces the step that would open the document with one that records the file and reports
    // success, so the test starts no viewer and can check exactly which file was asked for.
    editor.sidebar.openFile = [&opened] (const juce::File& file)
    {
        opened.add (file);
        return true;
    };

    // Makes the missing case certain, whatever is on this machine. The file is looked for when the
    // item is chosen, so the same editor finds it once it has been created below.
    manual.deleteFile();
    {
        AlertAnswerer answerer ("OK");
        editor.sidebar.handleSettingsMenuResult (SidebarComponent::userManualItem);
        ASSERT_TRUE (answerer.wait());
        EXPECT_EQ (answerer.title, "Error");
        EXPECT_EQ (answerer.message, "Manual not found - please reinstall the application");
    }
    EXPECT_TRUE (opened.isEmpty());

    ASSERT_TRUE (manual.create().wasOk());
    editor.sidebar.handleSettingsMenuResult (SidebarComponent::userManualItem);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], manual);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
    manual.deleteFile();
}

TEST_F (Sidebar, UndoAndRedoFollowTheHistory)
{
    auto& editor = open();
    // Nothing to undo or redo right after the plug-in is loaded.
    editor.sidebar.refresh();
    EXPECT_FALSE (editor.sidebar.buttonUndo.isEnabled());
    EXPECT_FALSE (editor.sidebar.buttonRedo.isEnabled());

    // Adds one step to the history as an action of four values, the last being the new one. The
    // history alone matters here, so no control is moved.
    const auto edit = [this] (float value)
    {
        processor.getUndoHandler().addAction ({ Norvex::Variant ("Parameter"), Norvex::Variant (0),
                                                Norvex::Variant (0.0), Norvex::Variant (static_cast<double> (value)) });
    };
    edit (0.5f);
    editor.sidebar.refresh();
    EXPECT_TRUE (editor.sidebar.buttonUndo.isEnabled());
    EXPECT_FALSE (editor.sidebar.buttonRedo.isEnabled());
    editor.sidebar.buttonUndo.triggerClick();
    // The click is posted to the message loop, so the undo has not happened yet when triggerClick
    // returns.
    pumpFor (30);
    editor.sidebar.refresh();
    EXPECT_TRUE (editor.sidebar.buttonRedo.isEnabled());
    // A new edit after an undo drops the step that could have been redone: redo is enabled before
    // this line and has to be disabled after it.
    edit (0.25f);
    editor.sidebar.refresh();
    EXPECT_FALSE (editor.sidebar.buttonRedo.isEnabled());
}

TEST_F (Sidebar, IconsFollowTheSchemeInEverySlot)
{
    auto& editor = open();
    // Samples one pixel of the source image in each icon slot. An empty slot is reported as a
    // failure and stands in the list as a default colour, which keeps the indexes of the dark and
    // light lists in step.
    const auto centres = [&editor]
    {
        std::vector<juce::Colour> colours;
        for (const auto& slot : editor.sidebar.iconSlots)
        {
            EXPECT_NE (slot, nullptr);
            colours.push_back (slot != nullptr ? slot->getSourceImage().getPixelAt (40, 40) : juce::Colour());
        }
        return colours;
    };
    const auto dark = centres();
    EXPECT_EQ (dark[0], juce::Colour (0xff34302c));
    CorvaneLookAndFeel::getInstance().setColourScheme (1);
    // Lets the icons be replaced after the scheme change before they are sampled again.
    pumpFor (50);
    const auto light = centres();
    for (size_t i = 0; i < dark.size(); ++i)
    {
        // The limits leave a wide gap: below 0.3 in scheme 0 and above 0.7 in scheme 1, so an icon
        // that ignored the switch fails one of the two whichever colour it has.
        EXPECT_LT (dark[i].getPerceivedBrightness(), 0.3f) << i;
        EXPECT_GT (light[i].getPerceivedBrightness(), 0.7f) << i;
    }
}
} // namespace

TEST_F (Sidebar, TheSettingsMenuOpensTheAccountDialog)
{
    auto& editor = open();
    const auto menu = editor.sidebar.createSettingsMenu();
    ASSERT_NE (findItem (menu, "Account"), nullptr);
    editor.sidebar.handleSettingsMenuResult (SidebarComponent::accountItem);
    // The menu's place is painted again on the ticks while the dialog is up.
    EXPECT_GE (editor.getRepaintTicksLeft(), Editor::repaintTicksAfterMenu);
    auto* window = AlertAnswerer::findAlert();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getComponentID(), "AccountDialogWindow");
    EXPECT_EQ (window->getName(), "Account");
    // The dialog is a child of the editor and not a desktop window, so it goes away with the
    // editor.
    EXPECT_EQ (window->getParentComponent(), &editor);
    // Set up after the checks above, so the dialog is still open while its id, name and parent are
    // read.
    AlertAnswerer answerer ("Close");
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}

} // namespace sidebar_tests
