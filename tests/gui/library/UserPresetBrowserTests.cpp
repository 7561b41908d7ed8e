/*
 * Drives a real preset browser component through a test application, a pack on disk and saved
 * preset files, and checks the rows, filters, layout, stored state and loading it produces. The
 * fixture writes the pack, fills the banks, saves each preset, waits for the packs to load and
 * only then builds the browser, since its rows combine preset metadata with pack details. Tests
 * reach into the component's members, call its handlers directly or click its buttons, and read
 * the results from its row lists or from recording doubles. Clicks and text changes arrive through
 * the message queue, so the tests pump it before they look at the outcome.
 */
#include "../../presets/InstalledPackFiles.h"
#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "TestApplication.h"
#include "common/HeaderConstants.h"
#include "framework/core/JSON.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/library/UserPresetBrowserComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

// This file's names stay its own when the program's files compile in batches.
namespace user_preset_browser_tests
{

namespace
{
using corvane::test::BrowserWindow;
namespace fs = std::filesystem;

Norvex::File toFile (const fs::path& path)
{
    return Norvex::File (Norvex::String (path.string()));
}

using TestLibraryProcessor = corvane::test::LibraryProcessorStandIn;

// The pack "Pack A" holds "Lead Tone" (with an instrument type) and "Plain Tone" (without one).
// User banks: "Live" with two artist presets (one on a missing pack), trace presets and its seed,
// "default" with one preset, and the test application's "Default". "Trace Amp" is a favourite.
class UserPresetBrowser : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so the temporary home has to come
    // before the settings, whose file path is built from it.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { toFile (home.path() / "Settings.json") };
    std::unique_ptr<TestLibraryProcessor> processor;
    std::unique_ptr<UserPresetBrowserComponent> browser;
    corvane::test::RecordingEditor editor;

