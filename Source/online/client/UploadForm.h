#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace TavrelClient
{
// Fields as a URL-encoded form body, "name=value" pairs joined by '&' (a field without a value is
// sent as its name alone), the way JUCE encodes a URL's parameters.
std::string urlEncodedForm (const std::vector<std::pair<juce::String, juce::String>>& fields);

// A multipart form for the service's upload endpoints: its address, its text fields and its file
// parts. The body carries every text field before the file parts, in the order added.
class UploadForm
{
public:
    explicit UploadForm (juce::URL addressToUse) : address (std::move (addressToUse)) {}

    [[nodiscard]] UploadForm withField (const juce::String& name, const juce::String& value) const;
    [[nodiscard]] UploadForm withFile (const juce::String& name, const juce::String& fileName,
                                       const juce::MemoryBlock& data, const juce::String& mimeType) const;

    const juce::URL& getAddress() const { return address; }
    // The text fields as name and value, in order.
    const std::vector<std::pair<juce::String, juce::String>>& getFields() const { return fields; }

    // The multipart body with a fresh boundary (a URL-encoded form when there is no file part);
    // `contentType` receives its content type.
    std::string encode (std::string& contentType) const;

private:
    struct FilePart
    {
        juce::String name, fileName, mimeType;
        juce::MemoryBlock data;
    };

    juce::URL address;
    std::vector<std::pair<juce::String, juce::String>> fields;
    std::vector<FilePart> files;
};
} // namespace TavrelClient
