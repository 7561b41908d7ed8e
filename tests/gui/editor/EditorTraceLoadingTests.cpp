/*
 * Runs the editor's loadNeuralTrace against a small trace library that SetUp puts into the
 * processor, then reads back the session record, the slot's metadata, the current folder and the
 * view. When an amp trace would replace a pack preset's amp, the load waits for a modal question,
 * which AlertAnswerer answers while messages run. The setting that silences the question is global
 * and saved to a file, so it is reset around each test. The helpers turn state into plain strings,
 * so a whole record can be compared before and after a load.
 */
#include "EditorFixture.h"
#include "framework/core/Base64.h"
#include "framework/juce_ext/JuceText.h"
#include "presets/core/SettingsSections.h"
#include "support/TraceDocumentWriter.h"
#include "support/gui/AlertAnswerer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using corvane::test::AlertAnswerer;
using Norvex::Variant;

// record() reads the keys in this order and recordOf lists its expected values in the same one, so
// a key added here needs its value at the same place there. Holding addresses means the array does
// not depend on the key strings being constructed first.
const std::array<const Norvex::String*, 9> recordKeys = {
    &currentlyLoadedTraceBankNameKey,       &currentlyLoadedTraceProgramNameKey, &currentlyLoadedNeuralTraceUuidKey,
    &currentlyLoadedNeuralTraceUserNameKey, &currentlyLoadedNeuralTraceAmpKey,   &currentlyLoadedNeuralTraceCabKey,
    &currentlyLoadedNeuralTraceMicKey,      &currentlyLoadedNeuralTraceStompKey, &currentlyLoadedNeuralTraceNotesKey,
};

// Gives the singleton's own section, not a copy, so storeBypass changes the value the settings
// hold. The section must be a GlobalIntegerSettings, as the cast result is dereferenced at once.
GlobalIntegerSettings& bypassSetting()
{
    auto* section =
        PluginGlobalSettings::getInstance().getSubSettings (PluginGlobalSettings::loadingAmpTraceAlertBypass);
    return *dynamic_cast<GlobalIntegerSettings*> (section);
}

// The setting as the settings file holds it.
int storedBypass()
{
    // Reads the file afresh instead of asking the singleton, so a value changed in memory but not
    // saved is noticed. A missing property or unreadable file gives -1, which matches neither the
    // 0 nor the 1 the tests expect.
    const auto file =
        juce::File (Norvex::juce_ext::toJuce (PluginGlobalSettings::getInstance().getSettingsFile().getFullPathName()));
    const auto root = juce::JSON::parse (file);
    return static_cast<int> (root.getProperty ("Loading Amp Trace Alert Bypass", -1));
}

// The user's traces as the editor finds them: folder "Amps" with two amplifier traces, a merged rig
// and a stomp trace, each with the metadata the session record copies.
class EditorTraceLoading : public EditorWindow
{
protected:
    void SetUp() override
    {
        EditorWindow::SetUp();
        // A 1 left in the setting would keep the question from being asked.
        storeBypass (0);
        Norvex::ProgramBank folder ("Amps", processor.getServices().traceManager.fullProgramTemplate,
                                    processor.getApplicationDescriptor());
        // The types cover the ways a load can go: two amp traces that may ask, a merged rig that
        // keeps the view and a stomp for the other slots.
        for (const auto& [name, type] :
             { std::pair { "Plexi", "Amp" }, std::pair { "Rectifier", "Amp + Cab" },
               std::pair { "Whole Rig", "Merged Amp + Cab" }, std::pair { "Fuzz Face", "Stomp" } })
            folder.addOrReplaceProgram (item (name, type), false);
        folder.setCurrentProgramIndex (0);
        auto& banks = processor.getServices().traceManager.getBanks();
        banks.addOrReplaceBank (folder, false);
        // An empty second folder gives a test somewhere else to start, so a switch to "Amps" can
        // be told from "Amps" having been current all along.
        Norvex::ProgramBank defaultFolder ("Default", processor.getServices().traceManager.fullProgramTemplate,
                                           processor.getApplicationDescriptor());
        defaultFolder.setCurrentProgramIndex (0);
        banks.addOrReplaceBank (defaultFolder, true);
    }

