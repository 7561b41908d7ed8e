#pragma once

#include "gui/views/MidiSettingsTableCommons.h"

// The table of the action bindings (next, previous and user-selected preset, tuner, tap tempo) of
// one scope. In the global scope the next and previous preset actions are always
// listed, unbound ones with the message "None", so that they can be learned here. Message thread only.
class MidiSettingsSpecialBindingsTableListBox : public MidiSettingsTableCommons::BindingsTable
{
public:
    MidiSettingsSpecialBindingsTableListBox (Norvex::juce_ext::AudioApplication& application, uint8_t scope,
                                             int height);
    ~MidiSettingsSpecialBindingsTableListBox() override;

    // The action name of an action target, empty for a parameter target.
    static juce::String getActionName (int target);
    // The Content text of a row's data: "<bank> : <preset>" for a preset choice, else " -".
    static juce::String getContentText (const Norvex::Variant& data);

protected:
    void collectRows (const Norvex::MidiLearnHandler& handler) override;
    void learnClicked (Norvex::MidiLearnHandler& handler,
                       const MidiSettingsTableCommons::MidiBindingActionButton& button) override;
    // The Content column.
    juce::Component* makeOwnCell (const MidiSettingsTableCommons::DataEntry& row, int rowNumber, int columnId) override;
};
