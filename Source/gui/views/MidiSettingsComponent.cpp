/*
 * Shows the MIDI bindings in two tabs that share one area, with visibility deciding which tables
 * and buttons appear. The constructor restores the tab from the editor state and the destructor
 * writes it back. Export writes the learn handler's bindings as JSON, while import hands the
 * chosen file to the processor and then rebuilds the tables. Both get their file through
 * chooseBindingsFile and report failures through showAlert, so replacing the two function members
 * removes the dialogs.
 */
#include "gui/views/MidiSettingsComponent.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/GlobalMidiBindingsFile.h"
#include "gui/host/EditorHost.h"
#include "gui/host/EditorState.h"
#include "gui/host/HostAdapter.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"

namespace
{
// The cast picks the withAlpha overload that takes 0 to 255, here about half opaque; the other
// takes a float from 0 to 1.
const juce::Colour selectedTabColour = juce::Colour (0xffc78bd5).withAlpha (static_cast<juce::uint8> (0x80));
const char* const bindingsPattern = "*.cvmb";
const char* const invalidBindingsMessage = "The selected file doesn't contain valid MIDI bindings data";
// A bindings file is a few kilobytes; anything this large is not one and is not read.
constexpr int64_t largestImport = 1024 * 1024;

// Blocks until the dialog closes. When saving, true asks for confirmation before an existing file
// is chosen. A cancelled dialog gives a default File, whose empty path chooseBindingsFile turns
// into no value.
juce::File chooseWithDialog (const juce::String& title, const juce::File& folder, const juce::String& pattern,
                             bool saving)
{
    juce::FileChooser chooser (title, folder, pattern);
    if (saving ? chooser.browseForFileToSave (true) : chooser.browseForFileToOpen())
        return chooser.getResult();
    return {};
}

} // namespace

MidiSettingsComponent::MidiSettingsComponent (EditorHost& owner)
    : AudioApplicationEditor (applicationOf (owner), "MidiSettingsView"), chooseFile (chooseWithDialog),
      processor (owner), globalTable (applicationOf (owner), Norvex::MidiBinding::globalScope, 220),
      presetTable (applicationOf (owner), Norvex::MidiBinding::presetScope, 520),
      specialTable (applicationOf (owner), Norvex::MidiBinding::globalScope, 220)
{
    showAlert = [this] (const juce::String& title, const juce::String& message)
    { juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message, "OK", this); };

    const int initialTab = static_cast<int> (processor.getEditorState().values[EditorState::midiTabValue]);

    globalTabButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    presetTabButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    reminderLabel.setText ("* Remember to save the current Preset to persist the MIDI Bindings",
                           juce::dontSendNotification);
    reminderLabel.setJustificationType (juce::Justification::topLeft);

    // The layout passes only positions for these components, so their design widths and heights
    // are set here.
    globalTabButton.setSize (511, 40);
    presetTabButton.setSize (511, 40);
    importButton.setSize (100, 40);
    exportButton.setSize (100, 40);
    reminderLabel.setSize (800, 36);
    globalTabButton.setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());
    presetTabButton.setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());

    for (auto* child : std::initializer_list<juce::Component*> { &globalTabButton, &presetTabButton, &exportButton,
                                                                 &importButton, &globalTable, &specialTable })
        addAndMakeVisible (child);
    addChildComponent (presetTable);
    addChildComponent (reminderLabel);

    // A stored value other than 0 or 1 leaves the visibility set just above, so the global tab's
    // contents show without a highlighted tab button, and the destructor stores the same value
    // again.
    showTab (initialTab);

    globalTabButton.onClick = [this] { showTab (0); };
    presetTabButton.onClick = [this] { showTab (1); };
    exportButton.onClick = [this] { exportGlobalBindings(); };
    importButton.onClick = [this] { importGlobalBindings(); };

    // An opaque component promises to cover its whole area, which paint does by filling it with
    // black.
    setOpaque (true);
    enableResizing (designWidth, designHeight);
}

MidiSettingsComponent::~MidiSettingsComponent()
{
    processor.getEditorState().values[EditorState::midiTabValue] = juce::var (currentTab);
    // The buttons are destroyed after this body, so they let go of the shared look-and-feel first;
    // they do not own it.
    globalTabButton.setLookAndFeel (nullptr);
    presetTabButton.setLookAndFeel (nullptr);
}

void MidiSettingsComponent::showTab (int tab)
{
    if (tab == 0 || tab == 1)
    {
        const bool global = tab == 0;
        globalTabButton.setColour (juce::TextButton::buttonColourId, global ? selectedTabColour : juce::Colours::black);
        presetTabButton.setColour (juce::TextButton::buttonColourId, global ? juce::Colours::black : selectedTabColour);
        for (auto* child :
             std::initializer_list<juce::Component*> { &specialTable, &globalTable, &importButton, &exportButton })
            child->setVisible (global);
        presetTable.setVisible (! global);
        reminderLabel.setVisible (! global);
    }
    currentTab = tab;
}

