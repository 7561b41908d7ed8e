/*
 * Hands the views' MIDI learn calls on to the application adapter. The handler is looked up again
 * in each method, so no pointer to it is kept here.
 */
#include "MidiBindings.h"

#include "framework/juce_ext/AudioApplication.h"

MidiBindings::MidiBindings (Norvex::juce_ext::AudioApplication& applicationToUse) : application (applicationToUse) {}

Norvex::MidiLearnHandler* MidiBindings::getMidiLearnHandler()
{
    return application.getMidiLearnHandler();
}

void MidiBindings::midiLearnRequested (const MidiLearnRequest& request)
{
    application.midiLearnRequested (request);
}

void MidiBindings::cancelLearn()
{
    auto* handler = application.getMidiLearnHandler();
    // Tested before the program change opens, so a cancel with nothing being learned causes none.
    if (handler == nullptr || ! handler->learning)
        return;
    Norvex::juce_ext::AudioApplication::ScopedProgramChange change (application);
    handler->learning = false;
}

Norvex::Result MidiBindings::importFromFile (const Norvex::File& file)
{
    auto* handler = application.getMidiLearnHandler();
    jassert (handler != nullptr);
    // The audio thread reads the binding maps the import replaces.
    Norvex::juce_ext::AudioApplication::ScopedProgramChange change (application);
    auto result = handler->loadBindingsFromFile (file);
    // The caller gets the load's result alone; whether the save worked does not show in it.
    if (result.wasOk())
        handler->saveGlobalBindings();
    return result;
}
