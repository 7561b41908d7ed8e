/*
 * Opens the editor window on a real processor and checks which preset the strip names, whether it
 * shows the edit mark, and when the user is asked before edits are lost. The fixture writes one
 * pack to a temporary folder and creates one uniquely named user folder; the tests load from
 * these, edit through host parameters and compare the strip as "folder|preset", with a "*" once
 * edited. Questions arrive by two routes: the shared askOkCancel prompt, which a recorder
 * replaces, and alert windows, whose buttons AlertAnswerer presses. Clicks, MIDI actions and
 * dialogs finish on the message loop, so the tests pump it before checking their effect.
 */
#include "../../presets/InstalledPackFiles.h"
#include "../views/UpdateCheckFixture.h"
#include "EditorFixture.h"
#include "framework/program/MidiBinding.h"
#include "gui/discover/search/LocalSearchResults.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "support/TempHome.h"
#include "support/gui/AlertAnswerer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace loaded_preset_tests
{
using namespace corvane::test;
namespace fs = std::filesystem;
using Kind = LoadedPreset::Kind;

// SetUp spells this name out again in the file name "Strip Pack.cvt", so the two have to change
// together.
constexpr const char* packName = "Strip Pack";
// The arrow tests expect next to lead from this preset to secondPreset, and previous to lead back.
constexpr const char* firstPreset = "Crunch Base";
constexpr const char* secondPreset = "00 Welcome to the Strip";
// A knob every preset has.
constexpr int knobIndex = CorvaneProfilerAudioProcessor::chorusRateIndex;

// Stands in for the OK/Cancel question asked before a load: records each question and answers it.
struct RecordedQuestions
{
    RecordedQuestions()
    {
        // The prompt is reached through a static getter, so the replacement holds for whatever
        // asks through it, not for one window. The lambda captures this, so the recorder must stay
        // alive and in place until its destructor takes the lambda out again.
        ProgramManagerComponent::getUserPrompts().askOkCancel =
            [this] (const juce::String& title, const juce::String& message, juce::Component*)
        {
            // Title and message are joined, so "Warning" with a text is recorded as "Warning:
            // text", the form the tests compare with.
            questions.add (title + ": " + message);
            return answer;
        };
    }
    ~RecordedQuestions()
    {
        // Puts the standard prompts back rather than the ones found at construction, so recorders
        // are not meant to be nested: an inner one would end the outer one's recording too.
        ProgramManagerComponent::getUserPrompts() = ProgramManagerComponent::UserPrompts::standard();
    }
    // A copy would not be the object the installed lambda writes to, and its destructor would put
    // the standard prompts back while the first recorder is still in use.
    RecordedQuestions (const RecordedQuestions&) = delete;
    RecordedQuestions& operator= (const RecordedQuestions&) = delete;

    juce::StringArray questions;
    // Starts as Cancel, so a question a test did not expect keeps the loaded preset and stays
    // visible in the list.
    bool answer = false;
};

// A window whose processor knows the pack "Strip Pack" (two presets, from a folder of its own) and a
// user preset folder of its own, removed afterwards so no other test's processor reads it.
class LoadedPresetWindow : public EditorWindow
{
protected:
    fs::path packFolder;
    // The helpers and TearDown find the user folder by this name, so a test that renames the
    // folder or moves on to another one has to update it.
    juce::String folderName;

    void SetUp() override
    {
        EditorWindow::SetUp();
        packFolder = makeUniqueTempFolder ("strip-packs");
        // Both presets hold the same number and differ in name and TraceAmplifier entry, so
        // stepping between them changes the sound as well as the strip.
        completePackFiles (packName, { { firstPreset, 0.5f, { { "TraceAmplifier", "Plexi" } } },
                                       { secondPreset, 0.5f, { { "TraceAmplifier", "Clean" } } } })
            .writeTo (packFolder);
        auto& packs = processor.getProfilesManager();
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs, so
        // cleaning up has to cope with a user folder that was never created.
        ASSERT_TRUE (packs.registerPackFile (Norvex::String ((packFolder / "Strip Pack.cvt").string()), true).wasOk());
        ASSERT_TRUE (packs.loadPack (packs.findPack (packName)).wasOk());
        // Eight characters of a fresh Uuid make a name like "My Rock 1a2b3c4d", which keeps this
        // folder apart from ones already in the user's presets or left by another run.
        folderName = "My Rock " + juce::Uuid().toString().substring (0, 8);
        ASSERT_TRUE (processor.getUserPresetManager()
                         .createBank (Norvex::String (folderName.toRawUTF8()), ProgramManager::noNotification)
                         .wasOk());
    }

    void TearDown() override
    {
        // Closes a dialog that a failed test may have left open before the window under it is
        // taken down.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EditorWindow::TearDown();
        // The path is fetched while the bank is still listed; after deleteBank the folder can no
        // longer be found by its name.
        const auto folder = processor.getUserPresetManager().getFile (folderIndex(), -1);
        if (folderIndex() >= 0)
            (void) processor.getUserPresetManager().deleteBank (folderIndex());
        // Removes what is still on disk after the bank is deleted. With an empty path there is no
        // folder to remove.
        if (folder.getFullPathName().isNotEmpty())
            folder.deleteRecursively();
        fs::remove_all (packFolder);
    }

    LoadedPreset& loaded() { return processor.loadedPreset; }

    // Looked up on every call instead of being stored, because creating, renaming or deleting
    // folders can change the position. A negative result means no folder has this name.
    int folderIndex() { return processor.getProgramBanks().indexOfBank (Norvex::String (folderName.toRawUTF8())); }

    // Gives -1 without touching getBank when the folder is missing, since a negative index names
    // no bank.
    int presetIndex (const char* name)
    {
        const int folder = folderIndex();
        return folder < 0 ? -1 : processor.getProgramBanks().getBank (folder).indexOfProgram (name);
    }

    // Builds the path from the folder on disk and the preset's name, so "Crunch 1" becomes "Crunch
    // 1.cvup" in this test's folder. The tests compare the file's bytes to see whether a save
    // wrote to it.
    fs::path presetFile (const char* name)
    {
        return fs::path (processor.getUserPresetManager().getFile (folderIndex(), -1).getFullPathName().toStdString())
               / (std::string (name) + ".cvup");
    }

    // A failed ASSERT leaves only this helper; the calling test goes on, so the tests check the
    // strip or the loaded preset themselves where it matters.
    void loadPack (const char* preset)
    {
        ASSERT_TRUE (processor.loadPackPreset (packName, preset, false, true).wasOk());
    }

    // What the dialog of "Save As New Preset" stores on OK: what plays, as a new current preset.
    void saveAsNew (const char* name)
    {
        // Works from a copy, so the program handed to the manager is separate from the current
        // one, which changes during this very save.
        const Norvex::Program playing (*processor.getCurrentProgramObject());
        ASSERT_TRUE (processor.getUserPresetManager()
                         .saveProgramAs (playing, name, folderIndex(), true, ProgramManager::noNotification)
                         .wasOk());
    }

    // The same through the window: the save menu's item, then OK in its name dialog on that name and
    // this test's folder. Returns the dialog's title.
    juce::String saveAsNewThroughTheWindow (Editor& editor, int item, const juce::String& name)
    {
        // Has to exist before the menu item is chosen, since that is what opens the dialog. A
        // missing field is passed over here and shows up later, when the preset is not found under
        // the expected name or folder.
        AlertAnswerer ok ("OK",
                          [this, name] (juce::AlertWindow& dialog)
                          {
                              if (auto* field = dialog.getTextEditor ("ProgramName"))
                                  field->setText (name);
                              // The folder is picked by its text, so the test does not depend on
                              // the order in which the dialog lists folders.
                              if (auto* folders = dialog.getComboBoxComponent ("BankIndex"))
                                  for (int i = 0; i < folders->getNumItems(); ++i)
                                      if (folders->getItemText (i) == folderName)
                                          folders->setSelectedItemIndex (i, juce::dontSendNotification);
                          });
        editor.sidebar.handleSaveMenuResult (item);
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_TRUE (ok.wait());
        return ok.title;
    }

    // Jumps to the far side of the middle, so the value moves by at least 0.3: 0.5 goes to 0.8,
    // and a second call takes 0.8 to 0.2. It sends no change gesture; a test that needs an undo
    // step puts one around the call.
    void turnKnob()
    {
        auto* knob = processor.getParameters()[knobIndex];
        knob->setValueNotifyingHost (knob->getValue() > 0.5f ? 0.2f : 0.8f);
    }

    // Updates the labels itself before reading them, so the result does not depend on when the
    // window next refreshes. An edited pack preset reads "Strip Pack|Crunch Base*".
    static juce::String strip (Editor& editor)
    {
        editor.presetInfo.updateInfo();
        return editor.presetInfo.titleLabels[0].getText() + "|" + editor.presetInfo.valueLabels[0].getText();
    }

    // Builds the menu anew on each call, so the answer fits the state at that moment, and searches
    // its submenus as well. A menu without the item also gives false.
    static bool saveEnabled (Editor& editor)
    {
        const auto menu = editor.sidebar.createSaveMenu();
        for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
            if (item.getItem().itemID == SidebarComponent::saveItem)
                return item.getItem().isEnabled;
        return false;
    }
};

// Saving "Crunch 1" and then stepping to a pack preset leaves two candidates for "Save": the
// preset the strip shows and the user preset that is still the current program. Going by the
// current program alone would overwrite the user's file, so its bytes are kept from the start and
// compared at the end.
TEST_F (LoadedPresetWindow, SaveNeverOverwritesAUserPresetTheStripNoLongerShows)
{
    RecordedQuestions questions;
    auto& editor = open();
    loadPack (firstPreset);
    EXPECT_TRUE (
        saveAsNewThroughTheWindow (editor, SidebarComponent::saveAsNewItem, "Crunch 1").startsWith ("Add New"));
    const auto file = presetFile ("Crunch 1");
    ASSERT_TRUE (fs::exists (file));
    const auto stored = readFileBytes (file);
    // The new preset is what is loaded and what the strip names.
    EXPECT_EQ (loaded().getKind(), Kind::user);
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1");

    // The arrows are meant to step through the pack here, although a user preset is loaded at the
    // moment of the click.
    editor.showPackBrowser (false);
    editor.presetInfo.nextButton.triggerClick();
    // triggerClick only posts the click, so the load happens while the loop is pumped. Checking
    // the kind as well as the name makes sure the preset came from the pack.
    ASSERT_TRUE (pumpUntil ([this] { return loaded().getKind() == Kind::pack && loaded().getName() == secondPreset; }));
    EXPECT_EQ (strip (editor), juce::String (packName) + "|" + secondPreset);
    EXPECT_TRUE (questions.questions.isEmpty()) << "nothing was edited";
    turnKnob();
    EXPECT_EQ (strip (editor), juce::String (packName) + "|" + secondPreset + "*");

    // "Save" stores the pack preset as a new preset; so does the library's own "Save" of the current
    // program, which still is "Crunch 1" underneath.
    EXPECT_TRUE (saveEnabled (editor));
    // Both ways of saving run against the same state. Cancelling the first dialog stores nothing,
    // so the second starts with the same edited pack preset.
    for (const std::function<void()>& save :
         { std::function<void()> ([&editor] { editor.sidebar.handleSaveMenuResult (SidebarComponent::saveItem); }),
           std::function<void()> (
               [this, &editor]
               {
                   auto* bank = processor.getCurrentBank();
                   editor.getUserPresetsView()->saveProgram (processor.getCurrentBankIndex(),
                                                             bank->getCurrentProgramIndex());
               }) })
    {
        AlertAnswerer cancel ("Cancel");
        save();
        ASSERT_TRUE (cancel.wait());
        // The title tells the two dialogs apart: "Add New" stores another preset, while the
        // question before replacing one is titled "Save".
        EXPECT_TRUE (cancel.title.startsWith ("Add New")) << cancel.title;
    }
    EXPECT_EQ (readFileBytes (file), stored) << "the user's Crunch 1 is left as it was";
}

// Follows one user preset through its whole cycle: unedited with "Save" disabled, edited with
// "Save" enabled, replaced on disk, then edited again and reloaded.
TEST_F (LoadedPresetWindow, SaveReplacesTheEditedUserPresetOnScreenAfterAQuestionNamingIt)
{
    RecordedQuestions questions;
    auto& editor = open();
    loadPack (firstPreset);
    saveAsNew ("Crunch 1");
    const auto file = presetFile ("Crunch 1");
    const auto stored = readFileBytes (file);
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1");
    EXPECT_FALSE (saveEnabled (editor)) << "nothing to save";

    turnKnob();
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1*");
    ASSERT_TRUE (saveEnabled (editor));
    // Presses the button named "Save" in the replace question; the title and message kept by the
    // answerer are checked after the wait.
    AlertAnswerer save ("Save");
    editor.sidebar.handleSaveMenuResult (SidebarComponent::saveItem);
    ASSERT_TRUE (save.wait());
    EXPECT_EQ (save.title, "Save");
    EXPECT_EQ (save.message, "Would you like to replace your currently saved preset \"Crunch 1\" in the folder \""
                                 + folderName + "\"?");
    // The knob has moved since the first save, so a file with the same bytes would mean that the
    // edit was never written.
    EXPECT_NE (readFileBytes (file), stored);
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1") << "saved: no longer edited";

    // Loading the preset again drops the edits and the mark.
    turnKnob();
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1*");
    processor.loadUserPreset (folderIndex(), presetIndex ("Crunch 1"));
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1");
}

// Runs the same steps for a pack preset and a user preset: Cancel keeps the edited sound, OK moves
// on, and leaving the now unedited preset asks nothing.
TEST_F (LoadedPresetWindow, LeavingAnEditedPresetByTheArrowsAsksFirst)
{
    auto& editor = open();
    editor.showPackBrowser (false);
    loadPack (firstPreset);
    saveAsNew ("Crunch 1");
    struct Case
    {
        Kind kind;
        const char* name;
    };
    // Next has to reach secondPreset in both passes, from the user preset too. The first pass ends
    // with the pack back on firstPreset, which leaves the second the same starting point.
    for (const auto& c : { Case { Kind::pack, firstPreset }, Case { Kind::user, "Crunch 1" } })
    {
        if (c.kind == Kind::pack)
            loadPack (firstPreset);
        else
            processor.loadUserPreset (folderIndex(), presetIndex ("Crunch 1"));
        ASSERT_EQ (loaded().getKind(), c.kind);
        ASSERT_FALSE (loaded().isEdited());
        turnKnob();
        ASSERT_TRUE (loaded().isEdited());
        // Called to bring the strip's labels up to date before the click; its text is not needed
        // here.
        strip (editor);

        // A new recorder in each pass starts with an empty list and Cancel as its answer, so the
        // counts of 1 and 2 below hold for both cases.
        RecordedQuestions questions;
        editor.presetInfo.nextButton.triggerClick();
        // A fixed wait, because after Cancel nothing changes that a condition could wait for; the
        // pause also gives a wrong load time to show itself.
        pumpFor (50);
        ASSERT_EQ (questions.questions.size(), 1) << c.name;
        EXPECT_EQ (questions.questions[0], "Warning: \"" + juce::String (c.name)
                                               + "\" has unsaved changes, which will be discarded. Do you wish to "
                                                 "continue?");
        EXPECT_EQ (loaded().getName(), c.name) << "Cancel keeps the edited preset";
        EXPECT_TRUE (loaded().isEdited());

        questions.answer = true;
        editor.presetInfo.nextButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return loaded().getName() == secondPreset; })) << c.name;
        EXPECT_EQ (questions.questions.size(), 2);

        // An unedited preset is left without a question.
        editor.presetInfo.previousButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return loaded().getName() == firstPreset; })) << c.name;
        EXPECT_EQ (questions.questions.size(), 2);
    }
}

