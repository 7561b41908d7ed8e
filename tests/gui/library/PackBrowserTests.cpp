#include "../browsers/BrowserWindow.h"
#include "../browsers/RecordingFilterListener.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "TestApplication.h"
#include "common/HeaderConstants.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/library/PackBrowserComponent.h"
#include "gui/library/RatingColumnComponent.h"
#include "gui/views/PresetInfoComponent.h"
#include "presets/core/PackRatings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace pack_browser_tests
{

namespace
{
using corvane::test::BrowserWindow;
namespace fs = std::filesystem;
using PackRowMetadata = std::map<std::string, std::string>;

Norvex::File packFileOf (const fs::path& path)
{
    return Norvex::File (Norvex::String (path.string()));
}

// A pack preset described in every column, with its pickup and gain level.
corvane::test::PackPreset describedPreset (const char* name, const char* pickup, const char* gainLevel)
{
    // The keys here are the pack's own names, and the browser's rows use others: "TraceAmplifier"
    // shows up as "Amplifier" and "TracePedals" as "Stomp". The cabinet and the amplifier are the
    // same for each preset made here, which the search and sort tests count on.
    return { name,
             0.5f,
             { { "TraceInstrumentType", "Guitar" },
               { "TraceAmplifier", "Amp A" },
               { "TraceCabinet", "4x12, Greenback" },
               { "TraceMicrophone", "Dynamic" },
               { "TraceGuitar", "Strat" },
               { "TracePickup", pickup },
               { "TraceNotes", "notes" },
               { "TraceGainType", "High" },
               { "TraceGainLevel", gainLevel },
               { "TracePedals", "Boost" } } };
}

// Keeps the messages in order of arrival. JUCE posts action messages to the message loop, so a
// test has to pump before it reads the list.
struct RecordingActionListener : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// The load states a test sets; unset ones are the pack manager's.
class ScriptedPackBrowser : public PackBrowserComponent
{
public:
    using PackBrowserComponent::PackBrowserComponent;

    std::optional<int32_t> indexesState, packState;

protected:
    int32_t getIndexesLoadState() override
    {
        return indexesState.has_value() ? *indexesState : PackBrowserComponent::getIndexesLoadState();
    }
    int32_t getPackLoadState (int position) override
    {
        // A set state answers for whatever position is asked, so it can't tell one pack from
        // another.
        return packState.has_value() ? *packState : PackBrowserComponent::getPackLoadState (position);
    }
};

// Installed packs "Alpha" (three described presets, an index of twelve values a row) and "beta"
// (two presets, "Lead" among them, and an index of eight values a row). "Alpha/Crunch" is current.
class PackBrowser : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The folder has to come first
    // because the settings and the processor take paths inside it, and it outlives both of them as
    // well as the browser.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { packFileOf (home.path() / "Settings.json") };
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    // Declared before the browser: it hears the browser's filter lists while they live.
    corvane::test::RecordingFilterListener filterListener;
    // Held by pointer so that a test can destroy the browser halfway, which hands its search text
    // and column layout to the processor, and then make another that starts from them.
    std::unique_ptr<ScriptedPackBrowser> browser;
    corvane::test::RecordingEditor editor;

    // The pack files must be on disk before the processor is made, because its pack manager starts
    // to read indexes as soon as it exists.
    void SetUp() override
    {
        auto alpha = corvane::test::completePackFiles (
            "Alpha", { describedPreset ("Clean Lead", "Active, EMG 81", "10"),
                       describedPreset ("Crunch", "Bridge", "9"), describedPreset ("Lead", "Neck", "Unknown") });
        // A trailing semicolon stands for an empty last value: the "Crunch" row has eleven
        // semicolons and so twelve values, with nothing for its pedals. The commas in "4x12,
        // Greenback" and "Active, EMG 81" belong to the values. Some texts differ on purpose from
        // the presets' own metadata, so a test can tell which source a row came from.
        alpha.index = "Clean Lead;Alpha;Amp A;4x12, Greenback;Dynamic;Strat;Active, EMG 81;notes;Guitar;High;10;Boost\n"
                      "Crunch;Alpha;Amp B;2x12;Ribbon;Tele;Bridge;loud;Guitar;High;9;\n"
                      "Lead;Alpha;Amp A;1x12;Dynamic;Strat;Neck;;Guitar;Low;Unknown;\n";
        alpha.writeTo (home.path() / "Packs");
        auto beta = corvane::test::completePackFiles (
            "beta", { { "Lead", 0.5f, { { "TraceAmplifier", "Amp Z" } } }, { "Zed", 0.5f, {} } });
        // Seven semicolons make eight values a row, and the empty ones still count. "Zed" has no
        // amplifier here, which gives the tests one row that a search for "amp" must drop.
        beta.index = "Lead;beta;Amp Z;;;;;\nZed;beta;;;;;;\n";
        beta.writeTo (home.path() / "Packs");
        fs::create_directories (home.path() / "System Packs");
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        processor->editor = &editor;
        processor->currentPackPreset = { "Alpha", "Crunch" };
    }

    CorvaneProfilesManager& packs() { return processor->packs; }

    // The return type has to stay void, because gtest's ASSERT macros return from the function
    // that holds them.
    void loadEverything()
    {
        // The manager reads the packs' indexes on its own thread from the start: loading them here
        // as well while it still does would make what the browser shows depend on which came first.
        ASSERT_TRUE (BrowserWindow::pumpUntil (
            [this] { return packs().getIndexesState() >= CorvaneProfilesManager::indexesLoaded; }));
        for (int p = 0; p < packs().getNumPacks(); ++p)
        {
            ASSERT_TRUE (packs().loadPack (p).wasOk());
            ASSERT_TRUE (packs().loadPackIndex (p).wasOk());
        }
    }

    // The new browser is constructed before the assignment destroys the old one. What the old one
    // hands to the processor on destruction therefore comes too late for the new one; a test that
    // wants it passed on has to call browser.reset() first.
    void makeBrowser (PackBrowserComponent::BrowserMode mode)
    {
        browser = std::make_unique<ScriptedPackBrowser> (*processor, mode, settings);
        browser->setSize (PackBrowserComponent::designWidth, PackBrowserComponent::designHeight);
    }

    // A browser of that mode over loaded packs, its rows shown.
    void makeReadyBrowser (PackBrowserComponent::BrowserMode mode)
    {
        // Some tests come through here twice, so loading a pack that is already loaded must report
        // success too.
        loadEverything();
        makeBrowser (mode);
        if (mode == PackBrowserComponent::allPacks)
            browser->indexesState = CorvaneProfilesManager::indexesLoaded;
        // One refresh is enough at this point: the packs were loaded on this thread, and in the
        // all-packs mode the index state is fixed at loaded.
        browser->refreshLoadState();
        ASSERT_TRUE (browser->initialised);
        ASSERT_TRUE (browser->table.isVisible());
    }

    // Reads the filtered and sorted rows in table order, not the painted cells. An attribute that
    // is missing reads as an empty string, so a test that has to tell the two apart asks
    // hasAttribute instead.
    juce::StringArray column (const char* attribute)
    {
        juce::StringArray texts;
        for (auto* row : browser->visibleRows->getChildIterator())
            texts.add (row->getStringAttribute (attribute));
        return texts;
    }

    // Gives the position among the visible rows, so the same preset can have another number after
    // a search or a sort. It is -1 when nothing is selected.
    int selectedRow() { return browser->table.getSelectedRows().isEmpty() ? -1 : browser->table.getSelectedRows()[0]; }

    // The text is set silently and the callback is then called by hand, once. The rows are thus
    // filtered before this returns, and callers can read them without pumping.
    void type (const juce::String& text)
    {
        browser->searchField.setText (text, juce::dontSendNotification);
        browser->searchField.onTextChange();
    }

    // Lists the menu items whose ids are above 1000. A disabled item gets " [off]" after its text,
    // so one string comparison checks both the wording and the state.
    static juce::StringArray lines (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator && it.getItem().itemID > 1000)
                texts.add (it.getItem().text + (it.getItem().isEnabled ? "" : " [off]"));
        return texts;
    }
};

