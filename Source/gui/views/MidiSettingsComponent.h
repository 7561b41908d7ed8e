#pragma once

#include "framework/core/File.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/views/MidiSettingsActionBindingsTableListBox.h"
#include "gui/views/MidiSettingsTableListBox.h"

#include <functional>
#include <optional>

class EditorHost;

// The MIDI settings view (the editor's main view 4): a "Global Bindings" tab with the action and
// parameter bindings of every preset and the import and export of the global bindings file, and a
// "Preset Bindings" tab with the bindings of the current preset. The last tab outlives the window
// in the processor. Message thread only.
class MidiSettingsComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 637;

    // Asks for a file to save (saving true) or open, in `folder` with the file pattern; a file with
    // no path when the user cancels.
    using FileChooser = std::function<juce::File (const juce::String& title, const juce::File& folder,
                                                  const juce::String& pattern, bool saving)>;
    // Shows a failure with its title and message.
    using AlertPresenter = std::function<void (const juce::String& title, const juce::String& message)>;

    explicit MidiSettingsComponent (EditorHost& processor);
    ~MidiSettingsComponent() override;

    // 0 the global tab, 1 the preset tab; another value is only stored.
    void showTab (int tab);
    void exportGlobalBindings();
    void importGlobalBindings();
    // Rebuilds the rows of the global, action and preset tables, in that order.
    void refreshTables();

    void paint (juce::Graphics& g) override;
    // Refreshes the tables when the view is placed in a parent (the editor's viewport).
    void parentHierarchyChanged() override;
    void layoutComponents() override;

    // Both default to the modal system dialogs; tests replace them.
    FileChooser chooseFile;
    AlertPresenter showAlert;

    EditorHost& processor;
    juce::TextButton globalTabButton { "Global Bindings" };
    juce::TextButton presetTabButton { "Preset Bindings" };
    juce::TextButton exportButton { "Export" };
    juce::TextButton importButton { "Import" };
    MidiSettingsTableListBox globalTable;
    MidiSettingsTableListBox presetTable;
    MidiSettingsSpecialBindingsTableListBox specialTable;
    juce::Label reminderLabel;
    int32_t currentTab = 0;

private:
    // The file the user picks in the bindings folder; none when the dialog was cancelled.
    std::optional<Norvex::File> chooseBindingsFile (const juce::String& title, bool saving);
};
