/*
 * Builds the learn menu items and turns a chosen one into a request to the listener. The item
 * actions hold only a weak reference and a scope, and read listener and target from the control
 * when they run.
 */
#include "gui/controls/MidiConfigurableControl.h"

namespace
{
// This text is both the menu label and the key the global-only checker compares with.
const char* const presetLearnItem = "MIDI Learn - Preset";
const char* const globalLearnItem = "MIDI Learn - Global";
} // namespace

MidiConfigurableControl::MidiConfigurableControl() : self (std::make_shared<MidiConfigurableControl*> (this)) {}

// Destroying self drops the owning reference, so lock() in a late menu action yields null and
// nothing is sent.
MidiConfigurableControl::~MidiConfigurableControl() = default;

void MidiConfigurableControl::setMidiLearnListener (MidiLearnListener* listener, const MidiLearnTarget& target)
{
    // Once per control: a listener reset to null in between must not add the items again.
    if (! learnItemsAdded)
    {
        learnItemsAdded = true;
        const std::weak_ptr<MidiConfigurableControl*> control = self;
        auto sender = [control] (int32_t scope)
        {
            return [control, scope]
            {
                if (const auto alive = control.lock())
                    (*alive)->sendMidiLearnRequest (scope);
            };
        };
        // The leading separator disappears on a fresh (empty) menu.
        addMenuSeparator();
        addMenuItem (presetLearnItem, sender (0));
        addMenuItem (globalLearnItem, sender (1));
        addMenuSeparator();
    }
    midiLearnListener = listener;
    midiLearnTarget.target = target.target;
    midiLearnTarget.min = target.min;
    midiLearnTarget.max = target.max;
    midiLearnTarget.data = target.data;
    midiLearnTarget.tap = target.tap;
}

void MidiConfigurableControl::sendMidiLearnRequest (int32_t scope) const
{
    // With a null listener the items stay in the menu but choosing one does nothing.
    if (midiLearnListener == nullptr)
        return;
    MidiLearnRequest request;
    request.scope = scope;
    request.target = midiLearnTarget.target;
    request.min = midiLearnTarget.min;
    request.max = midiLearnTarget.max;
    request.data = midiLearnTarget.data;
    request.tap = midiLearnTarget.tap;
    midiLearnListener->midiLearnRequested (request);
}

MenuItemStatusChecker* MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker()
{
    // The test is false for the preset label alone.
    static MenuItemStatusChecker checker { [] (int, const juce::String& text) { return text != presetLearnItem; }, {} };
    return &checker;
}