//==============================================================================
TEST_F (PackBrowser, LoadStatesShowTheRowsTheAnimationOrAText)
{
    struct Case
    {
        PackBrowserComponent::BrowserMode mode;
        const char* currentPack;
        std::optional<int32_t> indexesState, packState;
        juce::String message; // empty: the animation shows
        bool fetching;
        bool initialised;
    };
    // The first two cases script no state: the current pack is empty or not installed, and that
    // alone gives the error text. The others force a state number. An error counts as initialised
    // because there is nothing left to wait for, while state 1 leaves the browser uninitialised so
    // that later refreshes go on asking.
    const Case cases[] = {
        { PackBrowserComponent::currentPack, "", {}, {}, PackBrowserComponent::packErrorText, false, true },
        { PackBrowserComponent::currentPack, "Unknown", {}, {}, PackBrowserComponent::packErrorText, false, true },
        { PackBrowserComponent::currentPack, "Alpha", {}, 1, {}, false, false },
        { PackBrowserComponent::currentPack, "Alpha", {}, 4, PackBrowserComponent::packErrorText, false, true },
        { PackBrowserComponent::currentPack, "Alpha", {}, 5, PackBrowserComponent::packVersionText(), false, true },
        { PackBrowserComponent::allPacks, "Alpha", 1, {}, {}, true, false },
        { PackBrowserComponent::allPacks, "Alpha", 3, {}, PackBrowserComponent::indexesErrorText, false, true },
        { PackBrowserComponent::allPacks, "Alpha", 4, {}, PackBrowserComponent::indexesErrorText, false, true },
        { PackBrowserComponent::allPacks, "Alpha", 5, {}, PackBrowserComponent::indexesVersionText(), false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + " " + c.currentPack + " " + c.message);
        processor->currentPackPreset = { c.currentPack, "Crunch" };
        // Each case needs a browser of its own, since one that has reached its initialised state
        // would carry that into the next case.
        makeBrowser (c.mode);
        browser->indexesState = c.indexesState;
        browser->packState = c.packState;
        browser->refreshLoadState();
        EXPECT_EQ (browser->initialised, c.initialised);
        EXPECT_TRUE (browser->closeButton->isVisible());
        // With no rows to act on, the table and the controls that work on it stay hidden. Only the
        // close button is expected to be there, whatever the state.
        for (auto* part : std::initializer_list<juce::Component*> {
                 &browser->table, &browser->searchField, &browser->randomButton, &browser->filterToggleButton })
            EXPECT_FALSE (part->isVisible());
        // The text and the animation exclude each other: a case with a message must hide the
        // animation, and a case without one must show it. The fetching label joins the animation
        // in the all-packs mode alone.
        EXPECT_EQ (browser->emptyMessageLabel.isVisible(), c.message.isNotEmpty());
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (browser->emptyMessageLabel.getText(), c.message);
        }
        EXPECT_EQ (browser->loadingAnimation.isVisible(), c.message.isEmpty());
        EXPECT_EQ (browser->fetchingLabel.isVisible(), c.fetching);
        EXPECT_EQ (browser->browserTable.getNumRows(), 0);
    }
    EXPECT_TRUE (PackBrowserComponent::indexesVersionText().startsWith (
        "This operation requires an updated Corvane version.\nPlease update"));
    EXPECT_EQ (juce::String (PackBrowserComponent::fetchingText),
               "Fetching Traces from all Licensed Packs.\nPlease be patient...");

    // An idle pack is asked for and then listed once its loader is done.
    processor->currentPackPreset = { "Alpha", "Crunch" };
    makeBrowser (PackBrowserComponent::currentPack);
    // The refresh sits inside the wait condition because the pack loads in the background. A first
    // call can find it unfinished, and it takes a later call to notice that it is done and fill
    // the table.
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [this]
        {
            browser->refreshLoadState();
            return browser->initialised;
        }));
    EXPECT_TRUE (browser->table.isVisible());
    EXPECT_FALSE (browser->loadingAnimation.isVisible());
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead" }));
    EXPECT_EQ (selectedRow(), 1) << "the current preset";
}

