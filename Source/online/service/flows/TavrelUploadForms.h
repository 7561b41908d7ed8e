#pragma once

#include "online/client/UploadForm.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The service's upload forms: multipart bodies, text fields first.
namespace TavrelClient
{
// A multipart file name, written raw between quotes: '"', CR and LF are percent-encoded so
// the form stays well formed.
juce::String formFileName (const juce::String& fileName);

// One program ready to send; a plain value (copies duplicate the bytes).
struct PostPresetRequest
{
    juce::String entityType;
    juce::String name;
    juce::var entityMetadata;
    juce::MemoryBlock fileData;
    juce::String fileName;
    juce::String presetFolderId;
    std::optional<bool> hidden;
    std::optional<std::string> impersonateUserId;

    // "product_type", "entity_type", "name", "hidden", "entity_metadata", then "impersonate_user_id"
    // and "preset_folder_id" when set, and the file part "preset_file".
    UploadForm makeForm (const juce::URL& presetsEndpoint, const juce::String& productType) const;
};

// One program of a folder upload.
struct FolderPresetEntry
{
    juce::String entityType;
    juce::String name;
    juce::var entityMetadata;
    juce::MemoryBlock fileData;
    juce::String fileName;
};

struct PostFolderRequest
{
    juce::String name;
    juce::var entityMetadata;
    juce::Array<FolderPresetEntry> presets;
    std::optional<bool> hidden;
    std::optional<std::string> impersonateUserId;

    // "product_type", "name", "hidden", "entity_metadata", "impersonate_user_id" when set, "presets"
    // (each program's name, entity type, metadata and file part name), then the parts "fpn_0", ...
    UploadForm makeForm (const juce::URL& foldersEndpoint, const juce::String& productType) const;
};
} // namespace TavrelClient
