#include "common/ProductFolders.h"

#include "framework/core/File.h"

namespace ProductFolders
{
namespace
{
juce::File productFolderUnder (std::int64_t location)
{
    const auto root = Norvex::File::getSpecialLocation (location);
    return juce::File (juce::String::fromUTF8 (root.getFullPathName().toUTF8()))
        .getChildFile ("Tolvaris")
        .getChildFile ("Tolvaris Corvane");
}
} // namespace

juce::File getSharedProductFolder()
{
    return productFolderUnder (Norvex::File::commonDocumentsDirectory);
}

juce::File getUserDocumentsProductFolder()
{
    return productFolderUnder (Norvex::File::userDocumentsDirectory);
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