TEST_F (PackBrowser, RowsComeFromTheBankOrFromEveryIndex)
{
    makeReadyBrowser (PackBrowserComponent::currentPack);
    // The full list is read here, before any search or sort. "MyRating" and "Favourite" aren't in
    // the pack's metadata; the browser adds them, with "0" for a preset that has neither.
    const auto* first = browser->allRows->getChildElement (0);
    for (const auto& [attribute, value] :
         std::initializer_list<std::pair<const char*, const char*>> { { "Preset", "Clean Lead" },
                                                                      { "Pack", "Alpha" },
                                                                      { "Amplifier", "Amp A" },
                                                                      { "Cabinet", "4x12, Greenback" },
                                                                      { "Pickup", "Active, EMG 81" },
                                                                      { "Instrument", "Guitar" },
                                                                      { "GainType", "High" },
                                                                      { "GainLevel", "10" },
                                                                      { "Stomp", "Boost" },
                                                                      { "MyRating", "0" },
                                                                      { "Favourite", "0" } })
        EXPECT_EQ (first->getStringAttribute (attribute), value) << attribute;

    makeReadyBrowser (PackBrowserComponent::allPacks);
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead", "Lead", "Zed" }));
    EXPECT_EQ (column ("Pack"), juce::StringArray ({ "Alpha", "Alpha", "Alpha", "beta", "beta" }));
    // "Amp B" can only come from the index, since the metadata inside the pack gives "Crunch" the
    // amplifier "Amp A".
    EXPECT_EQ (column ("Amplifier"), juce::StringArray ({ "Amp A", "Amp B", "Amp A", "Amp Z", "" }));
    // Eight values: no Instrument, Gain Type, Gain Level or Stomp.
    const auto* eight = browser->allRows->getChildElement (3);
    EXPECT_FALSE (eight->hasAttribute ("Instrument") || eight->hasAttribute ("GainLevel"));
    EXPECT_EQ (eight->getStringAttribute ("Cabinet"), "");
    EXPECT_EQ (browser->indexedPackCount, 2);

    // The cache stays while the indexed-pack count does, and is rebuilt after a favourite.
    auto* cache = browser->allPacksCache.get();
    browser->buildRows();
    EXPECT_EQ (browser->allPacksCache.get(), cache);
    browser->setFavourite (-1, "beta", "Zed", true, false);
    browser->buildRows();
    EXPECT_NE (browser->allPacksCache.get(), cache);
    EXPECT_EQ (column ("Favourite"), juce::StringArray ({ "0", "0", "0", "0", "1" }));
}

