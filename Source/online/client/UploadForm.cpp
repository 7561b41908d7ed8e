#include "online/client/UploadForm.h"

namespace TavrelClient
{
std::string urlEncodedForm (const std::vector<std::pair<juce::String, juce::String>>& fields)
{
    juce::String text;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            text << '&';
        text << juce::URL::addEscapeChars (fields[i].first, true);
        if (fields[i].second.isNotEmpty())
            text << '=' << juce::URL::addEscapeChars (fields[i].second, true);
    }
    return text.toStdString();
}

UploadForm UploadForm::withField (const juce::String& name, const juce::String& value) const
{
    auto copy = *this;
    copy.fields.emplace_back (name, value);
    return copy;
}

UploadForm UploadForm::withFile (const juce::String& name, const juce::String& fileName, const juce::MemoryBlock& data,
                                 const juce::String& mimeType) const
{
    auto copy = *this;
    copy.files.push_back ({ name, fileName, mimeType, data });
    return copy;
}

std::string UploadForm::encode (std::string& contentType) const
{
    // Without a file part the fields go URL-encoded, as a plain form.
    if (files.empty())
    {
        contentType = "application/x-www-form-urlencoded";
        return urlEncodedForm (fields);
    }

    const auto boundary = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).toStdString();
    contentType = "multipart/form-data; boundary=" + boundary;

    std::string body = "--" + boundary;
    for (const auto& [name, value] : fields)
        body += "\r\nContent-Disposition: form-data; name=\"" + name.toStdString() + "\"\r\n\r\n" + value.toStdString()
                + "\r\n--" + boundary;
    for (const auto& file : files)
    {
        body += "\r\nContent-Disposition: form-data; name=\"" + file.name.toStdString() + "\"; filename=\""
                + file.fileName.toStdString() + "\"\r\n";
        if (file.mimeType.isNotEmpty())
            body += "Content-Type: " + file.mimeType.toStdString() + "\r\n";
        body += "Content-Transfer-Encoding: binary\r\n\r\n";
        body.append (static_cast<const char*> (file.data.getData()), file.data.getSize());
        body += "\r\n--" + boundary;
    }
    body += "--\r\n";
    return body;
}
} // namespace TavrelClient
