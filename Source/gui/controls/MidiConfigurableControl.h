#pragma once

#include "framework/core/Variant.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "gui/controls/ConfigurableControl.h"

#include <cstdint>
#include <memory>

// What a control stands for when it asks for MIDI learn.
struct MidiLearnTarget
{
    int32_t target = -1; // parameter index 0-200, a special target (0x10003 tuner, 0x10004 tap tempo), -1 none
    float min = 0.0f;    // range of the binding
    float max = 1.0f;
    Norvex::Variant data; // extra data of the binding
    bool tap = false;     // a tap-tempo footswitch
};

// A configurable control whose menu carries the two MIDI learn items: choosing one sends a learn
// request for the control's target, as a binding of the current preset ("MIDI Learn - Preset",
// scope 0) or a global one ("MIDI Learn - Global", scope 1).
class MidiConfigurableControl : public ConfigurableControl
{
public:
    MidiConfigurableControl();
    ~MidiConfigurableControl() override;

    // The first call adds the learn items to the menu; every call replaces the listener (not
    // owned) and the target. The items send the target current at the time of the click.
    void setMidiLearnListener (MidiLearnListener* listener, const MidiLearnTarget& target);

    // The one checker of the program that disables "MIDI Learn - Preset", for controls whose
    // binding can only be global. Made on first use, lives until program exit.
    static MenuItemStatusChecker* getGlobalOnlyMenuItemStatusChecker();

    MidiLearnListener* getMidiLearnListener() const noexcept { return midiLearnListener; }
    const MidiLearnTarget& getMidiLearnTarget() const noexcept { return midiLearnTarget; }

private:
    void sendMidiLearnRequest (int32_t scope) const;

    MidiLearnTarget midiLearnTarget;
    MidiLearnListener* midiLearnListener = nullptr;
    bool learnItemsAdded = false;
    // The menu runs a chosen item's action asynchronously, possibly after the control is gone:
    // the actions hold this only weakly.
    std::shared_ptr<MidiConfigurableControl*> self;
};