TEST_F (PackBrowser, SearchFiltersAndSortOrder)
{
    // Favourites are keyed by pack and preset with a semicolon between them. This one and the
    // rating below are set before the browser exists, so the rows pick them up when they are first
    // built.
    processor->favouritePackPresets["Alpha;Lead"] = true;
    // A successful write will do, and so will a rating that already reads back as 1.
    ASSERT_TRUE (rateProfile ("Alpha", "Crunch", 1).wasOk() || findProfileRating ("Alpha", "Crunch") == 1);
    makeReadyBrowser (PackBrowserComponent::currentPack);

    // "1" finds the favourite, the one-star row and the text "10".
    type ("1");
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead" }));
    // The three presets share this cabinet in their own metadata, while the index has it for
    // "Clean Lead" alone. Three matches therefore also show that this mode doesn't read the index.
    type ("Greenback");
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead" }));
    type ("");

    // The pickup list offers model names only.
    browser->filterPanelShown = true;
    browser->refreshFilterValues (BrowserFilterComponent::refillAllLists);
    auto& pickups = corvane::test::filterListOf (*browser, 7);
    ASSERT_EQ (pickups.values.count ("EMG 81"), 1u);
    // "Active, EMG 81" is taken apart at the comma and only "EMG 81" is offered. "Bridge" is a
    // position and not a model, so it is left out as well.
    EXPECT_EQ (pickups.values.count ("Bridge") + pickups.values.count ("Active"), 0u);
    // The list box shows the values in the order of their container, so the distance from its
    // start is the row number to select.
    pickups.listBox.selectRow ((int) std::distance (pickups.values.begin(), pickups.values.find ("EMG 81")));
    browser->filterListActivated (7);
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead" }));
    EXPECT_TRUE (browser->resetFilterButton.isVisible());
    // triggerClick only posts the click, so the filters are still in place until the message loop
    // has run.
    browser->resetFilterButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_EQ (browser->visibleRows->getNumChildElements(), 3);

    // Gain Level sorts naturally; equal texts follow the preset names both ways.
    auto& header = browser->table.getHeader();
    // A plain text sort would put "10" before "9"; here the digits compare as numbers, and the
    // word comes last. The header reports a new sort column later, hence the pump after each
    // change.
    header.setSortColumnId (PackBrowserComponent::gainLevelColumn, true);
    BrowserWindow::pump();
    EXPECT_EQ (column ("GainLevel"), juce::StringArray ({ "9", "10", "Unknown" }));
    header.setSortColumnId (3, true);
    BrowserWindow::pump();
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead" })) << "one amplifier";
    // The amplifiers are all "Amp A", so the order comes from the names alone. They turn round
    // with the direction instead of staying ascending.
    header.setSortColumnId (3, false);
    BrowserWindow::pump();
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Lead", "Crunch", "Clean Lead" }));
}

// Each keystroke shows the rows as they are now: a row changed since the last pass, in the full
// list only, shows its new text; a row that stopped passing goes and comes back unchanged.
TEST_F (PackBrowser, ShownRowsFollowTheFullListAcrossKeystrokes)
{
    makeReadyBrowser (PackBrowserComponent::allPacks);
    type ("Lead");
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Lead", "Lead" }));
    // Child 2 is "Lead" of "Alpha". It passes both "Lead" and "Lea", so it is never taken out of
    // the visible list in between. A pass that only added and removed rows would go on showing
    // "Amp A" for it.
    browser->allRows->getChildElement (2)->setAttribute ("Amplifier", "Amp Q");
    type ("Lea");
    EXPECT_EQ (column ("Amplifier").joinIntoString (","), "Amp A,Amp Q,Amp Z");
    type ("Zed");
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Zed" }));
    type ("");
    EXPECT_EQ (column ("Preset"), juce::StringArray ({ "Clean Lead", "Crunch", "Lead", "Lead", "Zed" }));
    EXPECT_EQ (column ("Amplifier").joinIntoString (","), "Amp A,Amp B,Amp Q,Amp Z,");
    // With no search the two lists must match row for row. The false argument makes the order of
    // the attributes count too.
    for (int i = 0; i < browser->allRows->getNumChildElements(); ++i)
        EXPECT_TRUE (
            browser->visibleRows->getChildElement (i)->isEquivalentTo (browser->allRows->getChildElement (i), false))
            << i;

    // Every pack once in its list, however many rows share its name.
    browser->filterPanelShown = true;
    browser->refreshFilterValues (BrowserFilterComponent::refillAllLists);
    const auto& packs = corvane::test::filterListOf (*browser, 2);
    EXPECT_EQ (std::vector<juce::String> (packs.values.begin(), packs.values.end()),
               std::vector<juce::String> ({ "Alpha", "beta" }));
}

