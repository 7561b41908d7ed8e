#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "TestApplication.h"
#include "common/HeaderConstants.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/library/NeuralTraceBrowserComponent.h"
#include "gui/views/PresetInfoComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace neural_trace_browser_tests
{

namespace
{
using corvane::test::BrowserWindow;
namespace fs = std::filesystem;
using Metadata = std::map<juce::String, juce::String>;

Norvex::File toFile (const fs::path& path)
{
    return Norvex::File (Norvex::String (path.string()));
}

// Trace folders "Amps", "Bass" and "Default" of a trace manager in a home, each trace saved to its
// file. "Amp Cab" is a favourite; "Bass/Lead 9" is the trace last loaded.
class TraceBrowser : public ::testing::Test
{
protected:
    // Kept first so that it is destroyed last: settings and processor use paths below it.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { toFile (home.path() / "Settings.json") };
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<NeuralTraceBrowserComponent> browser;
    corvane::test::RecordingEditor editor;

    void SetUp() override
    {
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        processor->editor = &editor;
        // The values are chosen to collide. Two traces share the note "same", which tests the
        // tie-break in sorting, and "Drive" occurs here as a stomp and in "Bass" as a gain type,
        // which keeps those two filters apart. The trace "Default" must give no row.
        addTraceFolder (
            "Amps",
            { { "Amp Cab",
                { { "TraceType", "Amp + Cab" },
                  { "TraceUserName", "Kim" },
                  { "TraceAmplifier", "Stamp Head" },
                  { "TraceCabinet", "4X12 CLASSIC 30" },
                  { "TraceNotes", "same" },
                  { "TraceUuid", "id-amp-cab" } } },
              { "Fuzz Stomp", { { "TraceType", "Stomp" }, { "TraceStomp", "Fuzz, Drive" }, { "TraceNotes", "same" } } },
              { "Merged", { { "TraceType", "Merged Amp" }, { "TraceCabinet", "Open Back" } } },
              { "Default", { { "TraceType", "Amp" } } } });
        // Deliberately unsorted, so that build order, plain order and natural order of the names
        // all differ. The cabinet "amp cab rig" lets a search for "amp cab" find "Lead 10".
        addTraceFolder ("Bass", { { "Lead 10", { { "TraceType", "Amp" }, { "TraceCabinet", "amp cab rig" } } },
                                  { "Lead 9", { { "TraceType", "Amp" }, { "TraceUuid", "id-lead-9" } } },
                                  { "blues", { { "TraceType", "Stomp + Amp" }, { "TraceGainType", "Drive" } } } });
        // "Seed" has an ordinary name and type, so only its folder keeps it out. Its id is used to
        // ask for a trace that is not listed.
        addTraceFolder ("Default", { { "Seed", { { "TraceType", "Amp" }, { "TraceUuid", "id-seed" } } } });
        // Comes before makeBrowser, because the first refresh selects the trace last loaded.
        setCurrentTrace ("Bass", "Lead 9");
        makeBrowser();
    }

    void addTraceFolder (const char* name, const std::vector<std::pair<const char*, Metadata>>& traces)
    {
        const auto& templateProgram = processor->testApplication.templateProgram;
        Norvex::ProgramBank bank (name, templateProgram, &corvane::test::testDescriptor());
        for (const auto& [traceName, entries] : traces)
        {
            Norvex::Program trace (traceName, templateProgram);
            for (const auto& [key, value] : entries)
                trace.addMetadata (key.toRawUTF8(), Norvex::Variant (value.toRawUTF8()));
            trace.setFavourited (juce::String (traceName) == "Amp Cab");
            trace.commitChanges();
            bank.addOrReplaceProgram (trace, false);
        }
        auto& banks = processor->traceBanks;
        banks.addOrReplaceBank (bank, false);
        const int index = banks.indexOfBank (name);
        // Writes each trace to its own file, which the hearts test later reads. A failed ASSERT
        // leaves only this helper; SetUp goes on, and GoogleTest then skips the test body.
        for (int p = 0; p < banks.getBank (index).getNumPrograms(); ++p)
            ASSERT_TRUE (processor->traceManager.saveProgram (index, p, 0).wasOk());
    }
    void setCurrentTrace (const char* folder, const char* name)
    {
        auto& banks = processor->traceBanks;
        const int index = banks.indexOfBank (folder);
        // The trace last loaded is the current program of the default bank, so both indexes have
        // to be set.
        banks.setDefaultBankIndex (index);
        banks.getBank (index).setCurrentProgramIndex (banks.getBank (index).indexOfProgram (name));
    }
    void makeBrowser()
    {
        // On a second call the new browser is constructed before the assignment destroys the old
        // one. A test that needs the old one gone first calls browser.reset() itself.
        browser = std::make_unique<NeuralTraceBrowserComponent> (*processor, settings);
        browser->refresh();
    }
    // The sorted form compares plain text without case, so "Lead 10" comes before "Lead 9" in
    // expected lists. Tests of the table's own order pass false. No rows built yet gives an empty
    // list.
    juce::StringArray visibleNames (bool sorted = true)
    {
        juce::StringArray names;
        if (browser->visibleRows != nullptr)
            for (auto* row : browser->visibleRows->getChildIterator())
                names.add (row->getStringAttribute ("TraceName"));
        if (sorted)
            names.sort (true);
        return names;
    }
    juce::String selectedName()
    {
        const int row = browser->table.getSelectedRow();
        return row < 0 ? juce::String ("none")
                       : browser->visibleRows->getChildElement (row)->getStringAttribute ("TraceName");
    }
    // Uses the unsorted names, because the index has to be the table's row number; -1 when the
    // trace is not shown.
    int rowOf (const juce::String& name) { return visibleNames (false).indexOf (name); }
    void type (const juce::String& text)
    {
        // Goes through the field's own change notice, which JUCE's text editor posts as a message,
        // so the rows are narrowed only after the pump.
        browser->searchField.setText (text, juce::sendNotification);
        BrowserWindow::pump();
    }
    BrowserFilterListComponent& list (int category) { return corvane::test::filterListOf (*browser, category); }
    juce::TableHeaderComponent& header() { return browser->table.getHeader(); }
    // Gives "id:width" for each column in header order, hidden ones included, so one comparison
    // covers order and widths.
    juce::StringArray layout()
    {
        juce::StringArray entries;
        for (int i = 0; i < header().getNumColumns (false); ++i)
        {
            const int id = header().getColumnIdOfIndex (i, false);
            entries.add (juce::String (id) + ":" + juce::String (header().getColumnWidth (id)));
        }
        return entries;
    }
    // Hands the key straight to the table's handler, so no window or keyboard focus is needed.
    bool key (const juce::KeyPress& press) { return browser->browserTable.keyPressed (press, &browser->table); }
};

TEST_F (TraceBrowser, RowsHoldEveryTraceButTheSeeds)
{
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Amp Cab", "blues", "Fuzz Stomp", "Lead 10", "Lead 9", "Merged" }))
        << "no trace named Default, nothing of the folder Default";
    // Rows in allRows keep the build order, so child 0 is the first trace of "Amps" and child 1 is
    // "Fuzz Stomp", which has no user name.
    const auto* row = browser->allRows->getChildElement (0);
    const std::map<juce::String, juce::String> expected {
        { "TraceName", "Amp Cab" },
        { "Folder", "Amps" },
        { "User", "Kim" },
        { "TraceType", "Amp + Cab" },
        { "Instrument", "" },
        { "Amplifier", "Stamp Head" },
        { "Cabinet", "4X12 CLASSIC 30" },
        { "Microphone", "" },
        { "Stomp", "" },
        { "GainType", "" },
        { "Notes", "same" },
        { "Favourite", "1" },
    };
    // Together with the twelve comparisons below, this rules out further attributes; the trace's
    // id, for one, is not in the row.
    EXPECT_EQ (row->getNumAttributes(), 12);
    for (const auto& [attribute, value] : expected)
        EXPECT_EQ (row->getStringAttribute (attribute), value) << attribute;
    EXPECT_EQ (browser->allRows->getChildElement (1)->getStringAttribute ("User"), "Unknown Username");
    EXPECT_TRUE (browser->hasAmpTraces);
    EXPECT_TRUE (browser->hasStompTraces);

    // The filter lists: column ids with their titles, in panel order.
    juce::StringArray lists;
    // Column ids start at 1 and the title array at 0, hence the -1.
    for (auto* l : browser->filterPanel.lists)
        lists.add (juce::String (l->categoryId) + " " + traceBrowserColumnTitles[l->categoryId - 1]);
    EXPECT_EQ (lists, juce::StringArray ({ "2 Folder", "3 User", "5 Instrument", "4 Trace Type", "10 Gain Type",
                                           "9 Stomp", "6 Amplifier", "7 Cabinet", "8 Microphone" }));
    // All twelve columns in display order, with the heart column 12 in front. The name (1), the
    // notes (11) and the heart have no filter list.
    EXPECT_EQ (browser->getColumnList(), juce::Array<int> ({ 12, 1, 2, 3, 5, 4, 10, 9, 6, 7, 8, 11 }));
    EXPECT_EQ (browser->getName(), "NeuralTraceBrowser");
    EXPECT_EQ (browser->randomButton.getTooltip(), "Load random Trace");

    // Not built until the traces are loaded.
    processor->tracesLoaded = false;
    // With the traces not yet loaded, allRows stays null and the empty message shows. A later
    // refresh of the same browser builds the rows.
    makeBrowser();
    EXPECT_EQ (browser->allRows, nullptr);
    EXPECT_TRUE (browser->emptyMessageLabel.isVisible());
    processor->tracesLoaded = true;
    browser->refresh();
    EXPECT_EQ (visibleNames().size(), 6);
}

TEST_F (TraceBrowser, SearchAndFiltersNarrowTheRows)
{
    struct Case
    {
        const char* search;
        juce::StringArray expected;
    };
    // A search looks through the other columns as well as the name. "amp" finds all six: the first
    // three lie in the folder "Amps", and the three of "Bass" have a type containing "Amp".
    const Case cases[] = {
        { "1", { "Amp Cab", "Lead 10" } }, // the favourite's "1", and a name with the digit
        { "STAMP", { "Amp Cab" } },        // "Stamp Head"
        { "amp", { "Amp Cab", "blues", "Fuzz Stomp", "Lead 10", "Lead 9", "Merged" } },
        { "amp cab", { "Amp Cab", "Lead 10" } }, // the whole text with its space
        { "CLASSIC 30", { "Amp Cab" } },
    };
    for (const auto& c : cases)
    {
        type (c.search);
        EXPECT_EQ (visibleNames(), c.expected) << c.search << ": " << visibleNames().joinIntoString (",");
    }
    type ("");
    EXPECT_EQ (visibleNames().size(), 6);

    // A list value is one of the comma-separated parts, matched whole.
    struct FilterCase
    {
        std::map<int, juce::StringArray> selected;
        juce::StringArray expected;
    };
    // The keys are column ids: 2 folder, 3 user, 9 stomp, 10 gain type. In the fourth case each
    // list finds one trace, but not the same one, so nothing is left.
    const FilterCase filterCases[] = {
        { { { 9, { "Drive" } } }, { "Fuzz Stomp" } }, // "Fuzz, Drive"
        { { { 9, { "Dri" } } }, {} },                 // no part begins a match
        { { { 10, { "Drive" } } }, { "blues" } },
        { { { 9, { "Drive" } }, { 10, { "Drive" } } }, {} }, // every list must pass
        { { { 3, { "Unknown Username" } }, { 2, { "Bass" } } }, { "blues", "Lead 10", "Lead 9" } },
    };
    for (const auto& c : filterCases)
    {
        // Selections stay in the lists until cleared, so those of the previous case would narrow
        // this one too.
        for (auto* l : browser->filterPanel.lists)
            l->selectedValues.clear();
        for (const auto& [category, values] : c.selected)
            list (category).selectedValues = values;
        browser->applyFilters (0);
        EXPECT_EQ (visibleNames(), c.expected) << c.expected.joinIntoString (",");
    }
    for (auto* l : browser->filterPanel.lists)
        l->selectedValues.clear();
    list (9).selectedValues.clear();
    browser->applyFilters (0);

    // The cabinet list never offers a generic cabinet, whatever its case; its row stays listed.
    browser->filterToggleButton.triggerClick();
    BrowserWindow window (*browser, 1089, 318);
    browser->refreshFilterValues (BrowserFilterComponent::refillAllLists);
    // Only the offered values leave the generic cabinet out. "Amp Cab" itself stays in the table,
    // as the last check shows.
    EXPECT_FALSE (list (7).values.contains ("4X12 CLASSIC 30"));
    EXPECT_TRUE (list (7).values.contains ("Open Back"));
    EXPECT_TRUE (list (9).values.contains ("Drive"));
    EXPECT_TRUE (list (9).values.contains ("Fuzz"));
    EXPECT_TRUE (visibleNames().contains ("Amp Cab"));
}

TEST_F (TraceBrowser, ModesChooseTheRowsAndTheEmptyText)
{
    struct Case
    {
        int mode;
        juce::StringArray expected;
    };
    // "blues" is "Stomp + Amp" and counts with the amplifiers, so mode 2 leaves it out. Mode 4
    // drops plain stomps and "Merged Amp"; mode 5 is mode 4 with "Merged" added.
    const Case cases[] = {
        { 0, { "Amp Cab", "blues", "Fuzz Stomp", "Lead 10", "Lead 9", "Merged" } },
        { 2, { "Fuzz Stomp" } },
        { 4, { "Amp Cab", "blues", "Lead 10", "Lead 9" } },
        { 5, { "Amp Cab", "blues", "Lead 10", "Lead 9", "Merged" } },
    };
    for (const auto& c : cases)
    {
        browser->prepareForShowing (c.mode, false);
        EXPECT_EQ (browser->mode, c.mode);
        EXPECT_EQ (visibleNames(), c.expected) << c.mode;
        browser->refresh();
        EXPECT_TRUE (browser->table.isVisible()) << c.mode;
    }
    // A reset show goes back to mode 0 before taking the new mode.
    type ("lead");
    // Five rows prove that the search was dropped too: with "lead" still in force only two would
    // be left.
    browser->prepareForShowing (5, true);
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (visibleNames().size(), 5);

    // Only stomp traces: the amplifier's mode shows the empty text, the stomp modes the table.
    for (const char* folder : { "Bass" })
        processor->traceBanks.removeBank (processor->traceBanks.indexOfBank (folder));
    // The index is looked up after "Bass" has been removed, because removing a bank can move the
    // ones behind it.
    auto& amps = processor->traceBanks.getBank (processor->traceBanks.indexOfBank ("Amps"));
    amps.removeProgram (amps.indexOfProgram ("Amp Cab"));
    amps.removeProgram (amps.indexOfProgram ("Merged"));
    // The trace "Default" and the folder's "Seed" are still there with type "Amp". They must not
    // count as amplifier traces, or mode 4 would show its table.
    browser->buildRows();
    for (const auto& [mode, tableShown] : { std::pair { 4, false }, std::pair { 1, true }, std::pair { 0, true } })
    {
        browser->prepareForShowing (mode, false);
        browser->refresh();
        EXPECT_EQ (browser->table.isVisible(), tableShown) << mode;
        EXPECT_EQ (browser->searchField.isVisible(), tableShown) << mode;
        EXPECT_EQ (browser->emptyMessageLabel.isVisible(), ! tableShown) << mode;
    }
    browser->prepareForShowing (4, false);
    browser->refresh();
    EXPECT_EQ (browser->emptyMessageLabel.getText(), "Add Traces here using the Tracer or the Tavrel...");
    // The close button has to stay when the table is hidden, so that an empty browser can still be
    // closed.
    EXPECT_TRUE (browser->closeButton->isVisible());
}

TEST_F (TraceBrowser, SortsNaturallyWithTheNameAsTieBreak)
{
    // Numbers in names compare by value, so "Lead 9" comes before "Lead 10". Sorting backwards
    // gives the exact reverse, tie-break included.
    browser->sortRows (11, true); // Notes: "" first, then the two "same" by name
    EXPECT_EQ (visibleNames (false),
               juce::StringArray ({ "blues", "Lead 9", "Lead 10", "Merged", "Amp Cab", "Fuzz Stomp" }));
    browser->sortRows (11, false);
    EXPECT_EQ (visibleNames (false),
               juce::StringArray ({ "Fuzz Stomp", "Amp Cab", "Merged", "Lead 10", "Lead 9", "blues" }));

    // Three clicks on one header: forwards, backwards, the build order.
    const auto buildOrder = juce::StringArray ({ "Amp Cab", "Fuzz Stomp", "Merged", "Lead 10", "Lead 9", "blues" });
    // Applying the filters lays the rows out afresh in build order and drops the two sorts above.
    browser->applyFilters (0);
    EXPECT_EQ (visibleNames (false), buildOrder);
    const juce::StringArray expected[] = {
        { "Amp Cab", "blues", "Fuzz Stomp", "Lead 9", "Lead 10", "Merged" },
        { "Merged", "Lead 10", "Lead 9", "Fuzz Stomp", "blues", "Amp Cab" },
        buildOrder,
    };
    for (const auto& order : expected)
    {
        // Stands for a click on the name column without a mouse. The header reports the new sort
        // order asynchronously, hence the pump.
        header().columnClicked (1, {});
        BrowserWindow::pump();
        EXPECT_EQ (visibleNames (false), order) << visibleNames (false).joinIntoString (",");
    }
    EXPECT_EQ (header().getSortColumnId(), 0);
    // The selection belongs to the trace and not to a row number, so it survives all three
    // reorderings.
    EXPECT_EQ (selectedName(), "Lead 9") << "the trace last loaded stays selected";
}

TEST_F (TraceBrowser, ColumnLayoutsFactorySettingsAndTheInstance)
{
    // The factory layout. The notes column is three times as wide as a 136-pixel text column: 3 *
    // 136 = 408.
    EXPECT_EQ (layout(), juce::StringArray ({ "12:20", "1:136", "2:136", "3:89", "5:89", "4:102", "10:89", "9:136",
                                              "6:136", "7:136", "8:136", "11:408" }));
    for (int i = 0; i < header().getNumColumns (false); ++i)
    {
        const int id = header().getColumnIdOfIndex (i, false);
        EXPECT_EQ (header().getColumnName (id), id == 12 ? "" : traceBrowserColumnTitles[id - 1]);
    }
    EXPECT_EQ (header().getSortColumnId(), 0);

    // A shorter stored section: the rest at 136 after it; widths kept in range; foreign ids ignored.
    auto& section = *dynamic_cast<TableSettings*> (settings.getSubSettings (PluginGlobalSettings::traceTable));
    // Each tuple is id, index and width. 100000 is cut to 8192 and 5 is raised to 20, while 40 is
    // no column of this table and is dropped. The heart column is not stored here, yet it still
    // comes first at 20.
    for (const auto& [id, index, width] :
         { std::tuple { 1, 0, 100000 }, std::tuple { 2, 1, 5 }, std::tuple { 40, 2, 77 } })
    {
        TableSettings::ColumnSettings entry;
        entry.id = id;
        entry.index = index;
        entry.width = width;
        entry.visible = true;
        section.columns.set (id, entry);
    }
    makeBrowser();
    const auto restored = layout();
    EXPECT_EQ (restored.size(), 12);
    EXPECT_EQ (restored[0], "12:20");
    EXPECT_EQ (restored[1], "1:8192");
    EXPECT_EQ (restored[2], "2:20");
    // The nine columns without a stored entry. Their width is the common 136, not the factory
    // width, so the notes column is no longer 408.
    for (int i = 3; i < 12; ++i)
        EXPECT_TRUE (restored[i].endsWith (":136")) << restored[i];

    // "Restore factory settings" changes only the header, not the settings file.
    section.columns.clear();
    // Writes the cleared section, so that the file text read next is the state the restore must
    // leave alone.
    ASSERT_TRUE (settings.saveSubSettings (section).wasOk());
    const auto file = juce::File (juce::String ((home.path() / "Settings.json").string()));
    const auto before = file.loadFileAsString();
    // Sorting and hiding a column first gives the restore something to undo.
    header().setSortColumnId (2, true);
    header().setColumnVisible (3, false);
    // Called with the item's id as if it had been picked from the header menu; 2 is the column
    // that was clicked.
    header().reactToMenuItem (BrowserTable::restoreFactoryItemId, 2);
    EXPECT_EQ (header().getSortColumnId(), 0);
    EXPECT_TRUE (header().isColumnVisible (3));
    EXPECT_EQ (file.loadFileAsString(), before);

    // Closing and reopening keeps layout, search and the panel switch.
    header().setColumnWidth (2, 222);
    type ("lead");
    browser->filterToggleButton.triggerClick();
    BrowserWindow::pump();
    // Destroyed before the state is read, so that only what the processor's traceState holds can
    // carry over to the next browser.
    browser.reset();
    EXPECT_EQ (processor->traceState.searchText.toString(), "lead");
    makeBrowser();
    EXPECT_EQ (header().getColumnWidth (2), 222);
    EXPECT_EQ (browser->searchField.getText(), "lead");
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Lead 10", "Lead 9" }));
    EXPECT_TRUE (browser->filterPanelShown);
}

TEST_F (TraceBrowser, RowsLoadIntoThePlayerOfTheMode)
{
    struct Case
    {
        int mode;
        const char* trace;
        const char* call;
    };
    // The last number of a call is the player. Mode 0 picks it by type, 1 for a stomp and 4 for an
    // amplifier; modes 2 and 3 pass their own number, and modes 4 and 5 both load into 4.
    const Case cases[] = {
        { 0, "Fuzz Stomp", "trace Amps/Fuzz Stomp 1" }, { 0, "Amp Cab", "trace Amps/Amp Cab 4" },
        { 2, "Fuzz Stomp", "trace Amps/Fuzz Stomp 2" }, { 3, "Fuzz Stomp", "trace Amps/Fuzz Stomp 3" },
        { 4, "Lead 10", "trace Bass/Lead 10 4" },       { 5, "Merged", "trace Amps/Merged 4" },
    };
    for (const auto& c : cases)
    {
        browser->prepareForShowing (c.mode, false);
        editor.calls.clear();
        browser->loadRow (rowOf (c.trace));
        EXPECT_EQ (editor.calls, juce::StringArray ({ c.call })) << c.mode;
    }
    editor.calls.clear();
    // Row numbers outside the table are ignored, both below and above the range.
    browser->loadRow (-1);
    browser->loadRow (99);
    EXPECT_TRUE (editor.calls.isEmpty());

    // Arrows load and select the neighbour, wrapping; a plain click loads nothing.
    browser->prepareForShowing (0, false);
    // Starts on the last row, so that the down key has to wrap to row 0 and the up key has to wrap
    // back.
    browser->table.selectRow (browser->browserTable.getNumRows() - 1);
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (browser->table.getSelectedRow(), 0);
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (browser->table.getSelectedRow(), browser->browserTable.getNumRows() - 1);
    // One load for each arrow key; selectRow above added none.
    EXPECT_EQ (editor.calls.size(), 2);

    // Type-ahead on the folder: 'b' finds the first folder starting with 'B'; 'C' and later codes
    // come next, so 'a' (upper-cased to 'A') finds "Amps".
    editor.calls.clear();
    EXPECT_TRUE (key (juce::KeyPress ('b', {}, 'b')));
    EXPECT_EQ (browser->visibleRows->getChildElement (browser->table.getSelectedRow())->getStringAttribute ("Folder"),
               "Bass");
    EXPECT_TRUE (key (juce::KeyPress ('a', {}, 'a')));
    EXPECT_EQ (browser->visibleRows->getChildElement (browser->table.getSelectedRow())->getStringAttribute ("Folder"),
               "Amps");
    // No folder matches '~', yet the key counts as handled. The space key is not a type-ahead key
    // and is passed on.
    EXPECT_TRUE (key (juce::KeyPress ('~', {}, '~')));
    EXPECT_TRUE (editor.calls.isEmpty()) << "type-ahead loads nothing";
    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::spaceKey)));

    // Random: only rows the search leaves.
    type ("lead");
    // The eight clicks are only posted here and run in the pump below. The choice is random, so
    // the checks look at the number of loads and the common folder and name prefix, not at a
    // particular trace.
    for (int i = 0; i < 8; ++i)
        browser->randomButton.triggerClick();
    BrowserWindow::pump();
    EXPECT_EQ (editor.calls.size(), 8);
    for (const auto& call : editor.calls)
        EXPECT_TRUE (call.startsWith ("trace Bass/Lead")) << call;

    // No editor: nothing loads.
    processor->editor = nullptr;
    editor.calls.clear();
    browser->loadRow (0);
    EXPECT_TRUE (editor.calls.isEmpty());
}