    void TearDown() override
    {
        EditorWindow::TearDown();
        storeBypass (0);
    }

    static void storeBypass (int value)
    {
        // The section itself is handed to the save, so the value has to be set before it.
        bypassSetting().value = value;
        PluginGlobalSettings::getInstance().saveSubSettings (bypassSetting());
    }

    // A full trace item with a small model and its descriptive metadata.
    Norvex::Program item (const char* name, const char* type)
    {
        Norvex::Program trace (processor.getServices().traceManager.defaultTraceProgram);
        trace.setName (name);
        // A small model the chain plays: a trace it would refuse loads nowhere.
        const std::string& model = corvane::test::smallPlayableTraceModel();
        trace.setMetadata ("TraceData", Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
        trace.setMetadata ("TraceType", Variant (type));
        // The model and type go into the plain trace first, and the full program is made from it.
        // The full program then gets its own name and metadata, which the loads look up and copy.
        Norvex::Program full = processor.getServices().traceManager.makeFullTraceProgram (trace);
        full.setName (name);
        const std::string text (name);
        full.setMetadata (traceTypeKey, Variant (type));
        // Values built from the name differ between traces, so a record that still held another
        // trace's fields would not match: "Plexi" gives "uuid-Plexi" and "amp of Plexi".
        full.setMetadata (traceUuidKey, Variant (Norvex::String ("uuid-" + text)));
        full.setMetadata (traceUserNameKey, Variant ("Kim"));
        full.setMetadata (traceAmplifierKey, Variant (Norvex::String ("amp of " + text)));
        full.setMetadata (traceCabinetKey, Variant ("4x12"));
        full.setMetadata (traceMicrophoneKey, Variant ("57"));
        // Set to empty rather than left out: record() would show a key without a string as "-",
        // while recordOf expects "".
        full.setMetadata (traceStompKey, Variant (""));
        full.setMetadata (traceNotesKey, Variant (Norvex::String ("notes on " + text)));
        full.commitChanges();
        return full;
    }

    // Looks the folder up by name at each call instead of keeping an index, and needs "Amps" to
    // exist. Edits made through the result reach the folder the editor loads from.
    Norvex::ProgramBank& amps()
    {
        auto& banks = processor.getServices().traceManager.getBanks();
        return banks.getBank (banks.indexOfBank ("Amps"));
    }

    std::vector<std::string> record()
    {
        std::vector<std::string> values;
        for (const auto* key : recordKeys)
        {
            const auto& value = processor.getSessionMetadata (*key);
            // "-" keeps a key that holds no string apart from one holding an empty string.
            values.push_back (value.isString() ? value.getString().toStdString() : std::string ("-"));
        }
        return values;
    }

    std::string programText (const Norvex::String& key)
    {
        const auto& value = processor.getProgramMetadata (key);
        return value.isString() ? value.getString().toStdString() : std::string();
    }

    // The name of the trace a slot holds ("" for none).
    std::string tracedName (const Norvex::String& slotKey)
    {
        // The slot's metadata is an encoded program, so it is decoded before its name can be read.
        // An empty slot gives "", so a check that a name is not loaded also passes on it.
        const Variant object = processor.decodeProgramText (Norvex::String (programText (slotKey)));
        return object.isObject() ? object.getProperty ("Name").getString().toStdString() : std::string();
    }

    // The trace manager's current folder.
    std::string currentFolder()
    {
        auto& banks = processor.getServices().traceManager.getBanks();
        const int current = banks.getDefaultBankIndex();
        // A negative index means that no folder is current.
        return current >= 0 ? banks.getBank (current).getName().toStdString() : std::string();
    }

    // The record expected after loading an item of SetUp from "Amps", in the order of recordKeys.
    static std::vector<std::string> recordOf (const std::string& name)
    {
        return { "Amps", name, "uuid-" + name, "Kim", "amp of " + name, "4x12", "57", "", "notes on " + name };
    }

    static bool asking (Editor& editor)
    {
        // The alert object is kept after an answer, so its existence does not show that a question
        // is open; it must be modal too. The false accepts it even when another modal component is
        // in front.
        return editor.traceLoadAlert != nullptr && editor.traceLoadAlert->isCurrentlyModal (false);
    }
};

TEST_F (EditorTraceLoading, LoadsAtOnceUnlessAnAmpTraceWouldReplaceAPackPresetsAmp)
{
    struct Case
    {
        const char* name;
        const char* trace;
        int slot;
        // Goes into profileAmpKind: 0 and 1 stand for a pack preset's circuit or traced amp, 3 for
        // a trace of the user's own.
        int kind;
        bool asks;
        // A stomp load changes its slot but not the session record, so this is not simply the
        // opposite of asks.
        bool records;
        // Each case starts in view 3, so 3 here means the view was kept; the stomp loads go to 0
        // and the amp load to 1.
        int view;
        const char* folder;
        const Norvex::String* slotKey;
    };
    const std::vector<Case> cases = {
        { "amp over a circuit pack preset", "Plexi", 4, 0, true, false, 3, "Default", &tracerAmpTraceKey },
        { "amp over a traced pack preset", "Rectifier", 4, 1, true, false, 3, "Default", &tracerAmpTraceKey },
        { "stomp over a pack preset", "Fuzz Face", 1, 0, false, false, 0, "Default", &tracerStomp1TraceKey },
        { "stomp into slot 3", "Fuzz Face", 3, 3, false, false, 0, "Default", &tracerStomp3TraceKey },
        { "amp over an own trace", "Plexi", 4, 3, false, true, 1, "Amps", &tracerAmpTraceKey },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new window for each case, so a question left open by the one before does not carry
        // over.
        auto& editor = reopen();
        editor.showMainView (3);
        processor.getServices().traceManager.setCurrentBankByName ("Default");
        processor.profileAmpKind = c.kind;
        // Taken anew each time, because the processor is shared and keeps what earlier cases
        // loaded.
        const auto before = record();
        const int clears = viewRecords.clears (editor.presetInfo);
        editor.loadNeuralTrace ("Amps", c.trace, c.slot);
        EXPECT_EQ (asking (editor), c.asks);
        EXPECT_EQ (editor.mainView, c.view);
        EXPECT_EQ (record(), c.records ? recordOf (c.trace) : before);
        // The preset information is cleared once by a load that goes through, and not at all while
        // the question is open.
        EXPECT_EQ (viewRecords.clears (editor.presetInfo), c.asks ? clears : clears + 1);
        EXPECT_EQ (currentFolder(), c.folder);
        // The slot holds the trace exactly when nothing was asked. For "Plexi" over kind 0, asks
        // is true and the slot has another name or none, so both sides are false.
        EXPECT_EQ (tracedName (*c.slotKey) == c.trace, ! c.asks);
    }
}

TEST_F (EditorTraceLoading, TheQuestionLoadsOnOkAndRemembersNotToAskOnlyThen)
{
    auto& editor = open();
    editor.showMainView (3);
    processor.profileAmpKind = 0;
    const auto before = record();

    // Cancel with the toggle ticked: nothing loads and nothing is stored.
    {
        // Set up before the load, because loadNeuralTrace returns with the question still open;
        // wait() then runs the messages that bring the answer. Custom component 0 is the toggle.
        AlertAnswerer cancel ("Cancel",
                              [] (juce::AlertWindow& alert) {
                                  dynamic_cast<juce::Button*> (alert.getCustomComponent (0))
                                      ->setToggleState (true, juce::dontSendNotification);
                              });
        editor.loadNeuralTrace ("Amps", "Plexi", 4);
        ASSERT_TRUE (cancel.wait());
        EXPECT_EQ (cancel.title, "Loading Amp Trace");
        EXPECT_EQ (cancel.message, "Loading an amp trace whilst a pack preset is loaded\nwill first reset the current "
                                   "preset.\n\nDo you wish to continue?");
    }
    EXPECT_EQ (record(), before);
    EXPECT_EQ (editor.mainView, 3);
    // The reset announced in the message must not happen on Cancel, so the kind is still that of
    // the pack preset.
    EXPECT_EQ (processor.profileAmpKind, 0);
    EXPECT_NE (tracedName (tracerAmpTraceKey), "Plexi");
    EXPECT_EQ (storedBypass(), 0);
    ASSERT_NE (editor.dontAskAgainToggle, nullptr);
    EXPECT_EQ (editor.dontAskAgainToggle->getButtonText(), "Don't ask again");
    EXPECT_EQ (editor.dontAskAgainToggle->getName(), "");
    EXPECT_EQ (editor.dontAskAgainToggle->getWidth(), 200);
    EXPECT_EQ (editor.dontAskAgainToggle->getHeight(), 15);
    EXPECT_FALSE (editor.traceLoadAlert->isVisible()) << "kept, hidden, until the next question";

    // OK without the toggle: loads and shows the amplifier, but asks again next time.
    {
        // The cancelled question had its toggle ticked. This one stores 0 on OK, so the tick must
        // not carry over to a new question.
        AlertAnswerer ok ("OK");
        editor.loadNeuralTrace ("Amps", "Plexi", 4);
        ASSERT_TRUE (ok.wait());
    }
    EXPECT_EQ (record(), recordOf ("Plexi"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");
    // The amp is now the user's own trace, so another amp load would ask nothing whatever the
    // setting says. The next step therefore sets the kind back to a pack preset's.
    EXPECT_EQ (processor.profileAmpKind, 3);
    EXPECT_EQ (editor.mainView, 1);
    EXPECT_EQ (storedBypass(), 0);

    // OK with the toggle: stored in the settings file, and the next load over a pack preset asks nothing.
    processor.profileAmpKind = 1;
    {
        AlertAnswerer ok ("OK",
                          [] (juce::AlertWindow& alert) {
                              dynamic_cast<juce::Button*> (alert.getCustomComponent (0))
                                  ->setToggleState (true, juce::dontSendNotification);
                          });
        editor.loadNeuralTrace ("Amps", "Rectifier", 4);
        ASSERT_TRUE (ok.wait());
    }
    EXPECT_EQ (storedBypass(), 1);
    EXPECT_EQ (record(), recordOf ("Rectifier"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Rectifier");
    // Kind 0 makes the question due again, so its absence comes from the stored 1 alone. View 3 is
    // restored so that the switch to 1 can be seen.
    processor.profileAmpKind = 0;
    editor.showMainView (3);
    editor.loadNeuralTrace ("Amps", "Plexi", 4);
    EXPECT_FALSE (asking (editor));
    EXPECT_EQ (editor.mainView, 1);
    EXPECT_EQ (record(), recordOf ("Plexi"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");
}

TEST_F (EditorTraceLoading, AMergedTraceKeepsTheViewAndClearsThePresetInformation)
{
    auto& editor = open();
    processor.profileAmpKind = 3;
    // An ordinary amp trace would switch to view 1, so starting from 2 shows that the merged one
    // leaves the view as it was.
    editor.showMainView (2);
    const int clears = viewRecords.clears (editor.presetInfo);
    editor.loadNeuralTrace ("Amps", "Whole Rig", 4);
    EXPECT_EQ (editor.mainView, 2);
    EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.postEqView);
    EXPECT_EQ (viewRecords.clears (editor.presetInfo), clears + 1);
    EXPECT_EQ (record(), recordOf ("Whole Rig"));
    EXPECT_EQ (programText (traceNameKey), "Whole Rig");
}

TEST_F (EditorTraceLoading, AnUnsavedCurrentTraceLeavesItsFolderAndIsNeverLoaded)
{
    auto& editor = open();
    processor.profileAmpKind = 3;
    processor.getServices().traceManager.setCurrentBankByName ("Amps");
    auto unsaved = item ("Scratch", "Amp");
    unsaved.setUnsaved (true);
    amps().addOrReplaceProgram (unsaved, true);
    // The rest of the test means something only if the unsaved trace really is the current one.
    ASSERT_EQ (processor.getServices().traceManager.getCurrentProgramOfCurrentBank()->getName(),
               Norvex::String ("Scratch"));

    // Asking for the unsaved trace itself: it goes, and nothing is loaded in its place.
    editor.showMainView (3);
    const auto before = record();
    editor.loadNeuralTrace ("Amps", "Scratch", 4);
    // -1 means the folder no longer has a program of that name.
    EXPECT_EQ (amps().indexOfProgram ("Scratch"), -1);
    EXPECT_EQ (record(), before);
    EXPECT_NE (tracedName (tracerAmpTraceKey), "Scratch");
    EXPECT_EQ (editor.mainView, 3);

    // The load above removed the trace, so it is added again. This time a saved neighbour is asked
    // for: removing "Scratch" may move the indexes, and "Plexi" must still be the one found and
    // loaded.
    amps().addOrReplaceProgram (unsaved, true);
    editor.loadNeuralTrace ("Amps", "Plexi", 4);
    EXPECT_EQ (amps().indexOfProgram ("Scratch"), -1);
    EXPECT_GE (amps().indexOfProgram ("Plexi"), 0);
    EXPECT_EQ (record(), recordOf ("Plexi"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");
    EXPECT_EQ (editor.mainView, 1);
}

TEST_F (EditorTraceLoading, NamesNotFoundLoadNothing)
{
    auto& editor = open();
    // With the user's own trace as the amp no question can come up, so an unchanged record means
    // the lookup failed, not that a load is waiting.
    processor.profileAmpKind = 3;
    editor.showMainView (3);
    const auto before = record();
    const int clears = viewRecords.clears (editor.presetInfo);
    // Two names that do not exist and two that differ only in case: folder and trace must both
    // match exactly, for the amp slot and a stomp slot alike.
    for (const auto& [folder, name] : { std::pair { "Amps", "Nothing" }, std::pair { "Nowhere", "Plexi" },
                                        std::pair { "amps", "Plexi" }, std::pair { "Amps", "plexi" } })
    {
        editor.loadNeuralTrace (folder, name, 4);
        editor.loadNeuralTrace (folder, name, 1);
    }
    EXPECT_EQ (record(), before);
    EXPECT_EQ (editor.mainView, 3);
    EXPECT_EQ (viewRecords.clears (editor.presetInfo), clears);
}

TEST_F (EditorTraceLoading, ABusyTracerLetsTheTraceLoadButKeepsTheView)
{
    auto& editor = open();
    processor.profileAmpKind = 3;
    editor.showMainView (3);
    editor.neuralTracer.setVisible (true);
    // Returns at once, without taking keyboard focus, and leaves the tracer modal, which together
    // with being visible makes it busy.
    editor.neuralTracer.enterModalState (false);
    ASSERT_TRUE (editor.isTracerBusy());
    editor.loadNeuralTrace ("Amps", "Plexi", 4);
    editor.neuralTracer.exitModalState (0);
    EXPECT_EQ (editor.mainView, 3);
    EXPECT_EQ (record(), recordOf ("Plexi"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");
}

TEST_F (EditorTraceLoading, AReplacedOrOrphanedQuestionDoesNothingWhenAnswered)
{
    auto& editor = open();
    processor.profileAmpKind = 0;

    // A second question replaces the first: only the second trace loads.
    editor.loadNeuralTrace ("Amps", "Rectifier", 4);
    // A SafePointer turns null when its component is deleted, so it can show that the first alert
    // was destroyed and not just hidden.
    const juce::Component::SafePointer<juce::AlertWindow> first (editor.traceLoadAlert.get());
    {
        AlertAnswerer ok ("OK");
        editor.loadNeuralTrace ("Amps", "Plexi", 4);
        ASSERT_TRUE (ok.wait());
    }
    EXPECT_EQ (first, nullptr);
    EXPECT_EQ (record(), recordOf ("Plexi"));
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");

    // The window closes while the question is open: JUCE answers 0 later, which does nothing.
    processor.profileAmpKind = 0;
    const auto afterFirst = record();
    // The OK above made the kind 3, so it had to go back to 0 for this load to ask at all.
    editor.loadNeuralTrace ("Amps", "Rectifier", 4);
    ASSERT_TRUE (asking (editor));
    close();
    // Gives the late answer time to arrive with the editor gone. The checks after it read only the
    // processor, which is still there.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
    EXPECT_EQ (record(), afterFirst);
    EXPECT_EQ (tracedName (tracerAmpTraceKey), "Plexi");
}
} // namespace
