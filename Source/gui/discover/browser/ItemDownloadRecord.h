#pragma once

#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"
#include "online/client/TavrelRequests.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One file of an item download or audition: where the service said it lies, its bytes once read and
// the program made of them.
struct ItemDownloadRecord
{
    // Hears a transfer's progress (bytes so far, expected total or -1) on the transferring thread;
    // returning false cancels the transfer.
    using KeepGoing = std::function<bool (std::int64_t received, std::int64_t total)>;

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
    // with a 2xx status within the time-out and no larger than `limit` bytes, succeed. The answer is
    // streamed to a temporary file first (see downloadTo), so it is held in memory only once, and that
    // file is gone when the call returns.
    bool fetch (int timeoutMs, juce::int64 limit = maxBytes, const KeepGoing& keepGoing = {});

    // Streams the address into `target` (on a worker thread) through a temporary file beside it, which
    // becomes `target` only once the whole answer arrived. Succeeds under the same conditions as
    // fetch; on any failure, a cancel by `keepGoing` included, nothing is left at or beside `target`
    // and a file already there stays as it was.
    bool downloadTo (const juce::File& target, int timeoutMs, juce::int64 limit = maxBytes,
                     const KeepGoing& keepGoing = {}) const;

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
    static bool fetchAll (std::vector<ItemDownloadRecord>& records, int timeoutMs, const KeepGoing& keepGoing = {});
};
