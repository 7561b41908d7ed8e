#pragma once

#include "gui/views/MidiSettingsTableCommons.h"

// The table of parameter bindings of one scope (1 global, 0 the current preset): name, message,
// Min and Max sliders and Remove per binding. Message thread only.
class MidiSettingsTableListBox : public MidiSettingsTableCommons::BindingsTable
{
public:
    MidiSettingsTableListBox (Norvex::juce_ext::AudioApplication& application, uint8_t scope, int height);
    ~MidiSettingsTableListBox() override;

    // Commits a Min or Max when the gesture on its slider ends.
    void sliderDragEnded (juce::Slider* slider) override;

protected:
    void collectRows (const Norvex::MidiLearnHandler& handler) override;
    void learnClicked (Norvex::MidiLearnHandler& handler,
                       const MidiSettingsTableCommons::MidiBindingActionButton& button) override;
    // The parameter's name, marked " [TAP]" for a tap binding.
    juce::String nameText (const MidiSettingsTableCommons::DataEntry& row) const override;
    // The Min and Max sliders ("-" for a tap or action binding).
    juce::Component* makeOwnCell (const MidiSettingsTableCommons::DataEntry& row, int rowNumber, int columnId) override;
};