// A preset chosen from MIDI over edits waits for the user's word while the window is open; the
// host's program changes and restored sessions never ask.
TEST_F (LoadedPresetWindow, MidiProgramChangesAskFirstAndHostOnesNeverAsk)
{
    // The window has to be open for this test, since the question is put to the user through it.
    open();
    loadPack (firstPreset);
    // The two presets end up in the same folder, so the MIDI "next" action has "Crunch 2" to go to
    // from "Crunch 1".
    saveAsNew ("Crunch 1");
    saveAsNew ("Crunch 2");
    RecordedQuestions questions;
    processor.loadUserPreset (folderIndex(), presetIndex ("Crunch 1"));
    turnKnob();
    ASSERT_TRUE (loaded().isEdited());
    juce::MemoryBlock state;
    // Taken while "Crunch 1" is edited, so the restore at the end has both a name and an edit mark
    // to bring back.
    processor.getStateInformation (state);

    Norvex::MidiBinding next;
    next.target = Norvex::MidiBinding::presetNext;
    // Cancel has to come first: it leaves "Crunch 1" loaded and edited, so the second pass meets
    // the same question. After OK there would be no edits left to ask about.
    for (const bool answer : { false, true })
    {
        questions.answer = answer;
        processor.runSpecialAction (next);
        ASSERT_TRUE (pumpUntil ([&questions, answer] { return questions.questions.size() == (answer ? 2 : 1); }));
        // The question is recorded before its answer takes effect, so the loop runs a little
        // longer before the loaded preset is checked.
        pumpFor (30);
        EXPECT_EQ (questions.questions[questions.questions.size() - 1],
                   "Warning: \"Crunch 1\" has unsaved changes, which will be discarded. Do you wish to continue?");
        EXPECT_EQ (loaded().getName(), answer ? "Crunch 2" : "Crunch 1") << answer;
        EXPECT_EQ (loaded().isEdited(), ! answer) << answer;
    }
    // Unedited, the next MIDI change is made at once.
    processor.runSpecialAction (next);
    // The folder holds two presets, so next from "Crunch 2" comes round to "Crunch 1". Nothing is
    // pumped in between, which shows that an unedited preset is left during the call itself.
    EXPECT_EQ (loaded().getName(), "Crunch 1");

    // Emptied so that a question recorded from here on can only come from the host's calls.
    questions.questions.clear();
    processor.setCurrentProgram (0);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpFor (30);
    EXPECT_TRUE (questions.questions.isEmpty()) << questions.questions.joinIntoString ("\n");
    // The restored session's preset, edited as it was saved.
    EXPECT_EQ (loaded().getKind(), Kind::user);
    EXPECT_EQ (loaded().getName(), "Crunch 1");
    EXPECT_TRUE (loaded().isEdited());
}

