#include "../../presets/InstalledPackFiles.h"
#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "common/HeaderConstants.h"
#include "gui/library/FavouritesBrowserComponent.h"
#include "gui/library/UserPresetBrowserComponent.h"

#include <gtest/gtest.h>

#include <map>

// This file's names stay its own when the program's files compile in batches.
namespace favourites_browser_tests
{

namespace
{
using corvane::test::BrowserWindow;
namespace fs = std::filesystem;
using Metadata = std::map<juce::String, juce::String>;

// The pack "Pack" holds "Lead" (with an instrument type) and "Clean" (without one); the account
// marks "Pack;Lead", "Pack;clean" and "Other;Lead". Trace folders "Amps" and "Default"; user
// folders "Live" and the test application's "Default". Favourites are named "... Fav".
class FavouritesBrowser : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so home has to stay first: the settings file and the
    // processor's folders lie under its path.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<FavouritesBrowserComponent> browser;
    corvane::test::RecordingEditor editor;

    void SetUp() override
    {
        const auto pack = corvane::test::completePackFiles (
            "Pack", { { "Lead",
                        0.5f,
                        { { "TraceInstrumentType", "Guitar" },
                          { "TraceAmplifier", "Amp A" },
                          { "TraceCabinet", "Greenback" },
                          { "TracePickup", "Humbucker, Single Coil" },
                          { "TraceGainType", "High" },
                          { "TracePedals", "Boost" } } },
                      { "Clean", 0.5f, { { "TraceAmplifier", "Amp C" }, { "TracePickup", "Stock" } } } });
        pack.writeTo (home.path() / "Packs");
        fs::create_directories (home.path() / "System Packs");
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        // "Pack;clean" still gives the row "Clean", so keys match preset names whatever their
        // case. "Other;Lead" names a pack that is not installed and gives no row.
        processor->favouritePackPresetKeys = { "Pack;Lead", "Pack;clean", "Other;Lead" };

        // addTraceBank marks names ending in "Fav" and also the name "Default". The "Default"
        // trace is therefore a favourite that must be left out for its name, while "Plain Trace"
        // is left out because it is unmarked.
        addTraceBank ("Amps", { { "Amp Fav", { { "TraceType", "Amp" }, { "TraceCabinet", "4x12" } } },
                                { "Stomp Fav", { { "TraceType", "Stomp" }, { "TraceUserName", "Kim" } } },
                                { "Stomp Amp Fav", { { "TraceType", "Stomp + Amp" } } },
                                { "Default", {} },
                                { "Plain Trace", {} } });
        // "Hidden Fav" is marked and has an ordinary type, so only its folder can keep it out of
        // the rows.
        addTraceBank ("Default", { { "Hidden Fav", { { "TraceType", "Amp" } } } });

        auto& app = processor->testApplication;
        app.addBank ("Live", { "Artist Fav", "Empty Pack Fav", "Own Fav", "Plain Preset" }, true);
        // Keyed by preset name; "Plain Preset" has no entry and gets no metadata. "Artist Fav"
        // points at the pack preset "Lead" in lower case and takes its amplifier and instrument
        // from there. "Own Fav" has no profile reference, so its own trace entries fill the row.
        const std::map<juce::String, Metadata> metadata {
            { "Artist Fav", { { "ProfileReference", "ref" }, { "ProfilePack", "Pack" }, { "ProfileName", "lead" } } },
            { "Empty Pack Fav", { { "ProfileReference", "ref" }, { "ProfilePack", "" }, { "ProfileName", "x" } } },
            { "Own Fav", { { "TraceName", "My Own" }, { "TraceAmplifier", "Amp B" } } },
        };
        auto& live = banks().getBank (banks().indexOfBank ("Live"));
        for (int p = 0; p < live.getNumPrograms(); ++p)
        {
            auto& program = live.getProgram (p);
            const juce::String name (program.getName().toUTF8());
            if (const auto found = metadata.find (name); found != metadata.end())
                addMetadata (program, found->second);
            program.setFavourited (name.endsWith ("Fav"));
            program.commitChanges();
        }
        // Runs over every bank, including the test application's own, so that each user preset
        // also has its file. A failed ASSERT in SetUp makes GoogleTest skip the test body.
        for (int b = 0; b < banks().getNumBanks(); ++b)
            for (int p = 0; p < banks().getBank (b).getNumPrograms(); ++p)
                ASSERT_TRUE (processor->manager.saveProgram (b, p, 0).wasOk());

        // Loading goes on while messages are pumped. The browser is built only after it has
        // finished, because rows for pack presets and for "Artist Fav" need the packs' contents.
        processor->packs.startLoadingAllPacks();
        ASSERT_TRUE (BrowserWindow::pumpUntil (
            [this] { return processor->packs.getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
        browser = std::make_unique<FavouritesBrowserComponent> (*processor, settings);
        browser->refresh();
    }
    void TearDown() override
    {
        // The browser goes first because it was built on the processor. It may still be null when
        // an ASSERT ended SetUp early, and reset() accepts that.
        browser.reset();
        processor->packs.stopLoadingAllPacks();
    }

    static void addMetadata (Norvex::Program& program, const Metadata& entries)
    {
        for (const auto& [key, value] : entries)
            program.addMetadata (key.toRawUTF8(), Norvex::Variant (value.toRawUTF8()));
    }
    void addTraceBank (const char* name, const std::vector<std::pair<const char*, Metadata>>& traces)
    {
        const auto& templateProgram = processor->testApplication.templateProgram;
        Norvex::ProgramBank bank (name, templateProgram, &corvane::test::testDescriptor());
        for (const auto& [traceName, entries] : traces)
        {
            Norvex::Program trace (traceName, templateProgram);
            addMetadata (trace, entries);
            // The mark follows from the name alone, so a test can tell from a trace's name whether
            // a row is expected.
            trace.setFavourited (juce::String (traceName).endsWith ("Fav") || juce::String (traceName) == "Default");
            bank.addOrReplaceProgram (trace, false);
        }
        processor->traceBanks.addOrReplaceBank (bank, false);
    }
    Norvex::ProgramBankAggregator& banks() { return processor->testApplication.getProgramBanks(); }

    juce::StringArray visibleNames() const
    {
        juce::StringArray names;
        for (auto* row : browser->visibleRows->getChildIterator())
            names.add (row->getStringAttribute ("PresetName"));
        return names;
    }
    // Looks in allRows, so a row hidden by a search or filter is found too; null when there is no
    // such row.
    const juce::XmlElement* row (const juce::String& name) const
    {
        return browser->allRows->getChildByAttribute ("PresetName", name);
    }
    // The number is a column id: in this browser 8 is the cabinet list and 13 the pickup list. An
    // id without a list throws.
    BrowserFilterListComponent& list (int category) { return corvane::test::filterListOf (*browser, category); }
    // Sets the text silently and calls the handler directly, so the rows can be compared without
    // pumping messages first.
    void type (const juce::String& text)
    {
        browser->searchField.setText (text, juce::dontSendNotification);
        browser->searchField.onTextChange();
    }
};

TEST_F (FavouritesBrowser, RowsComeFromPacksTracesAndUserPresetsInOneTable)
{
    // The order is part of the check: pack presets first, then traces, then user presets.
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Lead", "Clean", "Amp Fav", "Stomp Fav", "Stomp Amp Fav",
                                                    "Artist Fav", "Empty Pack Fav", "Own Fav" }))
        << "pack keys of another pack, seed presets, the Default folders and unmarked items give no row";
    // Only the listed attributes are compared. Pack rows hold "0" under Favourite although their
    // keys are marked, while trace and user preset rows hold "1". A trace or preset without a user
    // name shows "Unknown Username".
    const std::map<juce::String, Metadata> expected {
        { "Lead",
          { { "PackFolder", "Pack" },
            { "PresetType", "Artist" },
            { "ArtistUser", "Pack" },
            { "Instrument", "Guitar" },
            { "GainType", "High" },
            { "Stomp", "Boost" },
            { "Pickup", "Humbucker, Single Coil" },
            { "Favourite", "0" } } },
        { "Clean", { { "Amplifier", "Amp C" }, { "Pickup", "Stock" } } },
        { "Amp Fav",
          { { "PackFolder", "Amps" },
            { "PresetType", "My Trace: Amp" },
            { "ArtistUser", "Unknown Username" },
            { "Cabinet", "4x12" },
            { "Favourite", "1" } } },
        { "Stomp Fav", { { "ArtistUser", "Kim" }, { "PresetType", "My Trace: Stomp" } } },
        { "Artist Fav",
          { { "PackFolder", "Live" },
            { "PresetType", "My Preset" },
            { "ArtistUser", "Pack" },
            { "ProfileTrace", "lead" },
            { "Amplifier", "Amp A" },
            { "Instrument", "Guitar" },
            { "Favourite", "1" } } },
        { "Empty Pack Fav", { { "ArtistUser", "" }, { "ProfileTrace", "x" }, { "Amplifier", "" } } },
        { "Own Fav", { { "ArtistUser", "Unknown Username" }, { "ProfileTrace", "My Own" }, { "Amplifier", "Amp B" } } },
    };
    for (const auto& [name, attributes] : expected)
    {
        const auto* item = row (name);
        ASSERT_NE (item, nullptr) << name;
        for (const auto& [attribute, value] : attributes)
            EXPECT_EQ (item->getStringAttribute (attribute), value) << name << " " << attribute;
    }
    // getStringAttribute gives "" both for an empty and for an absent attribute, so the comparison
    // above cannot tell them apart; this line can.
    EXPECT_FALSE (row ("Empty Pack Fav")->hasAttribute ("Amplifier")) << "the pack is not found";

