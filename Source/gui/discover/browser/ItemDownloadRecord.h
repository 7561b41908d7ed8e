#pragma once

#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"
#include "online/client/TavrelRequests.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One file of an item download or audition: where the service said it lies, its bytes once read and
// the program made of them.
struct ItemDownloadRecord
{
    std::string id;
    juce::URL url;
    juce::MemoryBlock data;
    std::string name;
    // Whether reading the address gave the file; false until read.
    bool succeeded = false;
    std::string entityType;
    std::shared_ptr<TavrelPluginInterface::ProgramInterface> program;

    // Larger files are no program the product reads; reading stops there and fails.
    static constexpr juce::int64 maxBytes = 64 * 1024 * 1024;

    // Reads the whole address into `data` (on a worker thread): only http and https addresses, answered
    // with a 2xx status within the time-out and no larger than `limit` bytes, succeed.
    bool fetch (int timeoutMs, juce::int64 limit = maxBytes);

    // Only http and https addresses are read.
    static bool isAcceptedAddress (const juce::String& address);

    static constexpr const char* folderEntityType = "folder_type";

    // The records of a download answer: one per child of a folder item (as many "urls" as children, in
    // order), else one for the item's "url" under `programName`. None when the answer does not fit the
    // item or names an address that is not http(s).
    static std::optional<std::vector<ItemDownloadRecord>> forDownload (const TavrelClient::TavrelEntity& item,
                                                                       const TavrelClient::DownloadUrlsResult& answer,
                                                                       const std::string& programName);
    // The record of an audition answer: none for a folder item or an answer without a usable "url".
    static std::optional<ItemDownloadRecord> forAudition (const TavrelClient::TavrelEntity& item,
                                                          const TavrelClient::DownloadUrlsResult& answer);

    // Reads the records in order and stops at the first failure; true when none failed (also when there
    // are none).
    static bool fetchAll (std::vector<ItemDownloadRecord>& records, int timeoutMs);
};
