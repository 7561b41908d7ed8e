#include "common/ProductFolders.h"

#include "framework/core/File.h"

namespace ProductFolders
{
namespace
{
juce::File productFolderUnder (std::int64_t location)
{
    const auto root = Norvex::File::getSpecialLocation (location).getFullPathName().toStdString();
    return juce::File (juce::String::fromUTF8 (root.c_str()) + "/Tolvaris/" + "Tolvaris Corvane");
}
} // namespace

juce::File shared()
{
    return productFolderUnder (Norvex::File::commonDocumentsDirectory);
}

juce::File userDocuments()
{
    return productFolderUnder (Norvex::File::userDocumentsDirectory);
}
} // namespace ProductFolders