    juce::XmlElement kinds ("data");
    for (const auto* type : { "Artist", "My Preset", "My Trace: Amp", "My Trace:", "artist" })
        kinds.createNewChildElement ("item")->setAttribute ("PresetType", type);
    // Five items but six checks: index 5 is past the end and gives -1, as do "My Trace:" with no
    // type after it and "artist" in the wrong case.
    const int expectedKinds[] = { 0, 1, 2, -1, -1, -1 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (FavouritesBrowserComponent::getItemKind (kinds, i), expectedKinds[i]) << i;
}

TEST_F (FavouritesBrowser, SearchAndFiltersNarrowTheRows)
{
    struct Case
    {
        const char* search;
        juce::StringArray expected;
    };
    // "1" matches the Favourite attribute of trace and user preset rows, which leaves out the two
    // pack rows with their "0". "my trace" finds "My Trace: ..." whatever the case, and blanks
    // alone narrow nothing.
    const Case cases[] = {
        { "1", { "Amp Fav", "Stomp Fav", "Stomp Amp Fav", "Artist Fav", "Empty Pack Fav", "Own Fav" } },
        { "my trace", { "Amp Fav", "Stomp Fav", "Stomp Amp Fav" } },
        { "   ",
          { "Lead", "Clean", "Amp Fav", "Stomp Fav", "Stomp Amp Fav", "Artist Fav", "Empty Pack Fav", "Own Fav" } },
    };
    for (const auto& c : cases)
    {
        type (c.search);
        EXPECT_EQ (visibleNames(), c.expected) << c.search;
    }

    // "Single Coil" is one part of "Humbucker, Single Coil". "Artist Fav" passes as well, since
    // its pickup comes from the pack preset "Lead".
    list (13).selectedValues = { "Single Coil" };
    browser->applyFilters (0);
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Lead", "Artist Fav" }));
    // Unlike the search, a filter value must match in case, so this one leaves no row.
    list (13).selectedValues = { "single coil" };
    browser->applyFilters (0);
    EXPECT_TRUE (visibleNames().isEmpty());
    // Without clearing, the selection that matches nothing would keep the rows hidden in the steps
    // below.
    list (13).selectedValues.clear();
    browser->applyFilters (0);

    browser->refreshFilterValues (BrowserFilterComponent::refillAllLists);
    // Both words do occur in the rows, "Single Coil" in "Lead" and "Stock" in "Clean", so their
    // absence comes from the ignore rule and not from missing data.
    EXPECT_TRUE (list (13).values.count ("Single Coil") == 0 && list (13).values.count ("Stock") == 0)
        << "ignored pickup words are never offered";
    // "Amp Fav" has the cabinet "4x12", which is held back in the same way; "Greenback" shows that
    // the list was filled at all.
    EXPECT_EQ (list (8).values.count ("4x12"), 0u);
    EXPECT_EQ (list (8).values.count ("Greenback"), 1u);

    // A row selected while hidden comes back selected when the search shows it again.
    type ("stomp");
    // "Own Fav" does not contain "stomp", so it has no visible row and the table reports -1. The
    // browser still remembers the choice for the next search.
    browser->selectItem ("Live", "Own Fav", false);
    EXPECT_EQ (browser->table.getSelectedRow(), -1);
    type ("");
    ASSERT_GE (browser->table.getSelectedRow(), 0);
    EXPECT_EQ (visibleNames()[browser->table.getSelectedRow()], "Own Fav");
}

TEST_F (FavouritesBrowser, NoFavouritesShowsOnlyTheMessage)
{
    BrowserWindow window (*browser, 1089, 318);
    EXPECT_FALSE (browser->emptyMessageLabel.isVisible());
    // The label is an 800 by 280 box centred in the window: (1089 - 800) / 2 gives 144 rounded
    // down, and (318 - 280) / 2 gives 19.
    EXPECT_EQ (browser->emptyMessageLabel.getBounds(), juce::Rectangle<int> (144, 19, 800, 280));

    // All three sources have to be emptied, the account's keys and the marks in both bank lists;
    // one favourite left over would keep the table on show.
    processor->favouritePackPresetKeys.clear();
    for (auto* bankList : { &processor->traceBanks, &banks() })
        for (int b = 0; b < bankList->getNumBanks(); ++b)
            for (int p = 0; p < bankList->getBank (b).getNumPrograms(); ++p)
                bankList->getBank (b).getProgram (p).setFavourited (false);
    // Changed marks do not alter rows that already exist, so they are rebuilt before refresh
    // decides between table and message.
    browser->buildRows();
    browser->refresh();
    EXPECT_TRUE (browser->emptyMessageLabel.isVisible());
    EXPECT_EQ (browser->emptyMessageLabel.getText(), "No presets have been favorited");
    for (auto* part : std::initializer_list<juce::Component*> { &browser->table, &browser->searchField,
                                                                &browser->randomButton, &browser->filterToggleButton,
                                                                &browser->resetFilterButton, &browser->filterViewport })
        EXPECT_FALSE (part->isVisible());
}

TEST_F (FavouritesBrowser, HeartsGoToTheOwningBrowserAndRowsWaitForTheNextShow)
{
    UserPresetBrowserComponent presets (*processor, settings);
    editor.browsers[LibraryEditorInterface::userPresetBrowser] = &presets;
    processor->editor = &editor;
    int messages = 0;
    struct Counter : juce::ActionListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void actionListenerCallback (const juce::String&) override { ++count; }
    } counter (messages);
    presets.addActionListener (&counter);

