/*
 * Climbs the parent chain to the nearest plug-in editor and casts its processor; the search stops
 * there even when that cast gives null.
 */
#include "gui/discover/PluginProcessorLookup.h"

#include <juce_audio_processors/juce_audio_processors.h>

TavrelPluginInterface::PluginProcessorInterface* findPluginProcessorInterface (juce::Component* component)
{
    for (auto* current = component; current != nullptr; current = current->getParentComponent())
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (current))
            return dynamic_cast<TavrelPluginInterface::PluginProcessorInterface*> (editor->getAudioProcessor());
    return nullptr;
}