TEST_F (TraceBrowser, NavigationMessagesStepInTheNoStompMode)
{
    browser->prepareForShowing (4, false);
    browser->selectItem ("Amps", "Amp Cab", false);
    ASSERT_EQ (selectedName(), "Amp Cab");
    // Message texts compare exactly: the lower-case form is ignored, and so is the message for
    // stepping through profiles.
    browser->actionListenerCallback ("nextneuralamptrace");
    browser->actionListenerCallback (nextProfileMessage);
    EXPECT_EQ (browser->mode, 4) << "other texts do nothing";
    EXPECT_TRUE (editor.calls.isEmpty());

    // The message switches to mode 5 before stepping. Its rows are Amp Cab, Merged, Lead 10, Lead
    // 9 and blues, so the step lands on "Merged", which mode 4 does not list.
    browser->actionListenerCallback (nextNeuralAmpTraceMessage);
    EXPECT_EQ (browser->mode, 5);
    EXPECT_EQ (selectedName(), "Merged") << "visible in mode 5, right after Amp Cab";
    EXPECT_EQ (editor.calls, juce::StringArray ({ "trace Amps/Merged 4" }));
    // With no selection there is no neighbour to step to, so stepping back starts at the end of
    // the list.
    browser->table.deselectAllRows();
    browser->actionListenerCallback (previousNeuralAmpTraceMessage);
    EXPECT_EQ (selectedName(), "blues") << "nothing selected: the last row";
    browser->actionListenerCallback (nextNeuralAmpTraceMessage);
    EXPECT_EQ (selectedName(), "Amp Cab") << "wraps to the first row";

    // The six texts shared with the preset details panel.
    const std::pair<const juce::String*, const char*> constants[] = {
        { &nextProfileMessage, "NextProfile" },
        { &previousProfileMessage, "PreviousProfile" },
        { &nextNeuralAmpTraceMessage, "NextNeuralAmpTrace" },
        { &previousNeuralAmpTraceMessage, "PreviousNeuralAmpTrace" },
        { &notAvailableText, "NA" },
        { &noneText, "None" },
    };
    for (const auto& [constant, text] : constants)
        EXPECT_EQ (*constant, text);
}

