#pragma once

#include "online/client/TavrelClient.h"

#include <juce_core/juce_core.h>

// The exchange service's base address: the production address, unless the user's override file
// (".../Tolvaris/Tolvaris Corvane/tavrel_service_url.txt" under the user's documents) exists. Its
// text, trimmed of white space, is taken when it passes JUCE's website-address rule; any other
// text selects the development address. A folder at that path counts as no file.
juce::String resolveServiceBaseUrl();

// The product's service configuration, built on the first call of the process (concurrent first
// calls wait for it) and returned as a copy; the base address is fixed from then on.
TavrelClient::ServiceConfig getProductServiceConfig();