    // Kind 1 is a user preset, as in getItemKind. The lower-case names show that the lookup
    // ignores case.
    EXPECT_TRUE (browser->isFavourite (1, "live", "own fav"));
    browser->setFavourite (1, "Live", "Own Fav", false, true);
    // Action messages arrive through the message queue, so a count of 0 proves something only
    // after pumping.
    BrowserWindow::pump();
    const auto& live = banks().getBank (banks().indexOfBank ("Live"));
    EXPECT_FALSE (live.getProgram (live.indexOfProgram ("Own Fav")).isFavourited());
    EXPECT_EQ (messages, 0) << "forwarded without a broadcast";
    EXPECT_TRUE (browser->favouritesChanged);
    EXPECT_TRUE (visibleNames().contains ("Own Fav")) << "the row stays until the next visibility change";
    // Kind 0 is a pack preset. No pack browser is registered with the editor, so the answer is
    // false even though "Pack;Lead" is among the keys.
    EXPECT_FALSE (browser->isFavourite (0, "Pack", "Lead")) << "no pack browser";

    // Becoming visible carries out the pending rebuild: the row goes and favouritesChanged is
    // cleared.
    browser->setVisible (true);
    EXPECT_FALSE (visibleNames().contains ("Own Fav"));
    EXPECT_FALSE (browser->favouritesChanged);