TEST_F (PackBrowser, TheTableStartsFromTheFactoryTheSavedDefaultOrTheInstance)
{
    // No default has been saved yet and no earlier browser has left a layout, so this one shows
    // the built-in columns.
    makeBrowser (PackBrowserComponent::currentPack);
    auto& header = browser->table.getHeader();
    juce::Array<int> ids, widths;
    for (int i = 0; i < header.getNumColumns (false); ++i)
    {
        ids.add (header.getColumnIdOfIndex (i, false));
        widths.add (header.getColumnWidth (ids.getLast()));
    }
    EXPECT_EQ (ids, juce::Array<int> ({ 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8 }));
    EXPECT_EQ (widths, juce::Array<int> ({ 20, 136, 136, 136, 136, 136, 136, 136, 136, 136, 110, 136, 80, 408 }));
    EXPECT_EQ (header.getColumnName (14), "");

    juce::PopupMenu menu;
    // Columns 11, 13 and 14 have fixed widths, so their menus offer the resize item disabled.
    // Column 1 stands for the ones that can be resized.
    for (const int id : { 11, 13, 14, 1 })
    {
        juce::PopupMenu columnMenu;
        header.addMenuItems (columnMenu, id);
        EXPECT_EQ (lines (columnMenu).contains ("Resize column to fit [off]"), id != 1) << id;
    }

    // A saved default of the Pack column alone at 0, with odd widths for the fixed columns.
    auto* section = dynamic_cast<TableSettings*> (settings.getSubSettings (PluginGlobalSettings::presetTable));
    ASSERT_NE (section, nullptr);
    // Id 99 belongs to none of the table's columns and claims the same place as the Pack column,
    // so the restore has to drop it without disturbing the valid entry.
    for (const auto& [id, width] : { std::pair { 2, 300 }, std::pair { 99, 50 } })
    {
        TableSettings::ColumnSettings entry;
        entry.id = id;
        entry.index = 0;
        entry.width = width;
        entry.visible = true;
        section->columns.set (id, entry);
    }
    // The first browser must still be alive here. Destroying it beforehand would leave its layout
    // with the processor, and an instance's layout takes precedence over the saved default that
    // this step is about.
    makeBrowser (PackBrowserComponent::currentPack);
    auto& restored = browser->table.getHeader();
    // Column 14 holds the first place, so the Pack column saved at index 0 lands at 1. Columns the
    // saved default doesn't mention are still added, which keeps the count at 14.
    EXPECT_EQ (restored.getColumnIdOfIndex (0, false), 14);
    EXPECT_EQ (restored.getColumnIdOfIndex (1, false), 2);
    EXPECT_EQ (restored.getColumnWidth (2), 300);
    EXPECT_EQ (restored.getNumColumns (false), 14) << "the foreign id is ignored";

    // The instance layout wins, and the fixed columns keep their widths.
    restored.setColumnWidth (11, 300);
    restored.setColumnWidth (1, 222);
    // The reset has to come before the edit below, because the browser writes its layout to the
    // processor as it goes and would replace the edited entry. The 300 put in by hand makes sure
    // there is a wrong width to restore, and column 11 must come back at 110 all the same.
    browser.reset();
    auto& columns = processor->packState.columns;
    auto gain = columns.get (11);
    gain.width = 300;
    columns.set (11, gain);
    makeBrowser (PackBrowserComponent::currentPack);
    EXPECT_EQ (browser->table.getHeader().getColumnWidth (1), 222);
    EXPECT_EQ (browser->table.getHeader().getColumnWidth (11), 110);
}

TEST_F (PackBrowser, GainLevelsPaintAsTenSegmentMeters)
{
    // The text is rounded to whole segments out of ten and held between 0 and 10: "7.6" becomes 8
    // and so 0.8, "15" stops at 1.0 and "-3" at 0. Text that is no number counts as 0.
    EXPECT_FLOAT_EQ (PackBrowserComponent::gainLevelFraction ("7"), 0.7f);
    EXPECT_FLOAT_EQ (PackBrowserComponent::gainLevelFraction ("7.6"), 0.8f);
    EXPECT_FLOAT_EQ (PackBrowserComponent::gainLevelFraction ("15"), 1.0f);
    EXPECT_FLOAT_EQ (PackBrowserComponent::gainLevelFraction ("-3"), 0.0f);
    EXPECT_FLOAT_EQ (PackBrowserComponent::gainLevelFraction ("loud"), 0.0f);

    makeReadyBrowser (PackBrowserComponent::currentPack);
    // The visible row is changed directly and no filter pass follows, since a pass would bring
    // back the text of the full list.
    browser->visibleRows->getChildElement (0)->setAttribute ("GainLevel", "7");
    const int width = 110, height = 22;
    // The last argument clears the image, so a pixel that nothing has painted has an alpha of 0.
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        // The graphics context ends with this block, so the drawing is finished before the pixels
        // are read.
        juce::Graphics g (image);
        browser->browserTable.paintCell (g, 0, PackBrowserComponent::gainLevelColumn, width, height, false);
    }
    const auto text = BrowserTable::getTextColour();
    // The inset is 7.7 pixels at each side, which leaves 94.6 for ten segments of 9.46. The
    // fractions 0.65 and 0.75 fall in the middle of the seventh and the eighth segment, at x = 69
    // and 78, so rounding at an edge can't change the result.
    const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (width * 0.07f, height * 0.1f);
    const auto at = [&] (float fraction)
    { return image.getPixelAt ((int) (area.getX() + area.getWidth() * fraction), height / 2); };
    EXPECT_EQ (at (0.65f), text) << "lit below 70 %";
    EXPECT_NE (at (0.75f), text) << "unlit above";
    EXPECT_EQ (image.getPixelAt (2, height / 2).getAlpha(), 0) << "the inset stays clear";

    // "Unknown" is a word, not a meter.
    juce::Graphics g (image);
    // The result tells whether a meter was drawn. Row 2 is "Lead" with "Unknown", and row 1 is
    // "Crunch" with "9".
    EXPECT_FALSE (browser->paintCellContent (g, 2, PackBrowserComponent::gainLevelColumn, width, height, text,
                                             juce::Colours::black));
    EXPECT_TRUE (browser->paintCellContent (g, 1, PackBrowserComponent::gainLevelColumn, width, height, text,
                                            juce::Colours::black));
}