// A session restored by the host over an edited sound drops nothing: the window's Undo (the button or
// Ctrl+Z) brings the edited sound back, value for value and with its edit mark, and Redo (the button,
// Ctrl+Shift+Z or Ctrl+Y) the restored one, whichever thread the host restores on. The host's program
// change (it sees one program) leaves the sound and the history alone.
TEST_F (LoadedPresetWindow, AHostRestoreOverAnEditedSoundIsOneUndoStep)
{
    auto& editor = open();
    // Key presses go in through the window's peer, so they pass through the same key handling as
    // real ones.
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // JUCE maps commandModifier to Ctrl on Windows and Linux and to Cmd on macOS.
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;
    const auto key = [peer] (int code, int modifiers)
    {
        // Takes the focus away so that no text field swallows the key. This runs when the case
        // table is built; the returned function only sends the key.
        juce::Component::unfocusAllComponents();
        return [peer, code, modifiers]
        { peer->handleKeyPress (juce::KeyPress (code, juce::ModifierKeys (modifiers), 0)); };
    };
    // The buttons as the sidebar's refresh has just lit them.
    const std::function<void()> undoButton = [&editor]
    {
        // A disabled button ignores a click, so the refresh has to enable it from the current
        // history first.
        editor.sidebar.refresh();
        editor.sidebar.buttonUndo.triggerClick();
    };
    const std::function<void()> redoButton = [&editor]
    {
        editor.sidebar.refresh();
        editor.sidebar.buttonRedo.triggerClick();
    };
    // Reads all parameters in the host's order. The snapshots are compared exactly, so a value
    // that came back slightly rounded counts as different.
    const auto values = [this]
    {
        std::vector<float> all;
        for (auto* parameter : processor.getParameters())
            all.push_back (parameter->getValue());
        return all;
    };
    // A knob the host's session moves, and one the user drags, to a value a saved state's text rounds.
    constexpr int sessionKnob = CorvaneProfilerAudioProcessor::chorusRateIndex;
    // A different knob from sessionKnob, so Undo has to put back two changes: the chorus rate the
    // session moved and the drag the session dropped.
    const int draggedKnob = ControlMap::hostIndex ("Reverb Dry Level");

    // The three cases spread buttons and shortcuts over undo and redo, so each of the five ways is
    // used at least once without trying every combination.
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        bool onAHostThread;
        std::function<void()> undo;
        std::function<void()> redo;
    } cases[] = {
        { "an edited pack preset", [this] { loadPack (firstPreset); }, false, undoButton, key ('z', ctrl | shift) },
        { "another edited pack preset, restored on a host thread", [this] { loadPack (secondPreset); }, true,
          key ('z', ctrl), redoButton },
        { "an edited user preset",
          [this]
          {
              // Saving makes "Crunch 1" the current preset; loading it again afterwards makes this
              // case start from a load, as the pack cases do.
              loadPack (firstPreset);
              saveAsNew ("Crunch 1");
              processor.loadUserPreset (folderIndex(), presetIndex ("Crunch 1"));
          },
          false, key ('z', ctrl), key ('y', ctrl) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.prepare();
        // The session the host brings back: what plays with another chorus rate.
        auto* chorus = processor.getParameters()[sessionKnob];
        const float chorusRate = chorus->getValue();
        // The rate is moved only while the session is captured and then set back to the exact old
        // value, so the sound is unedited again when the drag begins.
        chorus->setValueNotifyingHost (chorusRate > 0.5f ? 0.15f : 0.85f);
        juce::MemoryBlock session;
        processor.getStateInformation (session);
        chorus->setValueNotifyingHost (chorusRate);
        ASSERT_FALSE (loaded().isEdited());

        const auto unedited = values();
        const auto uneditedStrip = strip (editor);
        auto* dragged = processor.getParameters()[draggedKnob];
        // The gesture marks the change as one finished drag, which gives the history a single step
        // for it.
        dragged->beginChangeGesture();
        dragged->setValueNotifyingHost (dragged->getValue() > 0.5f ? 0.1234567f : 0.7654321f);
        dragged->endChangeGesture();
        ASSERT_TRUE (loaded().isEdited());
        const auto edited = values();
        const auto editedStrip = strip (editor);

        const auto restore = [this, &session]
        { processor.setStateInformation (session.getData(), static_cast<int> (session.getSize())); };
        if (c.onAHostThread)
        {
            // The message thread waits in join while the restore runs, so a restore that waited
            // for the message thread would hang here.
            std::thread host (restore);
            host.join();
        }
        else
        {
            restore();
        }
        auto& history = processor.getUndoHandler();
        // Two steps are expected: the drag, then the restore. The restore's step may be added
        // later from the message loop, hence the pumping.
        ASSERT_TRUE (pumpUntil ([&history] { return history.getNumActions() == 2; }));
        const auto restored = values();
        const auto restoredStrip = strip (editor);
        // If the restore had changed nothing, the undo check below would pass without proving
        // anything.
        ASSERT_NE (restored, edited);

        c.undo();
        ASSERT_TRUE (pumpUntil ([&] { return values() == edited; }));
        EXPECT_EQ (strip (editor), editedStrip);
        EXPECT_TRUE (loaded().isEdited());
        editor.sidebar.refresh();
        EXPECT_TRUE (editor.sidebar.buttonRedo.isEnabled());

        c.redo();
        ASSERT_TRUE (pumpUntil ([&] { return values() == restored; }));
        EXPECT_EQ (strip (editor), restoredStrip);

        processor.setCurrentProgram (0);
        EXPECT_EQ (values(), restored);
        // Undo followed by redo leaves both steps done, so the count is still two and nothing
        // remains to redo. A program change that added or cleared steps would show here.
        EXPECT_EQ (history.getNumActions(), 2);
        EXPECT_FALSE (history.canRedo());

        // Back past the restore and the drag: the sound as it loaded, unmarked.
        ASSERT_TRUE (history.undo());
        ASSERT_TRUE (history.undo());
        EXPECT_EQ (values(), unedited);
        EXPECT_FALSE (loaded().isEdited());
        EXPECT_EQ (strip (editor), uneditedStrip);
    }
}