    // Marked directly on the program, past the browser, which can then learn of it only from the
    // message below.
    banks()
        .getBank (banks().indexOfBank ("Live"))
        .getProgram (live.indexOfProgram ("Plain Preset"))
        .setFavourited (true);
    // The message text is compared exactly. The lower-case form is ignored, while the right one
    // rebuilds the rows at once.
    browser->actionListenerCallback (FavouritePresetsChangedActionMessage.toLowerCase());
    EXPECT_FALSE (visibleNames().contains ("Plain Preset"));
    browser->actionListenerCallback (FavouritePresetsChangedActionMessage);
    EXPECT_TRUE (visibleNames().contains ("Plain Preset"));

    processor->editor = nullptr;
    browser->setFavourite (1, "Live", "Plain Preset", false, true);
    EXPECT_FALSE (browser->favouritesChanged) << "without an editor nothing changes";
    // The counter is destroyed before `presets`, so it has to be taken off the listener list
    // first.
    presets.removeActionListener (&counter);
}

TEST_F (FavouritesBrowser, RowsLoadByKindAndTheMenuShowsTheOwningBrowser)
{
    corvane::test::ScopedPrompts prompts;
    processor->editor = &editor;
    // Looks the row up by name on each call, then pumps so that anything the load has posted is
    // done before the checks.
    const auto load = [this] (const juce::String& name)
    {
        browser->loadRow (visibleNames().indexOf (name));
        BrowserWindow::pump();
    };
    load ("Lead");
    EXPECT_EQ (processor->loads, juce::StringArray ({ "pack Pack/Lead notify" }));

    load ("Stomp Fav");
    load ("Stomp Amp Fav");
    // The trailing number follows the trace type: 1 for "Stomp", 4 for "Stomp + Amp".
    EXPECT_TRUE (editor.calls.contains ("trace Amps/Stomp Fav 1"));
    EXPECT_TRUE (editor.calls.contains ("trace Amps/Stomp Amp Fav 4"));

    // An unsaved new preset is current: loading a user preset asks first; Cancel loads nothing.
    Norvex::Program draft ("Draft", processor->testApplication.templateProgram);
    draft.setUnsaved (true);
    banks().getBank (banks().getDefaultBankIndex()).addOrReplaceProgram (draft, true);
    // Answers are used in order. The first load is refused and leaves the pack load as the only
    // entry; the second is accepted and brings the count to 2.
    prompts.answers = { false, true };
    load ("Own Fav");
    EXPECT_EQ (prompts.questions, juce::StringArray ({ "Warning: The current My Preset is not saved and will be "
                                                       "discarded, do you wish to continue?" }));
    EXPECT_EQ (processor->loads.size(), 1);
    load ("Own Fav");
    EXPECT_EQ (processor->loads.size(), 2);

    editor.calls.clear();
    browser->menuResultChosen (FavouritesBrowserComponent::showInUserPresetBrowserItemId, "Live", "Own Fav");
    browser->menuResultChosen (FavouritesBrowserComponent::showInTraceBrowserItemId, "Amps", "Amp Fav");
    browser->menuResultChosen (FavouritesBrowserComponent::showInPackBrowserItemId, "Pack", "Lead");
    // Neither this call nor the next may leave a trace: "pack" differs in case, and 0 is what a
    // JUCE menu returns when nothing is chosen.
    browser->menuResultChosen (FavouritesBrowserComponent::showInPackBrowserItemId, "pack", "Lead");
    browser->menuResultChosen (0, "Live", "Own Fav");
    // Each valid choice makes two calls in a fixed order: the owning browser is shown first, then
    // the item is selected in it.
    EXPECT_EQ (editor.calls,
               juce::StringArray ({ "browser show", "select 1 Live/Own Fav", "traces show 0", "select 2 Amps/Amp Fav",
                                    "pack Pack Clean,Lead", "select 0 Pack/Lead" }))
        << "pack names compare exactly: " << editor.calls.joinIntoString (", ");

    // The menu keeps the row's names: a rebuild while it is open changes nothing.
    BrowserWindow window (*browser, 1089, 318);
    editor.calls.clear();
    browser->showRowMenu (visibleNames().indexOf ("Own Fav"));
    // The menu opens asynchronously. Waiting for a modal component makes sure the rebuild below
    // really happens while it is open.
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
    browser->buildRows();
    juce::PopupMenu::dismissAllActiveMenus();
    BrowserWindow::pump();
    EXPECT_TRUE (editor.calls.isEmpty()) << "a dismissed menu does nothing";

    browser->closeButton->triggerClick();
    // triggerClick only posts the click, so it takes effect while messages are pumped.
    BrowserWindow::pump();
    EXPECT_TRUE (editor.calls.contains ("favourites hide")) << "the shown browser asks the editor to hide it";
}
} // namespace

} // namespace favourites_browser_tests