TEST_F (PackBrowser, StepsLoadTheNeighbouringPreset)
{
    makeReadyBrowser (PackBrowserComponent::currentPack);
    processor->loads.clear();
    // Selecting a row loads nothing by itself: the log checked below holds only the load made by
    // the step. Stepping back from the first row wraps to the last, and the next step wraps
    // forward again.
    browser->table.selectRow (0);
    browser->actionListenerCallback (previousProfileMessage);
    EXPECT_EQ (processor->loads, juce::StringArray ({ "pack Alpha/Lead notify" }));
    EXPECT_EQ (selectedRow(), 2);
    browser->actionListenerCallback (nextProfileMessage);
    EXPECT_EQ (processor->loads[1], "pack Alpha/Clean Lead notify");
    EXPECT_EQ (selectedRow(), 0);
    EXPECT_FALSE (editor.calls.contains ("refresh"));

    // No selection: from the current preset in its pack (names ignore case), then the editor refreshes.
    browser->table.deselectAllRows();
    processor->currentPackPreset = { "Alpha", "clean lead" };
    processor->loads.clear();
    // The up key does the same as the message for the previous preset. With no selection the start
    // is "clean lead", found as "Clean Lead" in the first place, and one step up wraps to "Lead".
    EXPECT_TRUE (browser->browserTable.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &browser->table));
    EXPECT_EQ (processor->loads, juce::StringArray ({ "pack Alpha/Lead keep notify" }));
    EXPECT_EQ (editor.calls[editor.calls.size() - 1], "refresh");
    processor->currentPackPreset = { "Gone", "Lead" };
    browser->table.deselectAllRows();
    browser->actionListenerCallback (nextProfileMessage);
    EXPECT_EQ (processor->loads.size(), 1) << "no installed pack, nothing loaded";
    EXPECT_EQ (editor.calls[editor.calls.size() - 1], "refresh");

    // Type-ahead by the Pack column: nothing from Z to the tilde.
    browser->table.deselectAllRows();
    // The key counts as handled even when no row is found, and the selection stays empty. The
    // pack's name decides, not the preset's, so "a" below finds the first row of "Alpha"
    // regardless of case.
    EXPECT_TRUE (browser->browserTable.keyPressed (juce::KeyPress ('z', {}, 'z'), &browser->table));
    EXPECT_EQ (selectedRow(), -1);
    browser->browserTable.keyPressed (juce::KeyPress ('a', {}, 'a'), &browser->table);
    EXPECT_EQ (selectedRow(), 0);
}

TEST_F (PackBrowser, HeartsStoreFavouritesAndTheTextFollowsAfterASort)
{
    makeReadyBrowser (PackBrowserComponent::currentPack);
    RecordingActionListener messages;
    browser->addActionListener (&messages);
    EXPECT_FALSE (browser->isFavourite (-1, "Alpha", "Lead"));
    // The store and the broadcast are checked apart: the favourite is in the processor's map under
    // "Alpha;Lead", and exactly one message arrives once the loop has run.
    browser->setFavourite (-1, "Alpha", "Lead", true, true);
    BrowserWindow::pump();
    EXPECT_EQ (messages.messages, juce::StringArray ({ FavouritePresetsChangedActionMessage }));
    EXPECT_TRUE (processor->favouritePackPresets["Alpha;Lead"]);
    EXPECT_TRUE (browser->isFavourite (-1, "Alpha", "Lead"));
    EXPECT_EQ (column ("Favourite"), juce::StringArray ({ "0", "0", "0" })) << "until the next sort change";
    // Sorting by the preset name leaves the three rows in the order they had, so the "1" that
    // appears in the third place is the new favourite and not a row that moved.
    browser->table.getHeader().setSortColumnId (1, true);
    BrowserWindow::pump();
    EXPECT_EQ (column ("Favourite"), juce::StringArray ({ "0", "0", "1" }));

    // A pack that is not installed neither reads nor stores; a failing store keeps the heart.
    browser->setFavourite (-1, "Gone", "Lead", true, true);
    // The check uses count because indexing a standard map would add the key it asks about.
    EXPECT_EQ (processor->favouritePackPresets.count ("Gone;Lead"), 0u);
    processor->favouriteStoreFails = true;
    browser->setFavourite (-1, "Alpha", "Crunch", true, true);
    BrowserWindow::pump();
    EXPECT_FALSE (browser->isFavourite (-1, "Alpha", "Crunch"));
    EXPECT_EQ (messages.messages.size(), 1);
    // The listener is a local that ends before the fixture's browser does, and the broadcaster
    // keeps only a pointer to it, so it has to be taken off here.
    browser->removeActionListener (&messages);
}

// Loading a row refreshes the cells; the heart under the pointer shows again on the second refresh
// of the browser after the load, not before.
TEST_F (PackBrowser, TheHoveredHeartShowsAgainTwoRefreshesAfterALoad)
{
    makeReadyBrowser (PackBrowserComponent::currentPack);
    auto& rows = browser->browserTable;
    // Yields null when the cell has no component or holds one of another type, so callers check
    // the result before they use it.
    const auto heartOf = [this] (int row)
    {
        return dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
            browser->table.getCellComponent (browser->getFavouriteColumnId(), row));
    };
    rows.hoveredRow = 0;
    browser->loadRow (2);
    BrowserWindow::pump();
    // The heart is looked up after the pump because the load refreshes the cells, and a pointer
    // taken earlier could belong to a component that has been replaced.
    auto* heart = heartOf (0);
    ASSERT_NE (heart, nullptr);
    // The heart is hidden by hand so that only a refresh of the browser can make it visible again.
    // The first refresh must leave it alone and the second must show it. Hiding it once more and
    // refreshing twice then shows that the load is used up.
    heart->heartButton.setVisible (false);
    browser->refresh();
    EXPECT_FALSE (heart->heartButton.isVisible());
    browser->refresh();
    EXPECT_TRUE (heart->heartButton.isVisible());
    heart->heartButton.setVisible (false);
    browser->refresh();
    browser->refresh();
    EXPECT_FALSE (heart->heartButton.isVisible()) << "once per load";
}

