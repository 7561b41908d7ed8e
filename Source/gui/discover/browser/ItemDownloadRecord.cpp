#include "gui/discover/browser/ItemDownloadRecord.h"

namespace
{
ItemDownloadRecord makeRecord (const std::string& id, const juce::String& address, const std::string& name,
                               const std::string& entityType)
{
    ItemDownloadRecord record;
    record.id = id;
    record.url = juce::URL (address);
    record.name = name;
    record.entityType = entityType;
    return record;
}
} // namespace

bool ItemDownloadRecord::isAcceptedAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://");
}

bool ItemDownloadRecord::fetch (int timeoutMs, juce::int64 limit)
{
    data.reset();
    succeeded = false;
    if (! isAcceptedAddress (url.toString (true)))
        return false;

    int status = 0;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (timeoutMs)
                             .withStatusCode (&status);
    const auto stream = url.createInputStream (options);
    if (stream == nullptr || status < 200 || status > 299)
        return false;

    juce::MemoryOutputStream bytes;
    char buffer[65536];
    for (;;)
    {
        const int read = stream->read (buffer, static_cast<int> (sizeof (buffer)));
        if (read <= 0)
            break;
        if (static_cast<juce::int64> (bytes.getDataSize()) + read > limit)
            return false;
        bytes.write (buffer, static_cast<size_t> (read));
    }
    // A connection that ended before the announced length is a failed read.
    const auto announced = stream->getTotalLength();
    if (announced >= 0 && static_cast<juce::int64> (bytes.getDataSize()) != announced)
        return false;
    data = bytes.getMemoryBlock();
    succeeded = true;
    return true;
}

std::optional<std::vector<ItemDownloadRecord>>
ItemDownloadRecord::forDownload (const TavrelClient::TavrelEntity& item, const TavrelClient::DownloadUrlsResult& answer,
                                 const std::string& programName)
{
    std::vector<ItemDownloadRecord> records;
    if (item.entityType == folderEntityType)
    {
        if (answer.urls.size() != item.childrenPresets.size())
            return std::nullopt;
        for (size_t i = 0; i < answer.urls.size(); ++i)
        {
            const auto& child = item.childrenPresets[i];
            if (! isAcceptedAddress (answer.urls[i]))
                return std::nullopt;
            records.push_back (makeRecord (child.id, answer.urls[i], child.name, child.entityType));
        }
        return records;
    }
    if (answer.url.isEmpty() || ! isAcceptedAddress (answer.url))
        return std::nullopt;
    records.push_back (makeRecord (item.id, answer.url, programName, item.entityType));
    return records;
}

std::optional<ItemDownloadRecord> ItemDownloadRecord::forAudition (const TavrelClient::TavrelEntity& item,
                                                                   const TavrelClient::DownloadUrlsResult& answer)
{
    if (item.entityType == folderEntityType || answer.url.isEmpty() || ! isAcceptedAddress (answer.url))
        return std::nullopt;
    return makeRecord (item.id, answer.url, item.name, item.entityType);
}

bool ItemDownloadRecord::fetchAll (std::vector<ItemDownloadRecord>& records, int timeoutMs)
{
    for (auto& record : records)
        if (! record.fetch (timeoutMs))
            return false;
    return true;
}
