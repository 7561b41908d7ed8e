/*
 * Shows one scope's parameter bindings with editable limits, and writes edits back to the MIDI
 * learn handler. The base table drives it: a refresh calls collectRows for named rows, and the
 * cells are then built from them. A limit is stored when a slider gesture ends, while a learn
 * click looks the binding up again in the handler before arming.
 */
#include "gui/views/MidiSettingsTableListBox.h"

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/MidiLearnHandler.h"

using namespace MidiSettingsTableCommons;

MidiSettingsTableListBox::MidiSettingsTableListBox (Norvex::juce_ext::AudioApplication& owner, uint8_t tableScope,
                                                    int height)
    : BindingsTable ("MidiSettingsTableListBox", owner, tableScope, height)
{
    // Must come before completeConstruction, which sizes the columns. Both run here so that
    // collectRows resolves to this class.
    addColumns ("Parameter", { { "Min", 160, 60, 0.2 }, { "Max", 160, 60, 0.2 } });
    completeConstruction();
}

MidiSettingsTableListBox::~MidiSettingsTableListBox() = default;

void MidiSettingsTableListBox::collectRows (const Norvex::MidiLearnHandler& handler)
{
    appendRows (rows, handler, scope, false);
    const auto& parameters = application.getParameters();
    for (int i = 0; i < rows.size(); ++i)
    {
        auto& row = rows[i];
        // A target outside the parameter list keeps an empty name, which sorts first when
        // ascending.
        if (row.target >= 0 && row.target < parameters.size())
            row.name = Norvex::juce_ext::fromJuce (parameters[row.target]->getName (1024));
    }
}

// The mark is display text only. Sorting uses row.name, so it does not affect the order.
juce::String MidiSettingsTableListBox::nameText (const DataEntry& row) const
{
    auto name = Norvex::juce_ext::toJuce (row.name);
    return row.tap ? name + " [TAP]" : name;
}

juce::Component* MidiSettingsTableListBox::makeOwnCell (const DataEntry& row, int rowNumber, int columnId)
{
    if (row.tap || Norvex::MidiBinding::isSpecialTarget (row.target))
        return makeTextCell ("-");
    auto* slider = new MidiValueSlider();
    slider->row = rowNumber;
    slider->target = row.target;
    // Ids follow the order given to addColumns: 3 is Min, 4 is Max.
    slider->isMax = columnId == 4;
    slider->setRange (0.0, 1.0, 0.01);
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, 16);
    // The value snaps to the 0.01 step, so 0.333 shows as 0.33. Nothing is notified, so building a
    // cell leaves the binding unchanged.
    slider->setValue (slider->isMax ? row.maximum : row.minimum, juce::dontSendNotification);
    slider->addListener (this);
    return slider;
}

void MidiSettingsTableListBox::sliderDragEnded (juce::Slider* changed)
{
    auto* slider = dynamic_cast<MidiValueSlider*> (changed);
    auto* handler = application.getMidiLearnHandler();
    if (slider == nullptr || handler == nullptr)
        return;
    // The audio thread reads the binding limits.
    Norvex::juce_ext::AudioApplication::ScopedProgramChange change (application);
    // This flag is true for the preset scope, whereas findBinding and getBindings are passed true
    // for the global one.
    handler->setBindingLimit (slider->target, scope == Norvex::MidiBinding::presetScope, slider->isMax,
                              static_cast<float> (slider->getValue()));
}

void MidiSettingsTableListBox::learnClicked (Norvex::MidiLearnHandler& handler, const MidiBindingActionButton& button)
{
    if (button.row < 0 || button.row >= rows.size())
        return;
    const int kind = rows[button.row].messageType;
    // Read from the handler and not from the row, so limits dragged since the last refresh carry
    // over to the new binding.
    const auto* found =
        handler.findBinding (scope == Norvex::MidiBinding::globalScope, kind, button.target, button.number);
    // The binding is gone, so nothing is armed.
    if (found == nullptr)
        return;
    DataEntry learn;
    learn.target = found->target;
    learn.minimum = found->min;
    learn.maximum = found->max;
    learn.data = found->data;
    learn.tap = found->tap;
    armLearn (application, scope, learn, kind, found->number);
}
