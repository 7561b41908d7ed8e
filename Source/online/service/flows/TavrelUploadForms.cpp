#include "TavrelUploadForms.h"

namespace TavrelClient
{
namespace
{
const char* const binaryType = "application/octet-stream";

juce::String fromStd (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

juce::String formFileName (const juce::String& fileName)
{
    return fileName.replace ("\"", "%22").replace ("\r", "%0D").replace ("\n", "%0A");
}

UploadForm PostPresetRequest::makeForm (const juce::URL& presetsEndpoint, const juce::String& productType) const
{
    auto form = UploadForm (presetsEndpoint)
                    .withField ("product_type", productType)
                    .withField ("entity_type", entityType)
                    .withField ("name", name)
                    .withField ("hidden", hidden.value_or (false) ? "true" : "false")
                    .withField ("entity_metadata", juce::JSON::toString (entityMetadata));
    if (impersonateUserId)
        form = form.withField ("impersonate_user_id", fromStd (*impersonateUserId));
    if (presetFolderId.isNotEmpty())
        form = form.withField ("preset_folder_id", presetFolderId);
    return form.withFile ("preset_file", formFileName (fileName), fileData, binaryType);
}

UploadForm PostFolderRequest::makeForm (const juce::URL& foldersEndpoint, const juce::String& productType) const
{
    auto form = UploadForm (foldersEndpoint)
                    .withField ("product_type", productType)
                    .withField ("name", name)
                    .withField ("hidden", hidden.value_or (false) ? "true" : "false")
                    .withField ("entity_metadata", juce::JSON::toString (entityMetadata));
    if (impersonateUserId)
        form = form.withField ("impersonate_user_id", fromStd (*impersonateUserId));

    // The body carries every text field before the file parts, whatever the order they were added in.
    juce::Array<juce::var> entries;
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets.getReference (i);
        const juce::String part = "fpn_" + juce::String (i);
        form = form.withFile (part, formFileName (preset.fileName), preset.fileData, binaryType);
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", preset.name);
        entry->setProperty ("entity_type", preset.entityType);
        entry->setProperty ("entity_metadata", preset.entityMetadata);
        entry->setProperty ("file_parameter_name", part);
        entries.add (juce::var (entry));
    }
    return form.withField ("presets", juce::JSON::toString (juce::var (entries)));
}
} // namespace TavrelClient