// From the first edit after start, before any preset loaded, the sound is marked as edited, and the
// arrows ask before they drop it.
TEST_F (LoadedPresetWindow, TheFirstEditAfterStartIsMarkedAndKeptUntilTheUserAgrees)
{
    auto& editor = open();
    // No preset has been loaded yet, so the strip's text is kept and compared with itself plus the
    // mark instead of being spelled out.
    ASSERT_EQ (loaded().getKind(), Kind::none);
    const auto unedited = strip (editor);
    EXPECT_FALSE (unedited.endsWith (LoadedPreset::editedMark)) << unedited;
    EXPECT_FALSE (loaded().isEdited());
    EXPECT_TRUE (loaded().getQuitQuestion().isEmpty());
    turnKnob();
    EXPECT_EQ (strip (editor), unedited + LoadedPreset::editedMark);
    // Closing the standalone asks.
    EXPECT_EQ (loaded().getQuitQuestion(), "The current sound has unsaved changes. They are here again at the next "
                                           "start, but no preset holds them. Quit anyway?");

    // The loads of the library, the arrows and the quick search ask this question; so does a preset
    // chosen from MIDI.
    EXPECT_EQ (editor.getLeavingPresetQuestion(), LoadedPreset::unsavedSoundQuestion);
    RecordedQuestions questions;
    Norvex::MidiBinding next;
    next.target = Norvex::MidiBinding::presetNext;
    processor.runSpecialAction (next);
    // The recorder still answers Cancel, so the action ends with the question and the edits stay.
    ASSERT_TRUE (pumpUntil ([&questions] { return questions.questions.size() == 1; }));
    EXPECT_EQ (questions.questions[0], "Warning: " + LoadedPreset::unsavedSoundQuestion);
    EXPECT_EQ (strip (editor), unedited + LoadedPreset::editedMark) << "Cancel keeps the edits";

    // A session saved with the edits comes back edited.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_TRUE (loaded().isEdited());
    EXPECT_EQ (strip (editor), unedited + LoadedPreset::editedMark);
}