TEST_F (TraceBrowser, SelectionFollowsResetsIdsAndTheSearchField)
{
    EXPECT_EQ (selectedName(), "Lead 9") << "the first refresh selects the trace last loaded";
    browser->showTraceById ("id-amp-cab");
    EXPECT_EQ (selectedName(), "Amp Cab");
    // The id does exist in the bank list. Because its trace has no row, the earlier selection is
    // cleared, not kept.
    browser->showTraceById ("id-seed"); // a trace of the folder Default is not listed
    EXPECT_EQ (selectedName(), "none");

    // A reset show sets the search aside; focus brings it back highlighted; Escape clears it.
    type ("lead");
    // Showing with a reset only asks for the trace last loaded to be selected; the refresh below
    // carries it out.
    browser->prepareForShowing (0, true);
    EXPECT_TRUE (browser->selectLoadedTraceRequested);
    EXPECT_EQ (browser->searchField.getText(), "");
    EXPECT_EQ (browser->previousSearchText, "lead");
    browser->refresh();
    EXPECT_EQ (selectedName(), "Lead 9");
    BrowserWindow window (*browser, 1089, 318);
    // Needs a real window, since the field restores the earlier search when it gains keyboard
    // focus. The highlight 0 to 4 covers the whole of "lead", so typing replaces it.
    ASSERT_TRUE (window.focus (browser->searchField));
    EXPECT_EQ (browser->searchText, "lead");
    EXPECT_EQ (browser->searchField.getHighlightedRegion(), juce::Range<int> (0, 4));
    EXPECT_EQ (visibleNames(), juce::StringArray ({ "Lead 10", "Lead 9" }));
    browser->searchField.onEscapeKey();
    BrowserWindow::pump();
    EXPECT_EQ (browser->searchText, "");
    EXPECT_EQ (visibleNames().size(), 6);

    // An id that no trace has clears the selection in the same way as an unlisted one.
    browser->showTraceById ("unknown");
    EXPECT_EQ (selectedName(), "none");

    // The close button and the row menu go through the editor.
    browser->closeButton->triggerClick();
    BrowserWindow::pump();
    EXPECT_TRUE (editor.calls.contains ("traces hide 0 reset"));
}

