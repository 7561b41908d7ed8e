/*
 * Drives the MIDI settings view through its tabs, layout, export and import, and checks what
 * reaches the tables, the alerts and the files. The fixture empties the binding lists, then opens
 * a view whose file dialog hands back `chosen`, so a test sets `chosen` before it calls export or
 * import. Bindings live in three places that these tests compare: the handler in memory, the rows
 * of the tables and the JSON on disk. The global bindings file is shared by the whole process, so
 * its content is saved in SetUp and put back in TearDown.
 */
#include "framework/core/File.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "gui/StandInEditorHost.h"
#include "gui/views/MidiSettingsComponent.h"
#include "support/MidiBindingSetup.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

// This file's names stay its own when the program's files compile in batches.
namespace midi_settings_view_tests
{

namespace
{
std::filesystem::path globalBindingsPath()
{
    return Norvex::getGlobalMidiBindingsFile().getFullPathName().toUTF8();
}

// Takes the place of the rename call and fails the way the system's does, with -1 and errno set.
// It ignores both paths, so neither file is touched.
int failingRename (const char*, const char*)
{
    errno = EACCES;
    return -1;
}

// The plug-in (a stand-in host) and its MIDI view, with the file dialogs and the alerts replaced: a dialog answers with
// `chosen`, alerts are recorded. The process-wide global bindings file is put back afterwards.
class MidiView : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the home exists before the host
    // is created and outlives it.
    corvane::test::TempHome home;
    corvane::test::StandInEditorHost processor;
    std::unique_ptr<MidiSettingsComponent> view;
    juce::File chosen;
    juce::StringArray dialogs;
    juce::StringArray alerts;
    std::string savedBindings;
    // Kept apart from the bytes: TearDown has to know whether to rewrite the file or to delete it,
    // and empty bytes would also fit a file that exists but is empty.
    bool hadBindings = false;

    void SetUp() override
    {
        hadBindings = std::filesystem::exists (globalBindingsPath());
        savedBindings = corvane::test::readFileBytes (globalBindingsPath());
        {
            // Whatever earlier hosts of the process left in the global file.
            Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
            // Clears all four lists, global and preset, CC and PC. The export test counts on this:
            // without bindings it expects exactly "{  }".
            for (const bool global : { false, true })
                for (const bool isPC : { false, true })
                    handler().getBindings (global, isPC).clear();
        }
        // Opened after the clearing, so the tables of the first view are filled from empty lists.
        open();
    }

    void TearDown() override
    {
        // The view is closed before the file is put back, so the restored bytes are written with
        // no view open.
        view.reset();
        // Done here and not in the test that sets the hook, so that it also happens when a test
        // ends early on a fatal assertion.
        Norvex::File::setRenameFunctionForTesting (nullptr);
        if (hadBindings)
            corvane::test::writeFileBytes (globalBindingsPath(), savedBindings);
        else
            std::filesystem::remove (globalBindingsPath());
    }

    void open()
    {
        // Closes the old view before the new one is built. The assignment below would otherwise
        // construct the second while the first still exists.
        view.reset();
        view = std::make_unique<MidiSettingsComponent> (processor);
        view->chooseFile =
            [this] (const juce::String& title, const juce::File& folder, const juce::String& pattern, bool saving)
        {
            // Records one line per dialog: title, pattern, "save" or "open", and folder. The
            // folder of the global file differs from machine to machine, so it is recorded as
            // "bindings folder". It is recognised by appending the file's name and comparing the
            // whole path.
            dialogs.add (
                title + "|" + pattern + "|" + (saving ? "save" : "open") + "|"
                + (folder.getFullPathName() + "/GlobalMidiBindings.cvmb" == juce::String (globalBindingsPath().string())
                       ? "bindings folder"
                       : folder.getFullPathName()));
            return chosen;
        };
        view->showAlert = [this] (const juce::String& title, const juce::String& message)
        { alerts.add (title + "|" + message); };
    }

    Norvex::MidiLearnHandler& handler() { return *processor.getMidiLearnHandler(); }

    juce::File fileInHome (const char* name) const { return juce::File (juce::String ((home.path() / name).string())); }

    // Adds a global CC binding in memory. It neither saves the file nor refreshes the tables, so a
    // test that needs those does them itself.
    void bindGlobal (int number, int target)
    {
        Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
        corvane::test::addBinding (handler(), true, false, number, target);
    }
};

// The cast picks the overload of withAlpha that takes a byte, 0x80 being 128 of 255, about half. A
// plain int would be ambiguous between that one and the float overload.
const juce::Colour selected = juce::Colour (0xffc78bd5).withAlpha (static_cast<juce::uint8> (0x80));
} // namespace