// A rename of the loaded preset, or of its folder, keeps it named in the strip with its edit mark,
// and the arrows still ask before dropping its edits.
TEST_F (LoadedPresetWindow, AfterARenameTheStripAndTheMarkFollowThePreset)
{
    auto& editor = open();
    loadPack (firstPreset);
    saveAsNew ("Crunch 1");
    auto& presets = processor.getUserPresetManager();
    // The first rename happens without edits and the second with them, so both the clean name and
    // the name with its mark are seen to follow.
    ASSERT_TRUE (
        presets.renameProgram (folderIndex(), presetIndex ("Crunch 1"), "Big Crunch", ProgramManager::noNotification)
            .wasOk());
    EXPECT_EQ (loaded().getKind(), Kind::user);
    EXPECT_EQ (strip (editor), folderName + "|Big Crunch");
    turnKnob();
    EXPECT_EQ (strip (editor), folderName + "|Big Crunch*");
    ASSERT_TRUE (
        presets
            .renameProgram (folderIndex(), presetIndex ("Big Crunch"), "Bigger Crunch", ProgramManager::noNotification)
            .wasOk());
    EXPECT_EQ (strip (editor), folderName + "|Bigger Crunch*") << "edited before the rename, edited after it";

    // The old name is kept for finding the folder below. folderName already holds the new one, so
    // folderIndex() finds nothing until renameBank has run.
    const auto oldFolder = folderName;
    folderName = "My Renamed " + juce::Uuid().toString().substring (0, 8);
    ASSERT_TRUE (presets
                     .renameBank (processor.getProgramBanks().indexOfBank (Norvex::String (oldFolder.toRawUTF8())),
                                  Norvex::String (folderName.toRawUTF8()), -1)
                     .wasOk());
    EXPECT_EQ (strip (editor), folderName + "|Bigger Crunch*");
    EXPECT_TRUE (loaded().getQuitQuestion().startsWith ("\"Bigger Crunch\" has unsaved changes."));

    RecordedQuestions questions;
    editor.showPackBrowser (false);
    editor.presetInfo.nextButton.triggerClick();
    pumpFor (50);
    ASSERT_EQ (questions.questions.size(), 1);
    EXPECT_EQ (questions.questions[0],
               "Warning: \"Bigger Crunch\" has unsaved changes, which will be discarded. Do you wish to continue?");
    EXPECT_EQ (loaded().getName(), "Bigger Crunch");
}

