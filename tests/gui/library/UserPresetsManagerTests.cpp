#include "../browsers/BrowserWindow.h"
#include "../managers/ManagerTestDoubles.h"
#include "LibraryProcessorStandIn.h"
#include "TestApplication.h"
#include "common/HeaderConstants.h"
#include "framework/core/JSON.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/library/FavouritesBrowserComponent.h"
#include "gui/library/UserPresetBrowserComponent.h"
#include "gui/library/UserPresetsManagerComponent.h"

#include <gtest/gtest.h>

#include <map>

// This file's names stay its own when the program's files compile in batches.
namespace user_presets_manager_tests
{

namespace
{
using corvane::test::BrowserWindow;

// Drops an unsaved current preset before it loads, as the plug-in does.
struct DroppingProcessor : corvane::test::LibraryProcessorStandIn
{
    using LibraryProcessorStandIn::LibraryProcessorStandIn;
    // Removing programs can shift the one to be loaded, so the index passed in is good only until
    // the loop below. The name is taken first and turned back into an index for the base class,
    // which records the load.
    void loadUserPreset (int bank, int program) override
    {
        auto& banks = testApplication.getProgramBanks();
        // The text is copied into its own string, so it outlives changes to the bank.
        const juce::String name (banks.getBank (bank).getProgram (program).getName().toUTF8());
        auto& current = banks.getBank (banks.getDefaultBankIndex());
        // Counting down means a removal moves only programs that were already looked at, so none
        // is skipped.
        for (int p = current.getNumPrograms(); --p >= 0;)
            if (current.getProgram (p).isUnsaved())
                current.removeProgram (p);
        LibraryProcessorStandIn::loadUserPreset (bank, banks.getBank (bank).indexOfProgram (name.toRawUTF8()));
    }
};

using corvane::test::ActionRecorder;
using corvane::test::menuLines;

// "Pack A" of writeLibraryTestPack. User banks: "Live" (current) with artist presets (one on a
// missing pack), trace presets, a seed "Default" and a "default"; the test application's "Default".
class UserPresetsManager : public ::testing::Test
{
protected:
    // Declaration order matters: settings builds its path from home, so home must come first.
    // Destruction runs backwards, so the view goes before the editor and processor it points to,
    // and the temporary folder goes after them.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { corvane::test::LibraryProcessorStandIn::toFile (home.path() / "Settings.json") };
    std::unique_ptr<DroppingProcessor> processor;
    corvane::test::RecordingEditor editor;
    UserPresetsManagerComponent view;
    // Stays -1 until SetUp has added the bank. The helpers below use it as a bank index, so they
    // work only after that.
    int live = -1;

    // The pack is written before the processor is built on the same folder. A failed save is a
    // fatal failure here, and googletest then skips the test body, so no test runs on half-written
    // files.
    void SetUp() override
    {
        corvane::test::writeLibraryTestPack (home.path());
        processor = std::make_unique<DroppingProcessor> (home.path());
        processor->editor = &editor;
        // "Default" and "default" differ only in case. The pair shows that the seed preset is
        // recognised by its exact spelling.
        processor->testApplication.addBank (
            "Live", { "Clean", "Artist One", "Artist Two", "Artist Plain", "Trace Amp", "Default", "default" }, true);
        // Keyed by preset name. "Clean", "Default" and "default" have no entry and so keep no
        // metadata, which later gives a row an empty trace type and "Unknown Username". "Artist
        // Two" names a pack that is not there.
        const std::map<juce::String, std::map<juce::String, juce::String>> metadata {
            { "Artist One",
              { { "ProfileReference", "ref" }, { "ProfilePack", "Pack A" }, { "ProfileName", "lead tone" } } },
            { "Artist Two", { { "ProfileReference", "ref" }, { "ProfilePack", "Missing" }, { "ProfileName", "X" } } },
            { "Artist Plain",
              { { "ProfileReference", "ref" }, { "ProfilePack", "Pack A" }, { "ProfileName", "Plain Tone" } } },
            { "Trace Amp", { { "TraceType", "Amp" }, { "TraceName", "Plexi" }, { "TraceUserName", "Kim" } } },
        };
        live = banks().indexOfBank ("Live");
        auto& bank = banks().getBank (live);
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            auto& program = bank.getProgram (p);
            // A lookup with find leaves presets without an entry alone.
            if (const auto found = metadata.find (juce::String (program.getName().toUTF8())); found != metadata.end())
                for (const auto& [key, value] : found->second)
                    program.addMetadata (key.toRawUTF8(), Norvex::Variant (value.toRawUTF8()));
            // One favourite among the presets, so the table test sees both Favourite=1 and
            // Favourite=0.
            program.setFavourited (program.getName() == Norvex::String ("Clean"));
            program.commitChanges();
        }
        // Goes through the banks the application brought along as well as "Live". The heart test
        // later reads the file of "Trace Amp" that is written here.
        for (int b = 0; b < banks().getNumBanks(); ++b)
            for (int p = 0; p < banks().getBank (b).getNumPrograms(); ++p)
                ASSERT_TRUE (processor->manager.saveProgram (b, p, 0).wasOk());