    // A failed ASSERT in here ends the setup and gtest skips the test body, but TearDown still
    // runs. The processor is therefore created before the first ASSERT, because TearDown uses it
    // without a check.
    void SetUp() override
    {
        corvane::test::writeLibraryTestPack (home.path());

        processor = std::make_unique<TestLibraryProcessor> (home.path());
        processor->editor = &editor;
        auto& app = processor->testApplication;
        app.addBank ("Live", { "Artist One", "Artist Two", "Artist Plain", "Trace Amp", "Trace Plain", "Trace Lower" },
                     true);
        app.addBank ("default", { "Song" }, false);
        // The keys on the left are preset names, and "Trace Plain" and "Song" are left out to stay
        // without metadata. "lead tone" differs in case from the pack's "Lead Tone" on purpose:
        // the row must still find the pack's details, yet show the name as the preset spells it.
        const std::map<juce::String, std::map<juce::String, juce::String>> metadata {
            { "Artist One",
              { { "ProfileReference", "ref" }, { "ProfilePack", "Pack A" }, { "ProfileName", "lead tone" } } },
            { "Artist Two", { { "ProfileReference", "ref" }, { "ProfilePack", "Missing" }, { "ProfileName", "X" } } },
            { "Artist Plain",
              { { "ProfileReference", "ref" }, { "ProfilePack", "Pack A" }, { "ProfileName", "Plain Tone" } } },
            { "Trace Amp",
              { { "TraceType", "Amp" }, { "TraceAmplifier", "Amp B, Amp A" }, { "TraceInstrumentType", "Bass" } } },
            { "Trace Lower", { { "TraceUserName", "Kim" }, { "TraceAmplifier", "amp a" } } },
        };
        auto& live = banks().getBank (banks().indexOfBank ("Live"));
        for (int p = 0; p < live.getNumPrograms(); ++p)
        {
            auto& program = live.getProgram (p);
            // The programs use Norvex strings and the map uses juce strings, so names, keys and
            // values cross over as UTF-8.
            const juce::String name (program.getName().toUTF8());
            if (const auto found = metadata.find (name); found != metadata.end())
                for (const auto& [key, value] : found->second)
                    program.addMetadata (key.toRawUTF8(), Norvex::Variant (value.toRawUTF8()));
            // Runs for each program of the bank, so the flag is set to false everywhere but on
            // "Trace Amp". That gives the search for "1" and the Favourite column exactly one hit.
            program.setFavourited (name == "Trace Amp");
            program.commitChanges();
        }
        // Puts the presets of all banks on disk, so that the heart test can read back a preset
        // file and find the flag in it.
        for (int b = 0; b < banks().getNumBanks(); ++b)
            for (int p = 0; p < banks().getBank (b).getNumPrograms(); ++p)
                ASSERT_TRUE (processor->manager.saveProgram (b, p, 0).wasOk());

        processor->packs.startLoadingAllPacks();
        // Loading goes on while messages are pumped. A browser built before it ends would lack the
        // rows that the first test expects straight after setup.
        ASSERT_TRUE (BrowserWindow::pumpUntil (
            [this] { return processor->packs.getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
        makeBrowser();
    }
    void TearDown() override
    {
        // The browser was built on references to the processor and the settings, so it goes first,
        // while both still exist. If the setup stopped early the pointer is empty and the reset
        // does nothing.
        browser.reset();
        processor->packs.stopLoadingAllPacks();
    }

    // Uses the fixture's processor and settings each time, so a second call shows what a new
    // browser takes over from an earlier one. The rows are ready on return, as refresh() is called
    // here and not left to the message queue.
    void makeBrowser()
    {
        browser = std::make_unique<UserPresetBrowserComponent> (*processor, settings);
        browser->refresh();
    }
    Norvex::ProgramBankAggregator& banks() { return processor->testApplication.getProgramBanks(); }
    // Gives the names sorted without regard to case, so expectations are written alphabetically
    // and do not depend on the table's sort order. A browser without a row list yields an empty
    // array.
    juce::StringArray visibleNames()
    {
        juce::StringArray names;
        if (browser->visibleRows != nullptr)
            for (auto* row : browser->visibleRows->getChildIterator())
                names.add (row->getStringAttribute ("PresetName"));
        names.sort (true);
        return names;
    }
    // Looks through all rows, filtered out or not, and compares names with exact case. Returns
    // null when no row matches, and needs allRows to be built already.
    juce::XmlElement* rowOf (const juce::String& name)
    {
        for (auto* row : browser->allRows->getChildIterator())
            if (row->getStringAttribute ("PresetName") == name)
                return row;
        return nullptr;
    }
    BrowserFilterListComponent& list (int category) { return corvane::test::filterListOf (*browser, category); }
    // The field tells of text changes asynchronously, as it does while the user types.
    void type (const juce::String& text)
    {
        // Without the pump the change would still be queued, and a caller reading searchText or
        // the rows next would see the state before the typing.
        browser->searchField.setText (text, juce::sendNotification);
        BrowserWindow::pump();
    }
};

TEST_F (UserPresetBrowser, RowsComeFromThePackPresetOrTheTraceDescription)
{
    ASSERT_NE (browser->allRows, nullptr) << "built once the packs have loaded";
    // Seven names: the six presets of "Live" and "Song" from "default". Later tests use this count
    // to tell that no filter is active.
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Artist One", "Artist Plain", "Artist Two", "Song", "Trace Amp",
                                                    "Trace Lower", "Trace Plain" }))
        << "no seed presets, nothing of the bank Default, the bank default listed";
    struct Case
    {
        const char* name;
        // Only the attributes named here are compared. A missing attribute reads as empty text, so
        // an expected "" is met by an absent attribute as well as by an empty one.
        std::map<juce::String, juce::String> expected;
    };
    const Case cases[] = {
        { "Artist One",
          { { "PresetType", "Artist Preset" },
            { "ArtistUser", "Pack A" },
            { "ProfileTrace", "lead tone" },
            { "Amplifier", "Amp A" },
            { "Cabinet", "Greenback" },
            { "Microphone", "Dynamic" },
            { "Guitar", "Strat" },
            { "Pickup", "Bridge" },
            { "Notes", "crunchy lead" },
            { "Instrument", "Guitar" },
            { "GainType", "High" },
            { "Stomp", "Boost" },
            { "Favourite", "0" },
            { "Folder", "Live" } } },
        { "Artist Plain", { { "Amplifier", "Amp C" }, { "GainType", "Low" }, { "Folder", "Live" } } },
        { "Artist Two", // its pack is not installed
          { { "PresetType", "Artist Preset" },
            { "ArtistUser", "Missing" },
            { "ProfileTrace", "X" },
            { "Amplifier", "" } } },
        { "Trace Amp",
          { { "PresetType", "Trace: Amp" },
            { "ArtistUser", "Unknown Username" },
            { "Amplifier", "Amp B, Amp A" },
            { "Instrument", "Bass" },
            { "Guitar", "" },
            { "Favourite", "1" } } },
        { "Trace Plain", { { "PresetType", "Trace: " }, { "ArtistUser", "Unknown Username" } } },
        { "Trace Lower", { { "ArtistUser", "Kim" } } },
    };
    for (const auto& c : cases)
    {
        auto* row = rowOf (c.name);
        // Ends the test at the first missing row, since the loop below dereferences the pointer.
        ASSERT_NE (row, nullptr) << c.name;
        for (const auto& [attribute, value] : c.expected)
            EXPECT_EQ (row->getStringAttribute (attribute), value) << c.name << " " << attribute;
    }
}

TEST_F (UserPresetBrowser, SearchAndFiltersNarrowTheRows)
{
    type ("  amp ");
    EXPECT_EQ (browser->searchText, "amp");
    // Keeps the address of the current result. Text that trims to the same "amp" must leave this
    // very object in place.
    const auto* filtered = browser->visibleRows.get();
    type ("  amp    ");
    EXPECT_EQ (browser->visibleRows.get(), filtered) << "more spaces do not filter again";
    // Matches the "crunchy lead" notes that "Artist One" takes from its pack, so the search
    // ignores case and covers more than the preset name.
    type ("CRUNCH");
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Artist One" }));
    // The search also reads the Favourite attribute, which is "1" for "Trace Amp" alone.
    type ("1");
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Trace Amp" })) << "favourites";
    browser->searchField.onEscapeKey();
    BrowserWindow::pump();
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (visibleNames().size(), 7);

    struct Case
    {
        std::map<int, juce::StringArray> selected;
        juce::StringArray expected;
    };
    // Values within one list are alternatives, while separate lists must all match: "Amp A" passes
    // two rows, and adding "Bass" in list 6 leaves "Trace Amp". "Trace Amp" passes for "Amp A"
    // because its text "Amp B, Amp A" is treated as two values. Case counts here, unlike in the
    // search, so "Trace Lower" with "amp a" appears only once that spelling is selected too.
    const Case cases[] = {
        { { { 7, { "Amp A" } } }, { "Artist One", "Trace Amp" } },
        { { { 7, { "Amp A", "amp a" } } }, { "Artist One", "Trace Amp", "Trace Lower" } },
        { { { 7, { "Amp A" } }, { 6, { "Bass" } } }, { "Trace Amp" } },
        { { { 12, { "Strat" } } }, { "Artist One" } }, // empty texts never pass
    };
    for (const auto& c : cases)
    {
        // Selections stay in the lists between cases, so they are emptied first; otherwise each
        // case would also be narrowed by the one before.
        for (auto* l : browser->filterPanel.lists)
            l->selectedValues.clear();
        for (const auto& [category, values] : c.selected)
            list (category).selectedValues = values;
        // The values were written straight into the lists without a click, so the filtering has to
        // be started by hand.
        browser->applyFilters (0);
        EXPECT_EQ (visibleNames(), c.expected) << c.expected.joinIntoString (",");
    }
    // The last case left "Strat" selected and one row visible, so the return to seven rows shows
    // that the reset button really clears the lists.
    browser->filterSelectionChanged (7, {});
    EXPECT_TRUE (browser->resetFilterButton.isVisible());
    browser->resetFilterButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_EQ (visibleNames().size(), 7);
}

// The heights share out the 318 units of the component. The table begins at 25 and takes the other
// 293; with the filter panel open, panel and table get 146 each, as 293 halves to 146 with one
// unit left over, and the table moves down to 25 + 146 = 171.
TEST_F (UserPresetBrowser, LaysOutInDesignUnitsAndPaintsBothSchemes)
{
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 0, 1089, 318));
    EXPECT_EQ (browser->closeButton->getPosition(), juce::Point<int> (1066, 3));
    EXPECT_EQ (browser->table.getBounds(), juce::Rectangle<int> (0, 25, 1089, 293));
    browser->filterToggleButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_TRUE (browser->filterPanelShown);
    EXPECT_EQ (browser->filterViewport.getBounds(), juce::Rectangle<int> (0, 25, 1089, 146));
    EXPECT_EQ (browser->table.getBounds(), juce::Rectangle<int> (0, 171, 1089, 146));
    browser->filterToggleButton.triggerClick();
    BrowserWindow::pump();

    for (const auto& [scheme, background] : { std::pair { 0, 0xff161616u }, std::pair { 1, 0xffb6b6b6u } })
    {
        corvane::test::ScopedColourScheme colours (scheme);
        // The browser takes on the colours of the scheme in force when this is called, so it has
        // to follow the scheme change and precede the painting. The pixel read below lies at y 10,
        // in the strip above the table.
        browser->updateColourScheme();
        BrowserWindow window (*browser, 1089, 318);
        EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 600, 10 }), background, 0)) << scheme;
        EXPECT_EQ (browser->searchField.findColour (juce::TextEditor::textColourId).getARGB(),
                   scheme == 0 ? 0xffc78bd5u : 0xff8216b1u);
    }
    // The last scheme's scope has ended by now, so the browser is brought in line with the scheme
    // that is in force again.
    browser->updateColourScheme();
}