// A preset moved to another folder keeps what plays, its edits and the undo history: the strip names
// its new folder and keeps the mark, and Undo takes the edit back, as after a rename.
TEST_F (LoadedPresetWindow, AfterAMoveTheStripAndTheMarkFollowThePreset)
{
    auto& editor = open();
    loadPack (firstPreset);
    saveAsNew ("Crunch 1");
    auto* knob = processor.getParameters()[knobIndex];
    const float saved = knob->getValue();
    // The gesture around turnKnob gives the history a step to undo; the knob change alone
    // announces no drag.
    knob->beginChangeGesture();
    turnKnob();
    knob->endChangeGesture();
    const float edited = knob->getValue();
    ASSERT_EQ (strip (editor), folderName + "|Crunch 1*");
    auto& history = processor.getUndoHandler();
    // The count below is only worth comparing once the drag's step has reached the history.
    ASSERT_TRUE (pumpUntil ([&history] { return history.canUndo(); }));
    const int steps = history.getNumActions();
    auto& presets = processor.getUserPresetManager();
    const juce::String otherFolder = "My Moved " + juce::Uuid().toString().substring (0, 8);
    ASSERT_TRUE (presets.createBank (Norvex::String (otherFolder.toRawUTF8()), ProgramManager::noNotification).wasOk());
    // Looked up after the folder is created, because adding one can shift the others;
    // folderIndex() in the move is read from the same list.
    const int destination = processor.getProgramBanks().indexOfBank (Norvex::String (otherFolder.toRawUTF8()));
    ASSERT_TRUE (
        presets.moveProgram (folderIndex(), presetIndex ("Crunch 1"), destination, ProgramManager::noNotification)
            .wasOk());
    EXPECT_EQ (loaded().getKind(), Kind::user);
    EXPECT_EQ (loaded().getFolder(), otherFolder);
    EXPECT_TRUE (loaded().isEdited());
    EXPECT_EQ (strip (editor), otherFolder + "|Crunch 1*");
    EXPECT_EQ (knob->getValue(), edited);
    EXPECT_EQ (history.getNumActions(), steps);
    ASSERT_TRUE (history.canUndo());
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (knob->getValue(), saved);
    (void) presets.deleteBank (folderIndex());
    // The old folder is deleted under its old name first; from here the name points to the new
    // folder, so TearDown removes that one too.
    folderName = otherFolder;
}

