#pragma once

#include "online/adapter/TavrelPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in processor as the online views reach it: walking up from the component (itself
// first), the processor of the first plug-in editor, when it is one; null without a component, an
// editor above it or such a processor.
TavrelPluginInterface::PluginProcessorInterface* findPluginProcessorInterface (juce::Component* component);