TEST_F (UserPresetBrowser, HeartsStoreTheFlagWithTheSavedValues)
{
    // Collects the action messages in order, so the test can check their number as well as their
    // text.
    struct Messages : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override { received.add (m); }
        juce::StringArray received;
    } messages;
    browser->addActionListener (&messages);

    // "Artist One" is current and holds an edit the user has not saved.
    const int live = banks().indexOfBank ("Live");
    auto& bank = banks().getBank (live);
    const int artist = bank.indexOfProgram ("Artist One");
    processor->testApplication.selectProgram (artist, true);
    // Changes a value in memory only. Storing the heart must write the preset file without
    // dropping this 0.75 or clearing the modified mark.
    bank.getProgram (artist).setParameterValue (1, 0.75f);
    bank.getProgram (artist).setModified (true);

    browser->setFavourite (-1, "Live", "Artist One", true, true);
    const auto file = processor->presetsRoot.getChildFile ("Live").getChildFile ("Artist One.cvup");
    Norvex::Variant stored;
    ASSERT_TRUE (Norvex::JSON::parse (file.loadFileAsString().toRawUTF8(), stored).wasOk());
    EXPECT_TRUE (stored.getProperty ("Attributes").getProperty ("Favourited").getBool());
    // The lookup is given other capitals than the stored bank and preset names, and must find them
    // all the same.
    EXPECT_TRUE (browser->isFavourite (-1, "live", "ARTIST ONE"));
    EXPECT_TRUE (bank.getProgram (artist).isModified()) << "the edit stays unsaved";
    EXPECT_FLOAT_EQ (bank.getProgram (artist).getParameter (1).value, 0.75f);
    // The message comes asynchronously. After the first has arrived, one more pump gives a surplus
    // second one the chance to show up, and the comparison then demands exactly one.
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return ! messages.received.isEmpty(); }));
    BrowserWindow::pump();
    EXPECT_EQ (messages.received, juce::StringArray ({ FavouritePresetsChangedActionMessage }));
    EXPECT_FALSE (browser->isFavourite (-1, "Live", "Nothing"));
    // The listener is a local object and the browser lives on until TearDown, so it must be taken
    // off before it goes out of scope.
    browser->removeActionListener (&messages);
}