TEST_F (TraceBrowser, HeartsStoreTheFlagOrKeepItWhenTheSaveFails)
{
    struct Messages : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& m) override { received.add (m); }
        juce::StringArray received;
    } messages;
    browser->addActionListener (&messages);

    browser->setFavourite (-1, "Bass", "Lead 9", true, true);
    EXPECT_TRUE (browser->isFavourite (-1, "Bass", "Lead 9"));
    // The path is the traces root, the folder name and the trace name with "cvtr", the extension
    // the trace manager was given.
    const auto stored = processor->tracesRoot.getChildFile ("Bass").getChildFile ("Lead 9.cvtr");
    EXPECT_TRUE (stored.loadFileAsString().contains ("\"Favourited\""));
    // The broadcast is delivered through the message queue, so the test waits for it instead of
    // reading at once.
    EXPECT_TRUE (BrowserWindow::pumpUntil ([&] { return messages.received.size() == 1; }));
    // Child 4 in build order is "Lead 9", after the three traces of "Amps" and "Lead 10".
    EXPECT_EQ (browser->allRows->getChildElement (4)->getStringAttribute ("Favourite"), "0")
        << "the rows keep their text until rebuilt";
    EXPECT_FALSE (browser->isFavourite (-1, "bass", "Lead 9")) << "names compare exactly";

    // The folder cannot be written: the flag stays, no message goes out.
    const auto folder = processor->tracesRoot.getChildFile ("Amps");
    // A plain file takes the folder's name, so the trace cannot be saved below it. The banks in
    // memory are untouched, and "Amp Cab" can still be looked up.
    ASSERT_TRUE (folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    browser->setFavourite (-1, "Amps", "Amp Cab", false, true);
    EXPECT_TRUE (browser->isFavourite (-1, "Amps", "Amp Cab"));
    // Gives a late message time to arrive. The list must still hold just the one from the first
    // heart.
    BrowserWindow::pump (100);
    EXPECT_EQ (messages.received, juce::StringArray ({ FavouritePresetsChangedActionMessage }));
    // The listener is a local object, so it is taken off the browser before it goes out of scope.
    browser->removeActionListener (&messages);

    // A heart cell: bound to folder and name, shown only for favourites.
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
        browser->browserTable.refreshComponentForCell (rowOf ("Amp Cab"), 12, false, nullptr));
    ASSERT_NE (cell, nullptr);
    EXPECT_TRUE (cell->heartButton.isVisible());
    // Column 11 needs no component. By JUCE's rules the model deletes the one passed in when it
    // returns null, so `cell` must not be used after this.
    EXPECT_EQ (browser->browserTable.refreshComponentForCell (0, 11, false, cell), nullptr);
}