TEST_F (MidiView, OpensOnTheGlobalTabAndSwitchesTabs)
{
    EXPECT_EQ (view->getName(), "MidiSettingsView");
    EXPECT_EQ (view->getWidth(), 1089);
    EXPECT_EQ (view->getHeight(), 637);
    // Gives one digit per component, in the order listed: "111100" is the global tab with its two
    // tables and two buttons, "000011" the preset tab with its table and reminder. isVisible()
    // reads the component's own flag, so no window on screen is needed.
    const auto shown = [this]
    {
        juce::String result;
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (auto* child : { (juce::Component*) &view->specialTable, (juce::Component*) &view->globalTable,
                             (juce::Component*) &view->importButton, (juce::Component*) &view->exportButton,
                             (juce::Component*) &view->presetTable, (juce::Component*) &view->reminderLabel })
            result << (child->isVisible() ? "1" : "0");
        return result;
    };
    const auto colours = [this]
    {
        return std::pair { view->globalTabButton.findColour (juce::TextButton::buttonColourId),
                           view->presetTabButton.findColour (juce::TextButton::buttonColourId) };
    };
    EXPECT_EQ (view->currentTab, 0);
    EXPECT_EQ (shown(), "111100");
    EXPECT_EQ (colours(), (std::pair { selected, juce::Colour (juce::Colours::black) }));

    // triggerClick() posts the click as a message, so the tab changes once the loop below has run.
    view->presetTabButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (view->currentTab, 1);
    EXPECT_EQ (shown(), "000011");
    EXPECT_EQ (colours(), (std::pair { juce::Colour (juce::Colours::black), selected }));
    EXPECT_EQ (view->reminderLabel.getText(), "* Remember to save the current Preset to persist the MIDI Bindings");

    view->showTab (7); // stored only
    EXPECT_EQ (shown(), "000011");
    // Returns to a real tab, which the reopened view is then expected to show.
    view->showTab (1);

    open(); // a new window keeps the tab
    EXPECT_EQ (view->currentTab, 1);
    EXPECT_EQ (shown(), "000011");
}

TEST_F (MidiView, LayoutAtDesignSizeAndDoubleWidth)
{
    view->setSize (1089, 637);
    EXPECT_EQ (view->exportButton.getBounds(), juce::Rectangle<int> (959, 569, 100, 40));
    EXPECT_EQ (view->importButton.getBounds(), juce::Rectangle<int> (839, 569, 100, 40));
    EXPECT_EQ (view->globalTabButton.getBounds(), juce::Rectangle<int> (32, 24, 511, 40));
    // The two stacked tables span 89 to 309 and 327 to 547, an 18 pixel gap, while the preset
    // table uses the one area from 89 to 609.
    EXPECT_EQ (view->specialTable.getBounds(), juce::Rectangle<int> (32, 89, 1023, 220));
    EXPECT_EQ (view->globalTable.getBounds(), juce::Rectangle<int> (32, 327, 1023, 220));
    EXPECT_EQ (view->presetTable.getBounds(), juce::Rectangle<int> (32, 89, 1023, 520));
    EXPECT_EQ (view->reminderLabel.getBounds(), juce::Rectangle<int> (32, 612, 800, 36));

    // Only the width doubles. The button's x, width and height double with it (32 to 64, 511 to
    // 1022, 40 to 80), but its top stays at 24. The second tab starts at 1088, two pixels after
    // the first ends at 64 + 1022.
    view->setSize (2178, 637);
    EXPECT_EQ (view->globalTabButton.getBounds(), juce::Rectangle<int> (64, 24, 1022, 80));
    EXPECT_EQ (view->presetTabButton.getBounds(), juce::Rectangle<int> (1088, 24, 1022, 80));
}