TEST_F (PackBrowser, SaveToMyPresetsLoadsShowsTheLibraryAndProposesAName)
{
    corvane::test::ScopedPrompts prompts;
    auto& banks = processor->testApplication.getProgramBanks();
    Norvex::ProgramBank rock ("Rock", processor->testApplication.templateProgram, &corvane::test::testDescriptor());
    rock.addOrReplaceProgram (Norvex::Program ("Solo", processor->testApplication.templateProgram), false);
    banks.addOrReplaceBank (rock, false);
    processor->testApplication.selectBank (banks.indexOfBank ("Rock"), false);
    processor->testApplication.selectProgram (0, true);
    corvane::test::RecordingManagerView view;
    view.setSize (400, 300);
    view.initialise (processor->manager, banks, processor->presetsRoot.getFullPathName(), "cvup", "Preset");
    // The editor needs its presets view before the save is asked for, because the name dialog
    // opens in that view. The save itself goes in steps: load the preset, show the library, then
    // open the dialog with the proposed name.
    editor.userPresetsView = &view;

    makeReadyBrowser (PackBrowserComponent::currentPack);
    processor->loads.clear();
    browser->saveRowToMyPresets ("Alpha", "Clean Lead");
    EXPECT_EQ (processor->loads, juce::StringArray ({ "pack Alpha/Clean Lead notify" }));
    EXPECT_TRUE (editor.calls.contains ("show library"));
    ASSERT_NE (view.activeDialog, nullptr);
    EXPECT_EQ (view.activeDialog->getTextEditorContents ("ProgramName"), "My Clean Lead Preset");
    // Ending the modal state posts the dialog's callback. The pump lets it run while the local
    // view still exists.
    view.activeDialog->exitModalState (0);
    BrowserWindow::pump();
}

TEST_F (PackBrowser, ShowPackAndResetsFollowTheirSteps)
{
    makeReadyBrowser (PackBrowserComponent::currentPack);
    EXPECT_EQ (browser->followedPackName, "Alpha");
    EXPECT_EQ (selectedRow(), 1);

    for (const char* ignored : { "alpha", "" })
    {
        // Neither name starts the browser afresh: it stays initialised and "Crunch" stays
        // selected.
        browser->showPack (ignored);
        EXPECT_TRUE (browser->initialised) << ignored;
        EXPECT_EQ (selectedRow(), 1);
    }

    // A search typed before the first reset survives it; the filter lists are deselected and say so.
    type ("lead");
    browser->filterPanelShown = true;
    browser->refreshFilterValues (BrowserFilterComponent::refillAllLists);
    auto& listener = filterListener;
    // The listeners are added after the lists are filled, and a list without values has no row to
    // select. The log is cleared once the selections are made, so it holds only what showPack
    // causes.
    for (auto* list : browser->filterPanel.lists)
    {
        list->addListener (&listener);
        if (! list->values.empty())
            list->listBox.selectRow (0);
    }
    listener.calls.clear();
    // The switch only marks the browser as not initialised and drops the selection. The rows of
    // the new pack arrive with the next refreshLoadState, and syncSelection makes that refresh
    // select the current preset.
    browser->showPack ("beta");
    EXPECT_EQ (browser->mode, PackBrowserComponent::currentPack);
    EXPECT_EQ (browser->followedPackName, "beta");
    EXPECT_FALSE (browser->initialised);
    EXPECT_TRUE (browser->syncSelection);
    EXPECT_EQ (selectedRow(), -1);
    EXPECT_EQ (browser->searchText, "lead");
    for (auto* list : browser->filterPanel.lists)
        EXPECT_TRUE (list->selectedValues.isEmpty());
    EXPECT_FALSE (listener.calls.isEmpty());
    // An entry that ends right after the colon and space reports a list with nothing selected.
    for (const auto& call : listener.calls)
        EXPECT_TRUE (call.endsWith (": ")) << call;

    // The next refresh lists beta and selects the current preset.
    processor->currentPackPreset = { "beta", "Lead" };
    type ("");
    browser->refreshLoadState();
    EXPECT_EQ (column ("Pack"), juce::StringArray ({ "beta", "beta" }));
    EXPECT_EQ (selectedRow(), 0);

    // Later resets set the search aside and hide the clear button.
    type ("lead");
    // The reset made by showPack was the first and spared the search. This one empties the field
    // but keeps the text in previousSearchText. The clear button must be hidden along with it, as
    // there is nothing left to clear.
    browser->resetSearchAndFilters();
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (browser->searchField.getText(), "");
    EXPECT_EQ (browser->previousSearchText, "lead");
    ASSERT_NE (browser->searchField.getClearButton(), nullptr);
    EXPECT_FALSE (browser->searchField.getClearButton()->isVisible());
}