TEST_F (TraceBrowser, PaintsBothSchemes)
{
    // Puts "Amp Cab" in row 0 and "Lead 9" in row 3, the two rows the colour checks rely on.
    browser->sortRows (1, true); // Amp Cab, blues, Fuzz Stomp, Lead 9, Lead 10, Merged
    browser->table.updateContent();
    struct Case
    {
        int scheme;
        juce::uint32 background, selected, accent;
    };
    for (const auto& c :
         { Case { 0, 0xff161616, 0xff6f657b, 0xff43fe65 }, Case { 1, 0xffb6b6b6, 0xffaf9dc4, 0xff8216b1 } })
    {
        corvane::test::ScopedColourScheme colours (c.scheme);
        // The browser has to be told of the new scheme before anything is painted.
        browser->updateColourScheme();
        BrowserWindow window (*browser, 1089, 318);
        browser->table.selectRow (0);
        BrowserWindow::pump();
        EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 600, 10 }), c.background, 0)) << c.scheme;
        // Row 0 (selected) starts under the 20-pixel header at y = 25 + 20 + 1; x = 925 is past the
        // text of its Amplifier cell.
        EXPECT_TRUE (corvane::test::isNearColour (window.pixel ({ 925, 46 + 10 }), c.selected, 0)) << c.scheme;
        // The trace last loaded ("Lead 9", row 3) is written in the accent colour.
        juce::Image cell (juce::Image::ARGB, 136, 22, true);
        // The cell is painted alone on a transparent image, unselected, so the selection and the
        // neighbouring cells cannot supply the colour looked for.
        juce::Graphics g (cell);
        browser->browserTable.paintCell (g, 3, 1, 136, 22, false);
        bool accentFound = false;
        // Searches the left 60 of 136 pixels and stops at the first hit. Asking for full alpha
        // skips the softened edges of the letters, whose colour is only partly covered.
        for (int x = 0; x < 60 && ! accentFound; ++x)
            for (int y = 0; y < 22 && ! accentFound; ++y)
                accentFound = corvane::test::isNearColour (cell.getPixelAt (x, y), c.accent, 0)
                              && cell.getPixelAt (x, y).getAlpha() == 0xff;
        EXPECT_TRUE (accentFound) << c.scheme;
    }
    // The scoped scheme has ended with the loop, so the browser is brought back in line with the
    // one now in force.
    browser->updateColourScheme();
}
} // namespace

} // namespace neural_trace_browser_tests