void MidiSettingsComponent::refreshTables()
{
    for (auto* table :
         std::initializer_list<MidiSettingsTableCommons::BindingsTable*> { &globalTable, &specialTable, &presetTable })
    {
        // The rows are rebuilt before the list is told to update, otherwise it would show the
        // previous ones.
        table->refreshRows();
        table->updateContent();
    }
}

void MidiSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void MidiSettingsComponent::parentHierarchyChanged()
{
    AudioApplicationEditor::parentHierarchyChanged();
    // JUCE also calls this on removal, when there is no parent and a rebuild would be pointless,
    // and when an ancestor further up changes, so the tables can refresh more than once.
    if (getParentComponent() != nullptr)
        refreshTables();
}

void MidiSettingsComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    // Without a helper there is nothing to scale with, so the children keep their current bounds.
    if (helper == nullptr)
        return;
    constexpr double w = designWidth;
    constexpr double h = designHeight;
    const auto at = [] (double value) { return static_cast<int> (value); };
    // Positions are in the 1089 by 637 design and are cut to whole pixels: the tab buttons start
    // at 32 and 544, and each is 511 wide, so they nearly touch.
    helper->setScaledBoundsStretched (&globalTabButton, at (w * 0.5 - 511.83), 24);
    helper->setScaledBoundsStretched (&presetTabButton, at (w * 0.5), 24);
    helper->setScaledCentre (&exportButton, at (w - 80), at (h - 48));
    helper->setScaledCentre (&importButton, at (w - 200), at (h - 48));
    // The action table starts at 89 and, being 220 high, ends at 309; the global table runs from
    // 327 to 547. The preset table also starts at 89 and covers the same area down to 609, just
    // above the reminder at 612, so both tabs must not be visible together.
    helper->setScaledBoundsStretched (&specialTable, at (w * 0.03), at (h * 0.5 - 229));
    helper->setScaledBoundsStretched (&globalTable, at (w * 0.03), at (h * 0.5 + 9));
    helper->setScaledBoundsStretched (&presetTable, at (w * 0.03), at (h * 0.5 - 229));
    helper->setScaledBoundsStretched (&reminderLabel, at (w * 0.03), at (h - 25));
}

std::optional<Norvex::File> MidiSettingsComponent::chooseBindingsFile (const juce::String& title, bool saving)
{
    // The dialog opens in the folder of the global bindings file.
    const auto folder = Norvex::getGlobalMidiBindingsFile().getParentDirectory().getFullPathName();
    const juce::File chosen = chooseFile (title, Norvex::juce_ext::toJuce (folder), bindingsPattern, saving);
    if (chosen.getFullPathName().isEmpty())
        return std::nullopt;
    return Norvex::File (Norvex::juce_ext::fromJuce (chosen.getFullPathName()));
}

void MidiSettingsComponent::exportGlobalBindings()
{
    const auto chosen = chooseBindingsFile ("Save Global MIDI Bindings to file...", true);
    if (! chosen)
        return;
    const Norvex::File& file = *chosen;

    // Without a learn handler the export still goes ahead and writes an empty object.
    Norvex::Variant object = Norvex::Variant::makeObject();
    if (const auto* handler = processor.midiBindings().getMidiLearnHandler())
        handler->bindingsToVariant (object, false);
    // A whole-file replacement: a failed export leaves an existing file as it was.
    if (file.replaceWithText (Norvex::JSON::write (object)).failed())
        showAlert ("Error",
                   "Error writing file: " + Norvex::juce_ext::toJuce (file.getFullPathName())
                       + "\nCheck your user permission for the selected folder and the available drive space.");
}

void MidiSettingsComponent::importGlobalBindings()
{
    const auto chosen = chooseBindingsFile ("Select a Global MIDI Bindings file to import...", false);
    auto* handler = processor.midiBindings().getMidiLearnHandler();
    if (! chosen || handler == nullptr)
        return;
    const Norvex::File& file = *chosen;

    Norvex::Result result = Norvex::Result::ok();
    // The size is checked before anything is read; exactly 1048576 bytes still passes. A path that
    // is not an existing file skips this test and goes to importFromFile, whose result decides
    // what is reported.
    if (file.existsAsFile() && file.getSize() > largestImport)
        result = Norvex::Result::fail (invalidBindingsMessage);
    else
    {
        result = processor.midiBindings().importFromFile (file);
    }
    if (result.failed())
    {
        // A failed import ends here, before the tables are rebuilt.
        showAlert ("Error", Norvex::juce_ext::toJuce (result.getMessage()));
        return;
    }
    refreshTables();
}