TEST_F (UserPresetBrowser, SearchStateSurvivesResetsAndRebuilds)
{
    type ("amp");
    // Showing the browser afresh empties the search but moves the text to previousSearchText. A
    // click into the field then brings it back, fully selected (0 to 3 for "amp"), so that typing
    // replaces it.
    browser->resetForShowing();
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (browser->previousSearchText, "amp");
    EXPECT_EQ (browser->searchField.getText(), "");
    browser->searchField.onFocusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (browser->searchText, "amp");
    EXPECT_EQ (browser->searchField.getText(), "amp");
    EXPECT_EQ (browser->searchField.getHighlightedRegion(), juce::Range<int> (0, 3));
    EXPECT_EQ (browser->previousSearchText, "");

    // The processor keeps search, panel switch and layouts for the next browser.
    browser->filterToggleButton.triggerClick();
    BrowserWindow::pump();
    browser->table.getHeader().setColumnWidth (1, 222);
    // Needed before makeBrowser(), whose assignment would otherwise construct the new browser
    // while the old one still exists. This way the new one can only start from what outlived the
    // old.
    browser.reset(); // the editor closes, then opens again
    makeBrowser();
    EXPECT_EQ (browser->searchText, "amp");
    EXPECT_EQ (browser->searchField.getText(), "amp");
    EXPECT_TRUE (browser->filterPanelShown);
    EXPECT_EQ (browser->table.getHeader().getColumnWidth (1), 222);
}