TEST_F (MidiView, ExportWritesTheGlobalBindings)
{
    chosen = fileInHome ("exported.cvmb");
    view->exportGlobalBindings();
    EXPECT_EQ (dialogs, juce::StringArray ("Save Global MIDI Bindings to file...|*.cvmb|save|bindings folder"));
    EXPECT_EQ (corvane::test::readFileBytes (chosen.getFullPathName().toStdString()), "{  }");
    EXPECT_TRUE (alerts.isEmpty());

    bindGlobal (12, 1);
    // Exports over the same file again. A kind without bindings is left out of the text, so "CC"
    // appears and "PC" does not.
    view->exportGlobalBindings();
    const auto text = corvane::test::readFileBytes (chosen.getFullPathName().toStdString());
    EXPECT_NE (text.find ("\"CC\""), std::string::npos);
    EXPECT_EQ (text.find ("\"PC\""), std::string::npos);

    chosen = juce::File(); // cancelled
    view->exportGlobalBindings();
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (MidiView, AFailedExportIsReportedAndKeepsTheFile)
{
    chosen = fileInHome ("kept.cvmb");
    // The old content is the probe: it survives if the new text goes into place by the rename that
    // fails here, and would be lost if the target were written directly.
    corvane::test::writeFileBytes (chosen.getFullPathName().toStdString(), "previous");
    Norvex::File::setRenameFunctionForTesting (failingRename);
    view->exportGlobalBindings();
    EXPECT_EQ (alerts, juce::StringArray ("Error|Error writing file: " + chosen.getFullPathName()
                                          + "\nCheck your user permission for the selected folder and the available "
                                            "drive space."));
    EXPECT_EQ (corvane::test::readFileBytes (chosen.getFullPathName().toStdString()), "previous");
}

TEST_F (MidiView, ImportRefusesWhatIsNotABindingsFile)
{
    // Puts the same binding in memory, on disk and in the table, so that all three can be checked
    // for being unchanged after the refused imports.
    bindGlobal (12, 1);
    handler().saveGlobalBindings();
    view->refreshTables();
    const auto before = corvane::test::readFileBytes (globalBindingsPath());
    const std::string invalid = "Error|The selected file doesn't contain valid MIDI bindings data";

    chosen = fileInHome ("notes.txt");
    corvane::test::writeFileBytes (chosen.getFullPathName().toStdString(), "not JSON at all");
    view->importGlobalBindings();
    chosen = fileInHome ("huge.cvmb");
    // This text is well-formed JSON, an empty array padded with 1,048,576 spaces to 1,048,586
    // bytes. It is still refused, with the same alert as the text that is no JSON.
    corvane::test::writeFileBytes (chosen.getFullPathName().toStdString(),
                                   "{\"CC\": [" + std::string (1024 * 1024, ' ') + "]}");
    view->importGlobalBindings();
    // Never created, so this import ends in the alert that names the path.
    chosen = fileInHome ("missing.cvmb");
    view->importGlobalBindings();

    EXPECT_EQ (alerts,
               (juce::StringArray { invalid, invalid, "Error|File does not exist: " + chosen.getFullPathName() }));
    EXPECT_EQ (dialogs[0], "Select a Global MIDI Bindings file to import...|*.cvmb|open|bindings folder");
    EXPECT_NE (handler().findBinding (true, 0, 1, 12), nullptr);
    EXPECT_EQ (view->globalTable.getNumRows(), 1);
    EXPECT_EQ (corvane::test::readFileBytes (globalBindingsPath()), before);
}

TEST_F (MidiView, AnImportRefreshesTheTablesAndIsSaved)
{
    // The file to import: "Preset - Next" on CC 40 and parameter 3 on CC 41, as an export writes them.
    {
        Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
        corvane::test::addBinding (handler(), true, false, 40, Norvex::MidiBinding::presetNext);
        corvane::test::addBinding (handler(), true, false, 41, 3);
    }
    chosen = fileInHome ("imported.cvmb");
    view->exportGlobalBindings();
    {
        Norvex::juce_ext::AudioApplication::ScopedProgramChange change (processor);
        // Empties the list after the export, so CC 40 and 41 can come back from the file alone.
        handler().getBindings (true, false).clear();
    }
    bindGlobal (12, 1);
    view->refreshTables();
    ASSERT_EQ (view->globalTable.getNumRows(), 1);
    // The special table has two rows although nothing is bound to a special target yet. The import
    // fills one of them and adds none.
    ASSERT_EQ (view->specialTable.getNumRows(), 2);

    view->importGlobalBindings();
    EXPECT_TRUE (alerts.isEmpty());
    // Of the two imported bindings, CC 41 gets a row here and CC 40 goes to the special table. CC
    // 12 is gone, because an import replaces the global bindings and does not merge with them.
    ASSERT_EQ (view->globalTable.getNumRows(), 1);
    EXPECT_EQ (view->globalTable.getRows()[0].target, 3);
    EXPECT_EQ (view->globalTable.getRows()[0].number, 41);
    ASSERT_EQ (view->specialTable.getNumRows(), 2);
    EXPECT_EQ (view->specialTable.getRows()[0].number, 40);
    EXPECT_EQ (handler().findBinding (true, 0, 1, 12), nullptr);
    // The test never saves after the import, so the new content was written by the import itself.
    // The numbers are searched with their quotes, so that a 12 inside a longer number would not
    // match.
    const auto saved = corvane::test::readFileBytes (globalBindingsPath());
    EXPECT_NE (saved.find ("\"40\""), std::string::npos);
    EXPECT_EQ (saved.find ("\"12\""), std::string::npos);
}

} // namespace midi_settings_view_tests