// Loads by way of the quick search, the processor and restored sessions, switching between user
// and pack presets, and expects the strip to follow each time.
TEST_F (LoadedPresetWindow, TheStripNamesWhatLoadedWhateverLoadedIt)
{
    RecordedQuestions questions;
    auto& editor = open();
    loadPack (firstPreset);
    saveAsNew ("Crunch 1");
    loadPack (secondPreset);
    EXPECT_EQ (strip (editor), juce::String (packName) + "|" + secondPreset);

    // The quick search.
    std::function<bool (const std::vector<GlobalSearchResultRow>&)> runRow =
        [&runRow] (const std::vector<GlobalSearchResultRow>& rows)
    {
        // The comma expression runs the row's action and then counts as true, so the search stops
        // at the first match and starts only one load. A row that does not match, or has no
        // action, is searched through its children instead.
        for (const auto& row : rows)
            if ((juce::String (row.title + " " + row.subtitle).endsWith ("Crunch 1") && row.action != nullptr
                 && (row.action(), true))
                || runRow (row.children))
                return true;
        return false;
    };
    const auto rows = LocalSearch::getUserPresetsSearchResults ("Crunch 1", editor);
    // Collected only for the failure message: each child row as title, subtitle and whether it has
    // an action.
    juce::StringArray titles;
    for (const auto& row : rows)
        for (const auto& child : row.children)
            titles.add (juce::String (child.title) + "/" + juce::String (child.subtitle) + "/"
                        + juce::String (child.action != nullptr ? "action" : "none"));
    ASSERT_TRUE (runRow (rows)) << titles.joinIntoString (", ");
    pumpFor (30);
    // Right after a pack preset, the search's load is unedited too: nothing writes after the load.
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1");
    EXPECT_TRUE (questions.questions.isEmpty()) << questions.questions.joinIntoString ("\n");
    processor.loadUserPreset (folderIndex(), presetIndex ("Crunch 1"));

    // A restored session: a user preset, then an edited pack preset loaded over it.
    juce::MemoryBlock userState;
    processor.getStateInformation (userState);
    loadPack (secondPreset);
    turnKnob();
    juce::MemoryBlock editedPackState;
    processor.getStateInformation (editedPackState);
    // The two sessions are restored in the reverse of the order in which they were playing, so the
    // strip has to change from pack to user preset and back, ending with the mark.
    processor.setStateInformation (userState.getData(), static_cast<int> (userState.getSize()));
    EXPECT_EQ (strip (editor), folderName + "|Crunch 1");
    processor.setStateInformation (editedPackState.getData(), static_cast<int> (editedPackState.getSize()));
    EXPECT_EQ (strip (editor), juce::String (packName) + "|" + secondPreset + "*");
    EXPECT_EQ (loaded().getKind(), Kind::pack);
    EXPECT_FALSE (editor.sidebar.canSaveOverCurrentProgram()) << "\"Save\" stores the pack preset anew";
}