TEST_F (UserPresetBrowser, RowsLoadAfterTheQuestionAndRandomPicksAVisibleRow)
{
    corvane::test::ScopedPrompts prompts;
    // An unsaved new preset is current: loading asks; Cancel loads nothing.
    Norvex::Program draft ("Draft", processor->testApplication.templateProgram);
    draft.setUnsaved (true);
    banks().getBank (banks().getDefaultBankIndex()).addOrReplaceProgram (draft, true);
    type ("Trace Amp");
    // The search has to leave exactly one row, so that row 0 is known and the random pick below
    // has a single possible result.
    ASSERT_EQ (browser->browserTable.getNumRows(), 1);
    prompts.answers = { false };
    browser->loadRow (0);
    EXPECT_EQ (prompts.questions, juce::StringArray ({ "Warning: The current My Preset is not saved and will be "
                                                       "discarded, do you wish to continue?" }));
    EXPECT_TRUE (processor->loads.isEmpty());

    // One visible row: the random button always loads and selects it; none: nothing.
    browser->randomButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_EQ (processor->loads.size(), 1);
    EXPECT_EQ (browser->table.getSelectedRow(), 0);
    type ("no such preset");
    browser->randomButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_EQ (processor->loads.size(), 1);
    // With no row visible, 5 lies past the end of the list, and the call must return without
    // loading.
    browser->loadRow (5);
    EXPECT_EQ (processor->loads.size(), 1);
}

TEST_F (UserPresetBrowser, TheCurrentPresetIsSelectedAndItsRowOpensTheViewsMenu)
{
    const int live = banks().indexOfBank ("Live");
    processor->testApplication.selectProgram (banks().getBank (live).indexOfProgram ("Trace Plain"), true);
    browser->resetForShowing();
    browser->refresh();
    const int selected = browser->table.getSelectedRow();
    ASSERT_GE (selected, 0);
    // A table row number is also the child position in visibleRows, which is how the selected row
    // is turned back into a preset name.
    EXPECT_EQ (browser->visibleRows->getChildElement (selected)->getStringAttribute ("PresetName"), "Trace Plain");
    EXPECT_TRUE (browser->isCurrentRow (selected));
    EXPECT_TRUE (processor->loads.isEmpty()) << "selecting loads nothing";

    corvane::test::RecordingManagerView view;
    view.initialise (processor->manager, banks(), processor->presetsRoot.getFullPathName(), "cvup", "Preset");
    editor.userPresetsView = &view;
    BrowserWindow window (*browser, 1089, 318);
    browser->showRowMenu (selected);
    // The menu opens asynchronously. Dismissing it before it is modal would close nothing, and the
    // menu would then stay open.
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    juce::PopupMenu::dismissAllActiveMenus();
    // A dismissed popup menu reports 0, so the view should receive "result 0" followed by the bank
    // index and the program index of the row the menu was opened on.
    const auto expected =
        "result 0 " + juce::String (live) + " " + juce::String (banks().getBank (live).indexOfProgram ("Trace Plain"));
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return view.calls.contains (expected); }))
        << view.calls.joinIntoString (", ");

    // The close button asks the editor to hide the browser.
    browser->closeButton->triggerClick();
    BrowserWindow::pump();
    EXPECT_TRUE (editor.calls.contains ("browser hide reset"));
}
} // namespace

} // namespace user_preset_browser_tests
