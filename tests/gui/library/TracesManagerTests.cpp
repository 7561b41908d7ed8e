#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "TestApplication.h"
#include "common/HeaderConstants.h"
#include "framework/core/JSON.h"
#include "gui/library/TracesManagerComponent.h"
#include "plugin/ProcessorTraceFaces.h"
#include "services/product/CorvaneTavrelProgram.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace traces_manager_tests
{

namespace
{
namespace fs = std::filesystem;
using corvane::test::BrowserWindow;
using Entries = std::map<juce::String, juce::String>;

juce::String textOf (const Norvex::Program& program, const char* key)
{
    const Norvex::String name (key);
    if (! program.hasMetadata (name) || ! program.getMetadataEntry (name).value.isString())
        return "<none>";
    return juce::String::fromUTF8 (program.getMetadataEntry (name).value.getString().toUTF8());
}

// Adding and replacing are separate calls, so the key is looked up first; callers can then use one
// function for entries the template has and for new ones.
void setText (Norvex::Program& program, const juce::String& key, const juce::String& value)
{
    const Norvex::String name (key.toRawUTF8());
    const Norvex::Variant text (Norvex::String (value.toRawUTF8()));
    if (program.hasMetadata (name))
        program.setMetadata (name, text);
    else
        program.addMetadata (name, text);
}

// Values are compared as their written JSON, which also shows the difference when a comparison
// fails.
juce::String jsonOf (const Norvex::Variant& value)
{
    return juce::String::fromUTF8 (Norvex::JSON::write (value).toUTF8());
}

// Goes through toVariant, the form in which a program is embedded as a metadata entry, so an
// embedded program and a loaded one can be compared as text.
juce::String jsonOf (const Norvex::Program& program)
{
    Norvex::Variant object;
    program.toVariant (object);
    return jsonOf (object);
}

using corvane::test::menuLines;

// The library stand-in with the real trace store (enciphered files under the home's "Traces") and a
// tracing session on it.
struct TraceLibraryProcessor : corvane::test::LibraryProcessorStandIn
{
    // The base is constructed first, so tracesRoot is ready for the store and the session that
    // take it here.
    explicit TraceLibraryProcessor (const fs::path& home)
        : LibraryProcessorStandIn (home), store (&corvane::test::testDescriptor(), tracesRoot, "trace-test-key16"),
          session ({ juce::File(), tracesRoot, juce::File() })
    {
        // The plug-in's template: a few parameters and a trace's summary entries.
        Norvex::Program full ("Default", 3, "");
        // Each summary key starts as an empty text, so a trace made from this template has every
        // entry even where a test gives no value for it.
        for (const auto& summary : NeuralTraceManager::summaryKeys)
            full.addMetadata (summary.fullProgramKey, Norvex::Variant (Norvex::String ("")));
        full.addMetadata (NeuralTraceManager::tracerAmpTraceKey, Norvex::Variant (Norvex::String ("")));
        full.setModel (Norvex::String ("FullNeuralTraceModel"));
        store.fullProgramTemplate = full;
        // These pointers lead to members of this same object; a copy of it would still refer to
        // the original's store and session.
        session.traceManager = &store;
        neuralTraces = &storeFace;
        tracing = &sessionFace;
    }
    Norvex::ProgramBankAggregator& getTraceBanks() override { return store.getBanks(); }
    ProgramManager& getTraceManager() override { return store; }

    // The faces below take the store and the session in their initialisers, so they have to be
    // declared after them.
    NeuralTraceManager store;
    NeuralTraceTracingManager session;
    ProcessorTraceLibrary storeFace { store };
    ProcessorTracingSession sessionFace { session };
};

// Publishes the dialog pointer, by which a test tells a save that asks for a name from one that
// writes straight away.
class TestableTracesView : public TracesManagerComponent
{
public:
    using ProgramManagerComponent::activeDialog;
};

// Trace folders "Amps" (every kind of trace), "Bass" and "Empty" (its seed trace only) besides the
// seed folder "Default", each trace written to its file; "Amps/Clean" is the current trace.
class TracesManager : public ::testing::Test
{
protected:
    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    // The view is declared after the processor and the editor, so it is destroyed while both of
    // the objects it points to still exist.
    std::unique_ptr<TraceLibraryProcessor> processor;
    corvane::test::RecordingEditor editor;
    TestableTracesView view;

    void SetUp() override
    {
        processor = std::make_unique<TraceLibraryProcessor> (home.path());
        processor->editor = &editor;
        // The view gets its processor and editor here but is not initialised, so that tests can
        // check how it behaves before initialise().
        view.processor = processor.get();
        view.editor = &editor;
        editor.setSize (1092, 550);
        editor.addAndMakeVisible (view);
        view.baseWidth = 1092;
        view.baseHeight = 550;
        view.setSize (1092, 550);
    }
    // One trace of each type, since type decides the slot, the menu text and how a save works. The
    // order within "Amps" is the order that the table, batch and upload checks expect. Folders go
    // straight into the store, so a view initialised earlier isn't told of them.
    void makeLibrary()
    {
        Norvex::Program edited (store().defaultTraceProgram);
        setText (edited, "Notes", "edited notes");
        addFolder ("Amps", { makeTrace ("Clean", "Amp", { { "TraceUserName", "Kim" }, { "TraceAmplifier", "Plexi" } }),
                             makeTrace ("Crunch", "Amp + Cab", { { "TraceGainType", "High" } }),
                             makeTrace ("Fuzz", "Stomp", {}), makeTrace ("Blend", "Stomp + Amp", {}),
                             makeTrace ("Rig", "Merged Stomp + Amp",
                                        { { "TraceInstrumentType", "Bass" },
                                          { "TraceGainType", "Low" },
                                          { "TraceNotes", "full rig" },
                                          { "TraceAmplifier", "Big Amp" },
                                          { "TraceCabinet", "4x10" },
                                          { "TraceMicrophone", "Ribbon" },
                                          { "TraceStomp", "Fuzz" } }) });
        addFolder ("Bass", { makeTrace ("Low", "Amp", {}) });
        addFolder ("Empty", {});
        setCurrentTrace ("Amps", "Clean");
    }
    void initialise()
    {
        // Needs the processor set in SetUp. Multiple selection is switched on for the tests that
        // select several folders at once.
        view.initialise (store(), banks(), processor->tracesRoot.getFullPathName(), "cvtr", "Trace");
        view.getTreeView()->setMultiSelectEnabled (true);
    }
    NeuralTraceManager& store() { return processor->store; }
    Norvex::ProgramBankAggregator& banks() { return store().getBanks(); }
    NeuralTraceTracingManager& session() { return processor->session; }

    // A trace file's program: the template summarising a trace program of that type.
    Norvex::Program makeTrace (const char* name, const char* type, const Entries& summary)
    {
        Norvex::Program trace (store().defaultTraceProgram);
        trace.setName (Norvex::String (name));
        setText (trace, "TraceType", type);
        auto full = store().makeFullTraceProgram (trace);
        // The summarising program is a separate object, so it needs the name again for lookups by
        // name to find it.
        full.setName (Norvex::String (name));
        for (const auto& [key, value] : summary)
            setText (full, key, value);
        // Written last, so the given type stands whatever makeFullTraceProgram or the summary
        // entries put there.
        setText (full, "TraceType", type);
        full.commitChanges();
        return full;
    }
    void addFolder (const char* name, const std::vector<Norvex::Program>& traces)
    {
        Norvex::ProgramBank bank (name, store().fullProgramTemplate, &corvane::test::testDescriptor());
        for (const auto& trace : traces)
            bank.addOrReplaceProgram (trace, false);
        banks().addOrReplaceBank (bank, false);
        // The position in the aggregator is looked up by name after adding, because saveProgram
        // addresses a trace by its two indices.
        const int index = banks().indexOfBank (name);
        // The loop runs over what the bank holds rather than over the list given, so the seed
        // trace gets a file as well. ASSERT_TRUE leaves only this function: after a failed save
        // the test is marked failed but carries on.
        for (int p = 0; p < banks().getBank (index).getNumPrograms(); ++p)
            ASSERT_TRUE (store().saveProgram (index, p, 0).wasOk());
    }
    // The current trace is held in two places, the aggregator's default bank and that bank's own
    // current program, and both have to be set.
    void setCurrentTrace (const char* folder, const char* name)
    {
        const int index = banks().indexOfBank (folder);
        banks().setDefaultBankIndex (index);
        banks().getBank (index).setCurrentProgramIndex (banks().getBank (index).indexOfProgram (name));
    }
    int bankOf (const char* folder) { return banks().indexOfBank (folder); }
    int traceOf (const char* folder, const char* name)
    {
        return banks().getBank (bankOf (folder)).indexOfProgram (name);
    }
    // Hands out the store's own trace, so the view sees edits made through it at once, while the
    // file keeps the old content until something saves it.
    Norvex::Program& trace (const char* folder, const char* name)
    {
        return banks().getBank (bankOf (folder)).getProgram (traceOf (folder, name));
    }
    juce::File fileOf (const char* folder, const char* name)
    {
        return store().getFile (bankOf (folder), traceOf (folder, name));
    }
    // Formats a trace as the recording editor logs it: folder index 1 and trace index 5 give
    // "1/5".
    juce::String entry (const char* folder, const char* name)
    {
        return juce::String (bankOf (folder)) + "/" + juce::String (traceOf (folder, name));
    }
    // The white pixels the view paints, as the rows they lie on (first, last); (-1, -1) for none.
    std::pair<int, int> paintedRows()
    {
        // The image starts transparent and only the view's own paint() runs, without its children,
        // so whatever is found is the hint text.
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        {
            juce::Graphics g (image);
            view.paint (g);
        }
        int first = -1, last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    // An alpha above 128 picks the solid parts of the letters and passes over
                    // their faint edges. One such pixel settles a row, hence the break; first
                    // keeps the earliest row and last moves on with each hit.
                    EXPECT_EQ (image.getPixelAt (x, y).getRed(), 255);
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return { first, last };
    }
    // Selects folders together, as the tree holds them: told to the view, a folder among several
    // selected items would narrow the selection to the last one.
    void selectFolders (std::initializer_list<const char*> folders)
    {
        auto* tree = view.getTreeView();
        tree->clearSelectedItems();
        // An index of -1 stands for the folder itself. The false keeps the items selected before
        // it, so the folders add up.
        for (const auto* folder : folders)
            tree->findItem (bankOf (folder), -1)->setSelected (true, false, juce::dontSendNotification);
    }
};

TEST_F (TracesManager, SavesMergedTracesAndShowsAHintOnlyWithoutFolders)
{
    EXPECT_EQ (paintedRows(), std::make_pair (-1, -1)) << "nothing before initialisation";
    initialise();
    EXPECT_EQ (view.getButton (ProgramManagerComponent::addProgramButton).getTooltip(),
               "Save as new Merged Trace in current folder");
    EXPECT_EQ (view.getButton (ProgramManagerComponent::saveProgramButton).getTooltip(), "Save current Merged Trace");
    // Two centred lines of text at 22 pixels (4 % of 550).
    const auto [top, bottom] = paintedRows();
    // Stops here if nothing was painted, as -1 would make the sums below meaningless. 275 is half
    // the height of 550, and a single line of 22 pixels could not span more than 30 rows.
    ASSERT_GE (top, 0);
    EXPECT_NEAR ((top + bottom) / 2, 275, 12);
    EXPECT_GT (bottom - top, 30);
    EXPECT_LT (bottom - top, 56);

    makeLibrary();
    // The library was filled after initialise() and behind the view's back, so the tree has to be
    // rebuilt to take in the new folders.
    view.getTreeView()->rebuildItems (-1, -1, -1, -1, -1);
    EXPECT_EQ (paintedRows(), std::make_pair (-1, -1));
}

TEST_F (TracesManager, LoadsStompTracesIntoTheStompSlotAndTheRestIntoTheAmplifier)
{
    makeLibrary();
    initialise();
    const struct
    {
        const char* name;
        int player;
    } cases[] = { { "Fuzz", 1 }, { "Blend", 4 }, { "Crunch", 4 }, { "Rig", 4 }, { "Clean", 4 } };
    // "Fuzz", of the plain type "Stomp", is the only one sent to player 1. "Blend" has a stomp in
    // its type too, but also an amplifier, and goes to 4 like the merged "Rig".
    for (const auto& c : cases)
    {
        editor.calls.clear();
        view.loadTraceAt (bankOf ("Amps"), traceOf ("Amps", c.name));
        EXPECT_EQ (editor.calls,
                   juce::StringArray ("trace Amps/" + juce::String (c.name) + " " + juce::String (c.player)));
    }
    editor.calls.clear();
    // A double click loads first and then closes the library; the exact list fixes that order.
    view.itemDoubleClicked (bankOf ("Amps"), traceOf ("Amps", "Fuzz"), nullptr);
    EXPECT_EQ (editor.calls, juce::StringArray ({ "trace Amps/Fuzz 1", "traces show 0 reset", "hide library" }));
    editor.calls.clear();
    // The number of folders is one past the last valid index, and such a call must do nothing.
    view.loadTraceAt (banks().getNumBanks(), 0);
    EXPECT_TRUE (editor.calls.isEmpty());
}

TEST_F (TracesManager, TheMergedTraceHoldsTheRigAndItsAmplifierTraceDescription)
{
    makeLibrary();
    initialise();
    // A reference to the loaded trace, so the later setText calls on amp change what the next
    // createNewProgram() reads.
    auto& amp = processor->loadedTraces[0];
    amp = store().defaultTraceProgram;
    const Entries description {
        { "InstrumentType", "Guitar" }, { "GainType", "High" }, { "Notes", "warm" }, { "Amplifier", "Plexi" },
        { "Cabinet", "4x12" },          { "Microphone", "57" }, { "Stomp", "Boost" }
    };
    for (const auto& [key, value] : description)
        setText (amp, key, value);
    setText (amp, "TraceType", "Amp + Cab");
    processor->loadedTraces[2] = store().defaultTraceProgram;
    setText (processor->loadedTraces[2], "TraceType", "Stomp");

    const auto merged = view.createNewProgram();
    // The type of the trace in slot 0 gets the prefix "Merged ", so "Amp + Cab" becomes "Merged
    // Amp + Cab". The "Stomp" in slot 2 has no say in it.
    EXPECT_EQ (textOf (merged, "TraceType"), "Merged Amp + Cab");
    for (int slot = 0; slot < 4; ++slot)
    {
        const char* keys[] = { "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace", "TracerStomp3Trace" };
        // Each slot is embedded as a whole program under its own key. Slots 1 and 3, which the
        // test leaves as they were, are compared as well.
        EXPECT_EQ (jsonOf (merged.getMetadataEntry (Norvex::String (keys[slot])).value),
                   jsonOf (processor->loadedTraces[slot]))
            << slot;
    }
    for (const auto& [key, value] : description)
        EXPECT_EQ (textOf (merged, ("Trace" + key).toRawUTF8()), value) << key;
    EXPECT_EQ (merged.getModel(), Norvex::String ("FullNeuralTraceModel"));

    // Two types that take no prefix: a plain "Stomp" stays as it is, and a type already merged is
    // not prefixed twice.
    setText (amp, "TraceType", "Stomp");
    EXPECT_EQ (textOf (view.createNewProgram(), "TraceType"), "Stomp");
    setText (amp, "TraceType", "Merged Amp");
    EXPECT_EQ (textOf (view.createNewProgram(), "TraceType"), "Merged Amp");
}

TEST_F (TracesManager, SaveOverwritesOnlyMergedTraces)
{
    makeLibrary();
    initialise();
    juce::MemoryBlock before;
    ASSERT_TRUE (fileOf ("Amps", "Clean").loadFileAsData (before));
    // "Clean" is current and of type "Amp", so Save has to ask for a new name instead of writing
    // over it; equal bytes before and after show that its file was left alone.
    view.buttonClicked (&view.getButton (ProgramManagerComponent::saveProgramButton));
    ASSERT_NE (view.activeDialog, nullptr);
    EXPECT_EQ (view.activeDialog->getTextEditorContents ("ProgramName"), "New Merged Trace");
    // Closes the dialog, so that the null check after the second save can only mean that no new
    // one was opened.
    view.activeDialog.reset();
    juce::MemoryBlock after;
    ASSERT_TRUE (fileOf ("Amps", "Clean").loadFileAsData (after));
    EXPECT_EQ (before, after);

    setCurrentTrace ("Amps", "Rig");
    // Changed in memory only, so finding this text in the file proves that the save wrote it.
    setText (trace ("Amps", "Rig"), "TraceNotes", "changed in memory");
    view.buttonClicked (&view.getButton (ProgramManagerComponent::saveProgramButton));
    EXPECT_EQ (view.activeDialog, nullptr);
    juce::MemoryBlock rigBytes;
    ASSERT_TRUE (fileOf ("Amps", "Rig").loadFileAsData (rigBytes));
    // The file is enciphered, so the text has to be decoded before it can be searched. The view
    // carries its length because the bytes may contain zeros, and it is valid only as long as
    // rigBytes is.
    const auto decoded = store().decodeProgramData (
        std::string_view (static_cast<const char*> (rigBytes.getData()), rigBytes.getSize()));
    ASSERT_TRUE (decoded.has_value());
    EXPECT_TRUE (juce::String (*decoded).contains ("changed in memory"));
}

TEST_F (TracesManager, FolderTablesDescribeEveryTraceButTheSeeds)
{
    makeLibrary();
    initialise();
    // The same address twice: the titles are one shared list, not built anew for each call.
    EXPECT_EQ (&TracesManagerComponent::getColumnTitles(), &TracesManagerComponent::getColumnTitles());
    // Column ids count from 1 and the names from 0, hence the minus one.
    EXPECT_EQ (view.getColumnNames()[view.getNameColumnId() - 1], "Name");
    trace ("Amps", "Crunch").setFavourited (true);
    juce::XmlElement data ("data");
    // Rows are appended to an element the caller owns, one child per trace in the folder's order.
    view.fillRows (bankOf ("Amps"), data);
    juce::StringArray names;
    for (auto* row : data.getChildIterator())
        names.add (row->getStringAttribute ("Name"));
    EXPECT_EQ (names, juce::StringArray ({ "Clean", "Crunch", "Fuzz", "Blend", "Rig" }));
    const auto* clean = data.getChildElement (0);
    EXPECT_EQ (clean->getTagName(), "item");
    juce::StringArray attributes;
    // Joining all attributes checks their order and that none is missing or extra. Summary entries
    // go by shorter names here, "TraceUserName" as "User", and those without a value are present
    // but empty.
    for (int i = 0; i < clean->getNumAttributes(); ++i)
        attributes.add (clean->getAttributeName (i) + "=" + clean->getAttributeValue (i));
    EXPECT_EQ (attributes.joinIntoString ("|"),
               "Name=Clean|User=Kim|TraceType=Amp|Instrument=|Amplifier=Plexi|Cabinet=|"
               "Microphone=|Stomp=|GainType=|Notes=|Favourite=0");
    // No user name was given for "Crunch", and the row shows a fixed text in its place; "Clean"
    // above shows its own.
    EXPECT_EQ (data.getChildElement (1)->getStringAttribute ("User"), "Unknown Username");
    EXPECT_EQ (data.getChildElement (1)->getStringAttribute ("Favourite"), "1");
    EXPECT_EQ (data.getChildElement (1)->getStringAttribute ("GainType"), "High");

    for (const auto* folder : { "Empty", "Default" })
    {
        juce::XmlElement none ("data");
        view.fillRows (bankOf (folder), none);
        EXPECT_EQ (none.getNumChildElements(), 0) << folder;
    }
    juce::XmlElement beyond ("data");
    // An index past the last folder leaves the element empty.
    view.fillRows (banks().getNumBanks(), beyond);
    EXPECT_EQ (beyond.getNumChildElements(), 0);
}

TEST_F (TracesManager, HeartsAreStoredInTheTraceFileAndBroadcast)
{
    makeLibrary();
    initialise();
    corvane::test::ActionRecorder recorder;
    view.addActionListener (&recorder);
    // The trace is found by folder and trace name in any letter case; the number doesn't have to
    // match, as 7 here and -1 in the next line both work.
    view.setFavourite (7, "amps", "FUZZ", true, true);
    EXPECT_TRUE (view.isFavourite (-1, "AMPS", "fuzz"));
    EXPECT_TRUE (trace ("Amps", "Fuzz").isFavourited());
    juce::MemoryBlock bytes;
    // Read straight after the call, with no Save pressed: setting a heart writes the trace file
    // itself.
    ASSERT_TRUE (fileOf ("Amps", "Fuzz").loadFileAsData (bytes));
    const auto reread =
        store().readTraceProgram (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    ASSERT_TRUE (reread.has_value()) << "the file stays enciphered and readable";
    EXPECT_TRUE (reread->isFavourited());
    // The trace's name would be readable in a plain file, so its absence shows that the rewritten
    // file is still enciphered.
    EXPECT_FALSE (
        juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()).contains ("Fuzz"));

    view.setFavourite (0, "Amps", "Fuzz", false, false);
    EXPECT_FALSE (view.isFavourite (0, "Amps", "Fuzz"));
    // Unknown traces and folders are ignored when set and count as no favourite when asked.
    view.setFavourite (0, "Amps", "Missing", true, true);
    EXPECT_FALSE (view.isFavourite (0, "Amps", "Missing"));
    EXPECT_FALSE (view.isFavourite (0, "Nowhere", "Fuzz"));
    // Messages are delivered through the queue, so none arrive before this pump. One is expected
    // from three calls: the second passes false as its last argument, and the third names a trace
    // that doesn't exist.
    BrowserWindow::pumpUntil ([&] { return ! recorder.messages.isEmpty(); });
    EXPECT_EQ (recorder.messages, juce::StringArray (FavouritePresetsChangedActionMessage));
    view.removeActionListener (&recorder);
}

TEST_F (TracesManager, MenusOfferEditingBatchesAndUploadsByTypeAndSelection)
{
    makeLibrary();
    initialise();
    // The lines show id, text and state. "Empty" holds just its seed trace, which counts neither
    // for editing nor for uploading, so both items are off; "Bass" has one real trace and both are
    // on.
    EXPECT_EQ (menuLines (view.createItemMenu (bankOf ("Empty"), -1, false, true).menu),
               juce::StringArray ({ "3 Batch Edit Metadata [off]", "2 Upload to Discover [off]" }));
    EXPECT_EQ (menuLines (view.createItemMenu (bankOf ("Bass"), -1, false, true).menu),
               juce::StringArray ({ "3 Batch Edit Metadata", "2 Upload to Discover" }));
    // For a single trace the text depends on the type: "Fuzz" can be opened as a trace, while the
    // merged "Rig" offers only its metadata. Both use id 1.
    EXPECT_EQ (menuLines (view.createItemMenu (bankOf ("Amps"), traceOf ("Amps", "Fuzz"), false, true).menu),
               juce::StringArray ({ "1 Edit Trace", "2 Upload to Discover" }));
    EXPECT_EQ (menuLines (view.createItemMenu (bankOf ("Amps"), traceOf ("Amps", "Rig"), false, true).menu),
               juce::StringArray ({ "1 Edit Metadata", "2 Upload to Discover" }));
    selectFolders ({ "Amps", "Bass" });
    EXPECT_EQ (view.getTreeView()->getNumSelectedItems(), 2);
    // With two items selected the menu is for the whole selection, even when asked for on one
    // trace, and uploading is not offered.
    EXPECT_EQ (menuLines (view.createItemMenu (bankOf ("Amps"), traceOf ("Amps", "Rig"), false, true).menu)
                   .joinIntoString ("|"),
               "3 Batch Edit Metadata");
}

TEST_F (TracesManager, EditingOpensTheTracerOnTheTraceAfterAskingAboutAnUnsavedRecording)
{
    makeLibrary();
    initialise();
    corvane::test::ScopedPrompts prompts;

    // A merged trace: only the Save page, its description and base type in the tracing session.
    session().folderName = Norvex::String ("elsewhere");
    // The folder name set above differs from "Amps", so the later check proves that editing
    // replaced it.
    view.handleMenuResult (TracesManagerComponent::editItemId, bankOf ("Amps"), traceOf ("Amps", "Rig"));
    EXPECT_EQ (editor.calls, juce::StringArray ("tracer 2 " + entry ("Amps", "Rig")));
    ASSERT_EQ (editor.tracerLists.size(), 1);
    // A list entry packs both indices into 64 bits, the trace in the upper half and the folder in
    // the lower: trace 5 in folder 1 is 5 x 4294967296 + 1 = 21474836481.
    EXPECT_EQ (editor.tracerLists[0][0], (juce::int64) traceOf ("Amps", "Rig") << 32 | bankOf ("Amps"));
    const auto& edited = session().tracingProgram;
    const Entries expected { { "TraceType", "Stomp + Amp" }, { "InstrumentType", "Bass" }, { "GainType", "Low" },
                             { "Notes", "full rig" },        { "Amplifier", "Big Amp" },   { "Cabinet", "4x10" },
                             { "Microphone", "Ribbon" },     { "Stomp", "Fuzz" } };
    // The way back from a merged trace: keys lose their "Trace" prefix, and "Merged Stomp + Amp"
    // becomes "Stomp + Amp".
    for (const auto& [key, value] : expected)
        EXPECT_EQ (textOf (edited, key.toRawUTF8()), value) << key;
    EXPECT_EQ (edited.getName(), Norvex::String ("Rig"));
    EXPECT_EQ (session().folderName, Norvex::String ("Amps"));
    // The session holds no recording yet, so nothing would be lost and no question is asked.
    EXPECT_TRUE (prompts.questions.isEmpty());

    // A regular trace: the trace editor on the trace program it embeds.
    editor.calls.clear();
    auto& crunch = trace ("Amps", "Crunch");
    Norvex::Program embedded (store().defaultTraceProgram);
    // Differs from the default notes, so the check can tell the embedded program from a fresh
    // default one.
    setText (embedded, "Notes", "embedded notes");
    Norvex::Variant object;
    embedded.toVariant (object);
    crunch.setMetadata (NeuralTraceManager::tracerAmpTraceKey, object);
    view.handleMenuResult (TracesManagerComponent::editItemId, bankOf ("Amps"), traceOf ("Amps", "Crunch"));
    EXPECT_EQ (editor.calls, juce::StringArray ("tracer 1 " + entry ("Amps", "Crunch")));
    EXPECT_EQ (textOf (session().tracingProgram, "Notes"), "embedded notes");
    // The name comes from the library's trace: the embedded program is a copy of the default and
    // was never renamed.
    EXPECT_EQ (session().tracingProgram.getName(), Norvex::String ("Crunch"));

    // An entry that is no program leaves the default trace program.
    crunch.setMetadata (NeuralTraceManager::tracerAmpTraceKey, Norvex::Variant (Norvex::String ("not a program")));
    view.handleMenuResult (TracesManagerComponent::editItemId, bankOf ("Amps"), traceOf ("Amps", "Crunch"));
    // The session held "embedded notes" from the edit before, so this also shows that nothing of
    // it is left over.
    EXPECT_EQ (textOf (session().tracingProgram, "Notes"), textOf (store().defaultTraceProgram, "Notes"));

    // A recording on disk asks first; Cancel changes nothing.
    const auto recording = processor->tracesRoot.getSiblingFile ("take.wav");
    // The file has to exist for the question to come up; its content isn't a complete recording
    // and doesn't need to be.
    ASSERT_TRUE (recording.replaceWithText ("RIFF"));
    session().recordings.push_back ({});
    session().recordings.back().path = Norvex::String (recording.getFullPathName().toRawUTF8());
    session().folderName = Norvex::String ("kept");
    editor.calls.clear();
    // One refusal for each of the two calls below, as editing and batch editing each ask for
    // themselves.
    prompts.answers = { false, false };
    view.handleMenuResult (TracesManagerComponent::editItemId, bankOf ("Amps"), traceOf ("Amps", "Rig"));
    view.handleMenuResult (TracesManagerComponent::batchEditItemId, bankOf ("Amps"), -1);
    EXPECT_EQ (prompts.questions,
               juce::StringArray ({ "Warning: The Tracer contains an unsaved Trace that will be discarded. Do you "
                                    "wish to continue?",
                                    "Warning: The Tracer contains an unsaved Trace that will be discarded. Do you "
                                    "wish to continue?" }));
    EXPECT_TRUE (editor.calls.isEmpty());
    EXPECT_EQ (session().recordings.size(), 1u);
    EXPECT_EQ (session().folderName, Norvex::String ("kept"));

    // OK: the session is reset, and the trace found again by its name after the question.
    prompts.duringQuestion = [this] { banks().getBank (bankOf ("Amps")).removeProgram (traceOf ("Amps", "Fuzz")); };
    // The question removes "Fuzz", which lies before "Rig", so the index passed in is out of date
    // by the time of the answer: if "Rig" was at 5, the call gets 5 and the tracer has to be
    // opened on 4. With the listed answers used up, the question counts as confirmed.
    view.handleMenuResult (TracesManagerComponent::editItemId, bankOf ("Amps"), traceOf ("Amps", "Rig"));
    EXPECT_EQ (editor.calls, juce::StringArray ("tracer 2 " + entry ("Amps", "Rig")));
    EXPECT_TRUE (session().recordings.empty());
}

TEST_F (TracesManager, BatchEditListsTheSelectedFoldersTracesInTreeOrder)
{
    makeLibrary();
    initialise();
    // Selected in the reverse of the tree's order on purpose; the list below still starts with
    // "Amps".
    selectFolders ({ "Bass", "Amps" });
    view.handleMenuResult (TracesManagerComponent::batchEditItemId, bankOf ("Amps"), -1);
    const juce::String amps = entry ("Amps", "Clean") + " " + entry ("Amps", "Crunch") + " " + entry ("Amps", "Fuzz")
                              + " " + entry ("Amps", "Blend") + " " + entry ("Amps", "Rig");
    // All traces of both folders in one list, without the folders' seed traces. Batch editing
    // opens the tracer with 3, where editing a single trace gives 1 or 2.
    EXPECT_EQ (editor.calls.joinIntoString ("|"), "tracer 3 " + amps + " " + entry ("Bass", "Low"));

    // An open folder's table stands for the trace selected in it, and only that.
    auto* tree = view.getTreeView();
    // The folder has to be open, since its table is an item below it and is looked up next.
    tree->findItem (bankOf ("Amps"), -1)->setOpen (true);
    auto* table = tree->findItem (bankOf ("Amps"), traceOf ("Amps", "Fuzz"));
    ASSERT_NE (table, nullptr);
    // Tells the view which row is selected in the table; the tree itself only knows that the table
    // as a whole is selected.
    view.itemSelectionChanged (bankOf ("Amps"), traceOf ("Amps", "Fuzz"), true);
    tree->clearSelectedItems();
    table->setSelected (true, false);
    EXPECT_EQ (view.collectSelectedTraces(), juce::Array<juce::int64> (LibraryEditorInterface::makeTraceListEntry (
                                                 bankOf ("Amps"), traceOf ("Amps", "Fuzz"))));
    // The selected row moves to "Bass" while the tree still has the table of "Amps" selected. That
    // table no longer has a selected trace, so the result is empty rather than "Fuzz" or "Low".
    view.itemSelectionChanged (bankOf ("Bass"), traceOf ("Bass", "Low"), true);
    EXPECT_TRUE (view.collectSelectedTraces().isEmpty());
}

TEST_F (TracesManager, UploadsAskFirstAndHandOverCopiesWithoutTheSeeds)
{
    makeLibrary();
    initialise();
    corvane::test::ScopedPrompts prompts;
    // Set so that the test can see the heart missing from the uploaded copy and still present on
    // the original.
    trace ("Amps", "Clean").setFavourited (true);

    prompts.answers = { false };
    view.handleMenuResult (TracesManagerComponent::uploadItemId, bankOf ("Amps"), traceOf ("Amps", "Clean"));
    EXPECT_EQ (prompts.questions, juce::StringArray ("Upload: Are you sure you want to upload 'Clean' to Discover?"));
    EXPECT_TRUE (processor->uploads.empty());

    // The same call again, now with no refusal left in the list, so it goes through.
    view.handleMenuResult (TracesManagerComponent::uploadItemId, bankOf ("Amps"), traceOf ("Amps", "Clean"));
    ASSERT_EQ (processor->uploads.size(), 1u);
    const auto describe = [] (const LibraryProcessorInterface::UploadProgram& wrapper)
    {
        // The cast to a reference throws if the wrapper is of another type, which fails the test
        // at once.
        const auto& program = dynamic_cast<const CorvaneTavrelProgram&> (*wrapper).program;
        return juce::String (program.getName().toUTF8()) + (program.isModified() ? " modified" : "")
               + (program.isFavourited() ? " favourite" : "");
    };
    const auto& single = processor->uploads[0];
    // A single trace goes up without a folder name; the folder upload further down carries one.
    EXPECT_FALSE (single.folderName.has_value());
    ASSERT_EQ (single.programs.size(), 1u);
    // The copy is marked as modified and has lost its heart.
    EXPECT_EQ (describe (single.programs[0]), "Clean modified");
    EXPECT_EQ (single.parent, &editor);
    EXPECT_FALSE (single.hidden);
    EXPECT_FALSE (single.impersonateUserId.has_value());
    EXPECT_TRUE (trace ("Amps", "Clean").isFavourited()) << "the trace itself is not touched";

    view.handleMenuResult (TracesManagerComponent::uploadItemId, bankOf ("Amps"), -1);
    // Index 2 because "Clean" was asked about twice before. For a folder the question names the
    // folder.
    EXPECT_EQ (prompts.questions[2], "Upload: Are you sure you want to upload 'Amps' to Discover?");
    ASSERT_EQ (processor->uploads.size(), 2u);
    const auto& folder = processor->uploads[1];
    EXPECT_EQ (folder.folderName.value_or ("<none>"), "Amps");
    juce::StringArray uploaded;
    for (const auto& wrapper : folder.programs)
        uploaded.add (describe (wrapper));
    // The folder's traces in bank order, each a modified copy without a heart; the seed trace is
    // left out.
    EXPECT_EQ (uploaded, juce::StringArray ({ "Clean modified", "Crunch modified", "Fuzz modified", "Blend modified",
                                              "Rig modified" }));
    EXPECT_FALSE (folder.hidden);
    EXPECT_FALSE (folder.impersonateUserId.has_value());

    // A folder that went during the question uploads nothing.
    prompts.duringQuestion = [this] { banks().removeBank (bankOf ("Bass")); };
    // The folder's index is taken before the question and the folder is gone after it, so the
    // count of two uploads must not grow.
    view.handleMenuResult (TracesManagerComponent::uploadItemId, bankOf ("Bass"), -1);
    EXPECT_EQ (processor->uploads.size(), 2u);
}

TEST_F (TracesManager, ChangesRebuildTheBrowsersOnlyOnceInitialised)
{
    makeLibrary();
    // Called before initialise(), when the view has no store yet, and must do no harm.
    view.onProgramDataChanged();
    initialise();
    EXPECT_EQ (view.ownedSlots.size(), 3u);
    // Puts a plain component into one of the slots as a marker.
    view.ownedSlots[1] = std::make_unique<juce::Component>();
    // A SafePointer turns null when its component is deleted, so the last check can tell whether a
    // refresh emptied or replaced the slot.
    juce::Component::SafePointer<juce::Component> owned (view.ownedSlots[1].get());
    // Without browsers the refreshes have nothing to rebuild; the view stays usable.
    view.onBanksStructureChanged();
    // Opening the full browser makes the same two calls as the end of a double click, with no
    // trace loaded first.
    view.openFullBrowser();
    EXPECT_EQ (editor.calls, juce::StringArray ({ "traces show 0 reset", "hide library" }));
    EXPECT_NE (owned, nullptr);
}
} // namespace

} // namespace traces_manager_tests