TEST_F (LoadedPresetWindow, NamesStayOnOneLineAndWholeAtEverySize)
{
    auto& editor = open();
    auto& panel = editor.presetInfo;
    for (const float scale : { 0.75f, 1.0f, 1.25f })
    {
        editor.setSize (juce::roundToInt (Editor::designWidth * scale),
                        juce::roundToInt (Editor::designHeight * scale));
        for (auto* label : { &panel.titleLabels[0], &panel.valueLabels[0] })
        {
            // The room for text is the label's width without its border, so a name that fits the
            // bare bounds could still be cut off.
            const auto width =
                static_cast<float> (label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth());
            for (const juce::String name : { "Corvane Core Vol. 1", "00 Welcome to Corvane*", "Crunch 1" })
            {
                const auto [text, font] = PresetInfoComponent::fitOnOneLine (name, label->getFont(), width);
                // The name has to come back unchanged, so these names may be fitted by a smaller
                // font but not by shortening, and the height check below limits how small it gets.
                EXPECT_EQ (text, name) << scale;
                EXPECT_LE (font.getStringWidthFloat (text), width) << scale << name;
                EXPECT_GE (font.getHeight(), PresetInfoComponent::minimumNameHeight) << scale << name;
            }
            // A name too long for any font keeps its two ends.
            const juce::String longName ("A Very Long Folder Name Of Presets For Sunday Rehearsals 12");
            const auto [text, font] = PresetInfoComponent::fitOnOneLine (longName, label->getFont(), width);
            EXPECT_TRUE (text.startsWith ("A Very") && text.endsWith ("12") && text.contains ("...")) << text;
            // The shortened text is measured in the font returned with it, since the two only fit
            // as a pair.
            EXPECT_LE (font.getStringWidthFloat (text), width);
        }
    }
}
} // namespace loaded_preset_tests
