#pragma once

#include <juce_core/juce_core.h>

// Where the online side keeps its files: the product's folder ("Tolvaris/Tolvaris Corvane") in the
// framework's shared-data location (per user unless NORVEX_SHARED_DATA_DIR points elsewhere), the
// place the product adapter hands to the service configuration.
namespace ProductFolders
{
juce::File getSharedProductFolder();
// The product's folder in the user's documents (the service address override file lives there).
juce::File getUserDocumentsProductFolder();
juce::String credentialFilePath(); // ".qx"
juce::String databaseFilePath();   // ".dbqx"
juce::String imageCacheFolder();   // "img_cache"
} // namespace ProductFolders
