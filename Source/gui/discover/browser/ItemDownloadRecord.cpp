/*
 * Turns the service's answer with download addresses into records and reads their files into
 * memory. A caller builds the records with forDownload or forAudition, which refuse an answer that
 * does not fit the item, and then reads them with fetch or fetchAll. Both reads go through
 * downloadTo, which applies the address, size and status checks before a file counts as read.
 */
#include "gui/discover/browser/ItemDownloadRecord.h"

#include "online/client/WebTransfers.h"

#include <filesystem>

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

bool ItemDownloadRecord::fetch (int timeoutMs, juce::int64 limit, const KeepGoing& keepGoing)
{
    // A record can be read again, so the earlier bytes and flag are dropped first and a failure
    // cannot leave them standing.
    data.reset();
    succeeded = false;
    // Deleted with this object on every path; the download writes beside it and renames onto it.
    const juce::TemporaryFile file (".download");
    if (! downloadTo (file.getFile(), timeoutMs, limit, keepGoing) || ! file.getFile().loadFileAsData (data))
    {
        // A failed load may have put part of the file into the block.
        data.reset();
        return false;
    }
    succeeded = true;
    return true;
}

bool ItemDownloadRecord::downloadTo (const juce::File& target, int timeoutMs, juce::int64 limit,
                                     const KeepGoing& keepGoing) const
{
    // The url is a public field, so it is checked here as well as when a record is built.
    if (! isAcceptedAddress (url.toString (true)))
        return false;

    // A broken, timed-out, cancelled or too long transfer is a failed read.
    TavrelClient::TransferBounds bounds;
    bounds.maxAnswerBytes = limit;
    bounds.keepGoing = keepGoing;
    const auto response = TavrelClient::downloadUrlToFile (
        url, timeoutMs, bounds, std::filesystem::path (target.getFullPathName().toStdString()));
    return response.succeeded() && response.status >= 200 && response.status <= 299;
}

std::optional<std::vector<ItemDownloadRecord>>
ItemDownloadRecord::forDownload (const TavrelClient::TavrelEntity& item, const TavrelClient::DownloadUrlsResult& answer,
                                 const std::string& programName)
{
    std::vector<ItemDownloadRecord> records;
    if (item.entityType == folderEntityType)
    {
        // Addresses and children are paired by index alone: two addresses for three children could
        // give files the wrong names, so the whole answer is refused. An empty folder with no
        // addresses gives an empty list, not none.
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

bool ItemDownloadRecord::fetchAll (std::vector<ItemDownloadRecord>& records, int timeoutMs, const KeepGoing& keepGoing)
{
    // Records read before a failure keep their bytes; those after it stay untouched.
    for (auto& record : records)
        if (! record.fetch (timeoutMs, maxBytes, keepGoing))
            return false;
    return true;
}
