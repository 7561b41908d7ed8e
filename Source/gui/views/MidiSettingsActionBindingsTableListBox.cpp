/*
 * Fills the table of action bindings for one scope and turns its rows into text. collectRows takes
 * the rows from the learn handler, names them and, in the global scope, adds entries for preset
 * steps that have no binding. makeOwnCell shows the Content text made from a row's data, and
 * learnClicked arms learning for the row whose button was pressed.
 */
#include "gui/views/MidiSettingsActionBindingsTableListBox.h"

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/MidiLearnHandler.h"

using namespace MidiSettingsTableCommons;
using Norvex::MidiBinding;

MidiSettingsSpecialBindingsTableListBox::MidiSettingsSpecialBindingsTableListBox (
    Norvex::juce_ext::AudioApplication& owner, uint8_t tableScope, int height)
    : BindingsTable ("MidiSettingsSpecialBindingsTableListBox", owner, tableScope, height)
{
    addColumns ("Feature", { { "Content", 320, 120, 0.4 } });
    // Virtual calls made from this body reach the overrides of this class; during the base
    // constructor they would not.
    completeConstruction();
}

MidiSettingsSpecialBindingsTableListBox::~MidiSettingsSpecialBindingsTableListBox() = default;

juce::String MidiSettingsSpecialBindingsTableListBox::getActionName (int target)
{
    switch (target)
    {
        case MidiBinding::presetNext: return "Preset - Next";
        case MidiBinding::presetPrevious: return "Preset - Previous";
        case MidiBinding::presetUserSelected: return "Preset - User selected";
        case MidiBinding::tunerShowHide: return "Tuner - Show/Hide";
        case MidiBinding::tapTempo: return "Tap Tempo";
        default: return {};
    }
}

juce::String MidiSettingsSpecialBindingsTableListBox::getContentText (const Norvex::Variant& data)
{
    const Norvex::Variant& bank = data.getProperty ("Bank");
    const Norvex::Variant& preset = data.getProperty ("Preset");
    if (! data.isObject() || ! bank.isString() || ! preset.isString())
        return " -";
    auto bankText = Norvex::juce_ext::toJuce (bank.getString());
    auto presetText = Norvex::juce_ext::toJuce (preset.getString());
    // Only the shown text changes, not the stored data. The comparison ignores case, so a bank
    // "default" with a preset "DEFAULT" reads "User Presets 1 : User Preset 1".
    if (bankText.equalsIgnoreCase ("Default"))
        bankText = "User Presets 1";
    if (presetText.equalsIgnoreCase ("Default"))
        presetText = "User Preset 1";
    return bankText + " : " + presetText;
}

void MidiSettingsSpecialBindingsTableListBox::collectRows (const Norvex::MidiLearnHandler& handler)
{
    appendRows (rows, handler, scope, true);
    bool nextSeen = false;
    bool previousSeen = false;
    for (int i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        row.name = Norvex::juce_ext::fromJuce (getActionName (row.target));
        nextSeen = nextSeen || row.target == MidiBinding::presetNext;
        previousSeen = previousSeen || row.target == MidiBinding::presetPrevious;
    }
    if (scope != MidiBinding::globalScope)
        return;
    // The placeholders follow the bound rows, next before previous. If only the next action is
    // bound, just the previous one is added, with everything but target and name left at its
    // defaults.
    for (const auto& [target, seen] :
         { std::pair { MidiBinding::presetNext, nextSeen }, std::pair { MidiBinding::presetPrevious, previousSeen } })
    {
        if (seen)
            continue;
        DataEntry placeholder;
        placeholder.target = target;
        placeholder.name = Norvex::juce_ext::fromJuce (getActionName (target));
        rows.add (placeholder);
    }
}

juce::Component* MidiSettingsSpecialBindingsTableListBox::makeOwnCell (const DataEntry& row, int, int)
{
    return makeTextCell (getContentText (row.data));
}

void MidiSettingsSpecialBindingsTableListBox::learnClicked (Norvex::MidiLearnHandler&,
                                                            const MidiBindingActionButton& button)
{
    // Target, data and tap are copied from the button, so the learned binding keeps the row's
    // action and its preset choice. The button's message type and number are passed separately.
    DataEntry learn;
    learn.target = button.target;
    learn.data = button.data;
    learn.tap = button.tap;
    armLearn (application, scope, learn, button.messageType, button.number);
}