TEST_F (PackBrowser, AClearingSelectionCountsAsTheFirstClearing)
{
    makeReadyBrowser (PackBrowserComponent::allPacks);
    type ("lead");
    const int shown = browser->visibleRows->getNumChildElements();
    // "lead" matches without regard to case and shows "Clean Lead" and both presets called "Lead",
    // so the one from "beta" is row 2. The first clearing leaves the search alone; the same call
    // again empties it.
    browser->selectItem ("beta", "Lead", true);
    EXPECT_EQ (browser->searchText, "lead");
    EXPECT_EQ (selectedRow(), 2);
    browser->selectItem ("beta", "Lead", true);
    EXPECT_EQ (browser->searchField.getText(), "");
    EXPECT_EQ (browser->previousSearchText, "lead");
    EXPECT_EQ (browser->visibleRows->getNumChildElements(), shown) << "the rows are not filtered again";
    // The search is already empty by now. A further reset must not put that empty text over the
    // "lead" that was set aside.
    browser->resetSearchAndFilters();
    EXPECT_EQ (browser->previousSearchText, "lead");
}

TEST_F (PackBrowser, RatingsGoToTheTableTheFileAndBothModes)
{
    processor->currentPackPreset = { "beta", "Lead" };
    makeReadyBrowser (PackBrowserComponent::currentPack);
    ASSERT_EQ (column ("Preset"), juce::StringArray ({ "Lead", "Zed" }));
    auto* cell = dynamic_cast<RatingColumnComponent*> (
        browser->browserTable.refreshComponentForCell (0, PackBrowserComponent::ratingColumn, false, nullptr));
    ASSERT_NE (cell, nullptr);
    // refreshComponentForCell makes a new component when it is given none, and the caller owns it.
    // The pointer above is only borrowed for the checks.
    std::unique_ptr<juce::Component> owned (cell);
    EXPECT_EQ (cell->slider.findColour (IconStripSlider::litIconColourId), BrowserTable::getAccentColour())
        << "the current preset's stars";
    // The synchronous notification runs the rating code before this call returns, so the table,
    // the file and the row can be checked without pumping.
    cell->slider.setValue (3, juce::sendNotificationSync);
    EXPECT_EQ (findProfileRating ("beta", "Lead"), 3);
    EXPECT_EQ (findProfileRating ("Alpha", "Lead"), 0) << "the same name in another pack";
    const fs::path folder (getPackSettingsFolder().getFullPathName().toStdString());
    // The file is named after the pack and compared byte for byte, so the spaces in the JSON count
    // as well.
    EXPECT_EQ (corvane::test::readFileBytes (folder / "beta.cvps"),
               R"({ "Profile Ratings" : [ { "profile" : "Lead", "rating" : 3 } ] })");
    EXPECT_EQ (column ("MyRating"), juce::StringArray ({ "3", "0" }));

    // The all-packs browser shows the same rating in its cell and its rows.
    auto current = std::move (browser);
    makeReadyBrowser (PackBrowserComponent::allPacks);
    ASSERT_EQ (column ("Preset")[3], "Lead");
    // Row 3 is "Lead" of "beta", after the three rows of "Alpha". Row 2 has the same preset name
    // in the other pack and must keep its 0.
    EXPECT_EQ (column ("MyRating")[3], "3");
    EXPECT_EQ (column ("MyRating")[2], "0");
    auto* other = dynamic_cast<RatingColumnComponent*> (
        browser->browserTable.refreshComponentForCell (3, PackBrowserComponent::ratingColumn, false, nullptr));
    ASSERT_NE (other, nullptr);
    std::unique_ptr<juce::Component> ownedOther (other);
    EXPECT_EQ (other->slider.getValue(), 3.0);

    // A rating of 0 takes the entry out of the file instead of storing a zero, and a preset
    // without an entry reads back as 0.
    other->slider.setValue (0, juce::sendNotificationSync);
    EXPECT_EQ (corvane::test::readFileBytes (folder / "beta.cvps"), R"({ "Profile Ratings" : [  ] })");
    EXPECT_EQ (findProfileRating ("beta", "Lead"), 0);
}

TEST_F (PackBrowser, StateGoesBackToTheProcessor)
{
    makeReadyBrowser (PackBrowserComponent::allPacks);
    type ("amp");
    browser->table.getHeader().setColumnWidth (1, 222);
    // Destroying the browser is what hands its search text and column widths to the processor, so
    // this has to come before the checks and before the next browser is made.
    browser.reset();
    EXPECT_EQ (processor->packState.searchText.toString(), "amp");
    EXPECT_EQ (processor->packState.columns.get (1).width, 222);
    makeReadyBrowser (PackBrowserComponent::allPacks);
    EXPECT_EQ (browser->searchField.getText(), "amp");
    // Nothing was typed into the new browser, so the restored text alone has filtered the rows.
    // "Zed" is missing because it has no amplifier and no other text with "amp" in it.
    EXPECT_EQ (column ("Amplifier"), juce::StringArray ({ "Amp A", "Amp B", "Amp A", "Amp Z" }));
}
} // namespace

} // namespace pack_browser_tests
