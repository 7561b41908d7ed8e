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
    addColumn (*this, 1, "Feature", 200, 40, true);
    addColumn (*this, 2, "Message", 80, 40, true);
    addColumn (*this, 3, "Content", 320, 120, false);
    addColumn (*this, 4, "Action", 54, 40, false);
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

int MidiSettingsSpecialBindingsTableListBox::getColumnAutoSizeWidth (int columnId)
{
    return autoSizeWidth (columnId, { 0.3, 0.2, 0.4, 0.1 });
}

juce::Component* MidiSettingsSpecialBindingsTableListBox::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                                                   juce::Component* existing)
{
    const DataEntry* cellRow = rowForNewCell (rowNumber, existing);
    if (cellRow == nullptr)
        return nullptr;
    const DataEntry& row = *cellRow;
    switch (columnId)
    {
        case 1: return makeTextCell (Norvex::juce_ext::toJuce (row.name));
        case 2: return makeActionButton (row, rowNumber, learnAction, *this);
        case 3: return makeTextCell (getContentText (row.data));
        case 4: return makeActionButton (row, rowNumber, removeAction, *this);
        default: return nullptr;
    }
}

void MidiSettingsSpecialBindingsTableListBox::learnClicked (Norvex::MidiLearnHandler&,
                                                            const MidiBindingActionButton& button)
{
    DataEntry learn;
    learn.target = button.target;
    learn.data = button.data;
    learn.tap = button.tap;
    armLearn (application, scope, learn, button.messageType, button.number);
}