        // The view gets plain pointers and owns neither object. They are set here, ahead of any
        // call to initialise.
        view.processor = processor.get();
        view.editor = &editor;
        editor.addAndMakeVisible (view);
        view.baseWidth = 1092;
        view.baseHeight = 550;
        view.setSize (1092, 550);
    }
    // Kept out of SetUp because the heart test has to call the view before it is initialised.
    // "cvup" is the extension of the preset files, as in "Trace Amp.cvup".
    void initialise()
    {
        view.initialise (processor->manager, banks(), processor->presetsRoot.getFullPathName(), "cvup", "Preset");
    }
    Norvex::ProgramBankAggregator& banks() { return processor->testApplication.getProgramBanks(); }
    // Gives a negative number for a name that is not in the folder, which the tests use to see
    // that a preset is gone. Call it again after each change to the folder rather than keeping the
    // result.
    int indexOf (const char* name) { return banks().getBank (live).indexOfProgram (name); }
    // Lets the view write its table rows as XML children and turns them into a map from preset
    // name to attributes. Attributes without text are dropped, so an expected row lists only what
    // is filled in. Two rows of the same name would end up as one entry, the later one. Names
    // compare with case, so "Default" and "default" would stay apart.
    std::map<juce::String, juce::StringPairArray> rowsOf (int bank)
    {
        juce::XmlElement data ("data");
        view.fillRows (bank, data);
        std::map<juce::String, juce::StringPairArray> rows;
        for (auto* row : data.getChildIterator())
        {
            juce::StringPairArray attributes;
            for (int i = 0; i < row->getNumAttributes(); ++i)
                if (row->getAttributeValue (i).isNotEmpty())
                    attributes.set (row->getAttributeName (i), row->getAttributeValue (i));
            rows[row->getStringAttribute ("Name")] = attributes;
        }
        return rows;
    }
    // Ownership goes to the application. The reference is taken before the move and stays good
    // afterwards, because moving the pointer leaves the handler itself where it is.
    Norvex::MidiLearnHandler& installLearnHandler()
    {
        auto owned = std::make_unique<Norvex::MidiLearnHandler> (
            processor->testApplication.templateProgram,
            corvane::test::LibraryProcessorStandIn::toFile (home.path() / "bindings.cvmb"), "MIDI Bindings");
        auto& handler = *owned;
        processor->testApplication.setMidiLearnHandler (std::move (owned));
        return handler;
    }
};

// Compares whole rows, so an attribute too many fails just as a missing one does.
TEST_F (UserPresetsManager, FolderTablesDescribeEachPresetByItsPackPresetOrItsTrace)
{
    // Two calls must give the same object, which shows that the titles are one shared table and
    // not a copy per call.
    EXPECT_EQ (&UserPresetsManagerComponent::getColumnTitles(), &UserPresetsManagerComponent::getColumnTitles());
    ASSERT_EQ (view.getColumnNames().size(), 14);
    // Column ids count from 1 while the name list counts from 0, hence the minus one.
    EXPECT_EQ (view.getColumnNames()[view.getNameColumnId() - 1], "Name");

    // The amplifier, cabinet and similar columns of artist presets come from the pack, so the rows
    // are read only once the packs report that loading has finished. Loading goes on while
    // messages are pumped.
    processor->packs.startLoadingAllPacks();
    ASSERT_TRUE (BrowserWindow::pumpUntil (
        [this] { return processor->packs.getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
    initialise();
    // The expected table holds three artist cases. "Artist One" finds its pack preset and shows
    // its details. "Artist Two" points to a missing pack, so just the pack and preset names from
    // its metadata appear. "Artist Plain" finds a pack preset with gaps, which read "Unknown". The
    // others are described by their trace metadata, where an absent user name becomes "Unknown
    // Username".
    const auto rows = rowsOf (live);
    // Attributes with text, in any order.
    const std::map<juce::String, juce::StringArray> expected {
        { "Clean", { "Favourite=1", "Name=Clean", "PresetType=Trace: ", "ArtistUser=Unknown Username" } },
        { "Artist One",
          { "Favourite=0", "Name=Artist One", "PresetType=Artist Preset", "ArtistUser=Pack A",
            "ArtistUserPreset=lead tone", "Amplifier=Amp A", "Cabinet=Greenback", "Microphone=Dynamic", "Guitar=Strat",
            "Pickup=Bridge", "Notes=crunchy lead", "Instrument=Guitar", "GainType=High", "Stomp=Boost" } },
        { "Artist Two",
          { "Favourite=0", "Name=Artist Two", "PresetType=Artist Preset", "ArtistUser=Missing",
            "ArtistUserPreset=X" } },
        { "Artist Plain",
          { "Favourite=0", "Name=Artist Plain", "PresetType=Artist Preset", "ArtistUser=Pack A",
            "ArtistUserPreset=Plain Tone", "Amplifier=Amp C", "Cabinet=Unknown", "Microphone=Unknown", "Guitar=Unknown",
            "Pickup=Unknown", "Notes=Unknown", "Instrument=Unknown", "GainType=Low", "Stomp=Unknown" } },
        { "Trace Amp",
          { "Favourite=0", "Name=Trace Amp", "PresetType=Trace: Amp", "ArtistUser=Kim", "ArtistUserPreset=Plexi" } },
        { "default", { "Favourite=0", "Name=default", "PresetType=Trace: ", "ArtistUser=Unknown Username" } },
    };
    // "Live" holds seven presets and one of them is the seed, so six rows are expected. The size
    // check also catches extra rows, which the loop over the expected names would miss.
    ASSERT_EQ (rows.size(), expected.size()) << "the seed preset \"Default\" has no row";
    for (const auto& [name, attributes] : expected)
    {
        // Fatal on purpose: the call to at below would throw for a name without a row.
        ASSERT_EQ (rows.count (name), 1u) << name;
        juce::StringArray lines, wanted (attributes);
        const auto& row = rows.at (name);
        for (int i = 0; i < row.size(); ++i)
            lines.add (row.getAllKeys()[i] + "=" + row.getAllValues()[i]);
        // Both lists are sorted the same way, so the order in which the view writes its attributes
        // does not matter.
        lines.sort (false);
        wanted.sort (false);
        EXPECT_EQ (lines.joinIntoString ("|"), wanted.joinIntoString ("|")) << name;
    }
    // This bank holds nothing but the seed preset, so its table is empty.
    EXPECT_TRUE (rowsOf (banks().indexOfBank ("Default")).empty());
    // The bank count is one past the last valid index; it must give an empty table.
    EXPECT_TRUE (rowsOf (banks().getNumBanks()).empty());
    processor->packs.stopLoadingAllPacks();
}

// Three loads in turn: one without a question, one refused, and one accepted while the folder
// changes underneath it.
TEST_F (UserPresetsManager, LoadingAsksBeforeAnUnsavedPresetIsDiscardedAndOpensMyPresets)
{
    // Stands in for the message boxes while it is in scope: it records each question and supplies
    // the answer, so nothing waits for a user.
    corvane::test::ScopedPrompts prompts;
    initialise();
    // A saved preset that is merely modified loads without a question.
    banks().getBank (live).getProgram (indexOf ("Clean")).setModified (true);
    view.loadProgram (live, indexOf ("Trace Amp"));
    EXPECT_TRUE (prompts.questions.isEmpty());
    // The processor notes a load as "bank program", two indices with a space between them.
    EXPECT_EQ (processor->loads,
               juce::StringArray ({ juce::String (live) + " " + juce::String (indexOf ("Trace Amp")) }));
    EXPECT_EQ (editor.calls, juce::StringArray ({ "refresh" }));

    // The unsaved flag is what raises the question. The modified flag set on "Clean" above did
    // not.
    Norvex::Program draft ("Draft", processor->testApplication.templateProgram);
    draft.setUnsaved (true);
    banks().getBank (live).addOrReplaceProgram (draft, true);
    // Both records are emptied, so what follows shows the effect of the refused load alone.
    processor->loads.clear();
    editor.calls.clear();
    prompts.answers = { false };
    // The answer is no, so the load must stop before it reaches the processor or the editor, and
    // the draft must still be in the folder.
    view.loadProgram (live, indexOf ("Clean"));
    EXPECT_EQ (prompts.questions, juce::StringArray ({ "Warning: Current Preset is not saved and will be discarded, do "
                                                       "you wish to continue?" }));
    EXPECT_TRUE (processor->loads.isEmpty());
    EXPECT_TRUE (editor.calls.isEmpty());
    EXPECT_GE (indexOf ("Draft"), 0);

    // OK: the draft goes, from the folder and from the tree; the view switches to My Presets. The
    // folder changes during the question: the preset is found again by its name.
    prompts.duringQuestion = [this] { banks().getBank (live).removeProgram (indexOf ("Artist Two")); };
    // The index is worked out before the question, and "Artist Two" is removed during it. If the
    // folder keeps the order given in SetUp, "Trace Amp" moves from 4 to 3, and the old index 4
    // would then mean "Default".
    view.itemDoubleClicked (live, indexOf ("Trace Amp"), nullptr);
    EXPECT_EQ (prompts.questions.size(), 2);
    EXPECT_LT (indexOf ("Draft"), 0);
    // Checked by name, since an index could not tell the right preset from its neighbour after the
    // shift.
    EXPECT_EQ (juce::String (banks().getBank (live).getCurrentProgram()->getName().toUTF8()), "Trace Amp");
    // A plain load gives "refresh" alone, as seen above. The two further calls come from the
    // double click, and they follow the refresh.
    EXPECT_EQ (editor.calls, juce::StringArray ({ "refresh", "browser show reset", "hide library" }));
}

// Checks the menu text first, then feeds item ids to the result handler directly, without opening
// a menu.
TEST_F (UserPresetsManager, MenusOfferUndoOnTheCurrentPresetAndMidiLearnOnEveryPreset)
{
    initialise();
    // Undo and Redo appear only for the current preset, so "Clean" is made current. Clearing the
    // history then gives a known start with both items switched off.
    processor->testApplication.selectProgram (indexOf ("Clean"), false);
    auto& history = processor->testApplication.getUndoHandler();
    history.clear();
    // Each line is the item id, the text and "[off]" when disabled. The ids do not follow the menu
    // order: 4 stands above 3.
    EXPECT_EQ (menuLines (view.createItemMenu (live, indexOf ("Clean"), false, true).menu),
               juce::StringArray ({ "1 Undo [off]", "2 Redo [off]", "4 MIDI Learn - Next Preset",
                                    "3 MIDI Learn - Previous Preset", "5 MIDI Learn - This Preset" }));
    history.addAction ({ "Parameter", 0, 0.0, 0.5 });
    EXPECT_EQ (menuLines (view.createItemMenu (live, indexOf ("Clean"), false, true).menu)[0], "1 Undo");
    // The history holds an action at this point, yet "Trace Amp" gets no Undo item because it is
    // not the current preset.
    EXPECT_EQ (menuLines (view.createItemMenu (live, indexOf ("Trace Amp"), false, true).menu),
               juce::StringArray (
                   { "4 MIDI Learn - Next Preset", "3 MIDI Learn - Previous Preset", "5 MIDI Learn - This Preset" }));
    // The one action is undone, so nothing is left to undo and it can be redone.
    view.handleMenuResult (UserPresetsManagerComponent::undoItemId, live, indexOf ("Clean"));
    EXPECT_FALSE (history.canUndo());
    EXPECT_TRUE (history.canRedo());

    // No learn handler: the learn items do nothing.
    view.handleMenuResult (UserPresetsManagerComponent::learnThisItemId, live, indexOf ("Clean"));

    auto& handler = installLearnHandler();
    // The three targets are neighbours: 65536 for next, 65537 for previous and 65538 for this
    // preset. The data text serves only as a flag for whether the binding carries a bank and a
    // preset; the names themselves are compared in the loop.
    const struct
    {
        int item, target;
        const char* data;
    } learns[] = {
        { UserPresetsManagerComponent::learnThisItemId, 65538, "Live/Clean" },
        { UserPresetsManagerComponent::learnNextItemId, 65536, nullptr },
        { UserPresetsManagerComponent::learnPreviousItemId, 65537, nullptr },
    };
    for (const auto& learn : learns)
    {
        // Reset on each pass; otherwise the flag left by the pass before would satisfy the check.
        handler.learning = false;
        view.handleMenuResult (learn.item, live, indexOf ("Clean"));
        EXPECT_TRUE (handler.learning) << learn.item;
        const auto& binding = handler.learnBinding;
        EXPECT_EQ (binding.scope, Norvex::MidiBinding::globalScope);
        EXPECT_EQ (binding.target, learn.target);
        EXPECT_EQ (binding.min, 0.0f);
        EXPECT_EQ (binding.max, 1.0f);
        EXPECT_FALSE (binding.tap);
        // Next and previous are relative and carry no data. Learning one preset stores bank and
        // preset by name, not by index.
        if (learn.data == nullptr)
            EXPECT_TRUE (binding.data.isNull()) << learn.item;
        else
        {
            EXPECT_EQ (binding.data.getProperty ("Bank").getString().toStdString(), "Live");
            EXPECT_EQ (binding.data.getProperty ("Preset").getString().toStdString(), "Clean");
        }
    }
    // A preset that went away before the result arrived is learned as nothing.
    handler.learning = false;
    // An index of -1 stands for a preset no longer found. The handler must not start to learn.
    view.handleMenuResult (UserPresetsManagerComponent::learnThisItemId, live, -1);
    EXPECT_FALSE (handler.learning);
}

// Follows one heart through the file, the action message and the two browsers, and then checks the
// calls that must stay silent.
TEST_F (UserPresetsManager, HeartsStoreTheSavedPresetAndRebuildTheBrowsersOnlyOnceInitialised)
{
    UserPresetBrowserComponent presets (*processor, settings);
    FavouritesBrowserComponent favourites (*processor, settings);
    editor.userPresetBrowser = &presets;
    editor.favouritesBrowser = &favourites;
    ActionRecorder recorder;
    view.addActionListener (&recorder);

    // The editor already knows both browsers here, so the missing rows are due to the view not
    // being initialised.
    view.onBanksStructureChanged();
    EXPECT_EQ (presets.allRows, nullptr) << "nothing is rebuilt before initialise";
    initialise();
    // Initialising does not rebuild the browsers by itself either; that waits for a notification.
    EXPECT_EQ (presets.allRows, nullptr);
    EXPECT_EQ (favourites.allRows, nullptr);

    // An unsaved edit of the preset stays out of its file; the folder is found ignoring case.
    auto& traceAmp = banks().getBank (live).getProgram (indexOf ("Trace Amp"));
    // Leaves a value in memory that differs from the file. The search for "0.75" further down
    // depends on this number.
    traceAmp.setParameterValue (1, 0.75f);
    traceAmp.setModified (true);
    // The names differ in case from the real "Live" and "Trace Amp". The fourth argument is the
    // heart, the last one asks for a notification.
    view.setFavourite (0, "LIVE", "trace amp", true, true);
    EXPECT_TRUE (view.isFavourite (0, "live", "TRACE AMP"));
    const auto file = processor->presetsRoot.getChildFile ("Live").getChildFile ("Trace Amp.cvup");
    // The stored file is parsed, so the check reads the flag where it belongs under "Attributes"
    // instead of trusting the view's own answer.
    Norvex::Variant stored;
    ASSERT_TRUE (Norvex::JSON::parse (file.loadFileAsString().toRawUTF8(), stored).wasOk());
    EXPECT_TRUE (stored.getProperty ("Attributes").getProperty ("Favourited").getBool());
    EXPECT_FALSE (file.loadFileAsString().contains ("0.75")) << "the edit is not stored";
    // Storing the heart must not mark the user's edit as saved.
    EXPECT_TRUE (traceAmp.isModified());
    // Action messages are delivered through the message loop, so nothing has reached the recorder
    // before this.
    BrowserWindow::pump();
    EXPECT_EQ (recorder.messages, juce::StringArray ({ FavouritePresetsChangedActionMessage }));
    // The rows may take more than one round of messages, hence a wait for both browsers.
    ASSERT_TRUE (BrowserWindow::pumpUntil ([&] { return presets.allRows != nullptr && favourites.allRows != nullptr; }))
        << "the manager's notification rebuilds both browsers";

    // Unknown names change nothing; notify false broadcasts nothing.
    const auto before = file.loadFileAsString();
    // This call does ask for a notification, so its silence comes from the unknown folder. The
    // next call names a real preset and is silent because of its last argument.
    view.setFavourite (0, "Nowhere", "Trace Amp", false, true);
    view.setFavourite (0, "Live", "Trace Amp", false, false);
    BrowserWindow::pump();
    EXPECT_FALSE (view.isFavourite (0, "Nowhere", "Trace Amp"));
    EXPECT_FALSE (view.isFavourite (0, "Live", "Trace Amp"));
    // The second call took the heart away, and that reaches the file even without a notification.
    EXPECT_NE (file.loadFileAsString(), before);
    // Still the one message from the first heart.
    EXPECT_EQ (recorder.messages.size(), 1);
    // The recorder is a local and dies before the view, so it has to be taken off the list first.
    view.removeActionListener (&recorder);
}
} // namespace

} // namespace user_presets_manager_tests
