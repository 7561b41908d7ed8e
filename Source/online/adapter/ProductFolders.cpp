#include "online/adapter/ProductFolders.h"

#include "framework/core/File.h"

namespace ProductFolders
{
juce::File getSharedProductFolder()
{
    const auto shared = Norvex::File::getSpecialLocation (Norvex::File::commonDocumentsDirectory);
    return juce::File (juce::String::fromUTF8 (shared.getFullPathName().toUTF8()))
        .getChildFile ("Tolvaris")
        .getChildFile ("Tolvaris Corvane");
}

juce::String credentialFilePath()
{
    return getSharedProductFolder().getChildFile (".qx").getFullPathName();
}

juce::String databaseFilePath()
{
    return getSharedProductFolder().getChildFile (".dbqx").getFullPathName();
}

juce::String imageCacheFolder()
{
    return getSharedProductFolder().getChildFile ("img_cache").getFullPathName();
}
} // namespace ProductFolders
