#pragma once

#include "common/CooperativeJobPool.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// User pictures by key, so that a picture shown on many Discover components costs at most one
// download and one decoding. Decoded pictures stay in memory for the cache's life; downloaded
// files stay in a folder on disk (named from a hash of the key, never from outside text). A key
// waits for at most one download at a time, run by the cache's own small pool of threads; the
// components that asked are told by an action message: the key itself on success, the failure
// prefix followed by the key when a download fails or cannot start.
//
// Downloads are outside input: http and https only, no redirection, a 2xx status and at most
// maximumDownloadBytes. Pictures are decoded only when they are PNG or JPEG files no larger than
// maximumDownloadBytes whose header sides are at most maximumImageSide; any other file gives an
// invalid picture, which is kept like a good one (the key is not fetched again).
//
// requestImage runs on the message thread. The cache may be deleted while downloads run: they are
// cancelled, and nothing they posted touches the deleted cache.
class ProfileImageCache : public juce::ActionBroadcaster
{
public:
    static constexpr std::int64_t maximumDownloadBytes = 4 * 1024 * 1024;
    static constexpr int maximumImageSide = 4096;
    static constexpr int downloadThreads = 2;
    static constexpr int connectionTimeoutMs = 10000;
    static constexpr int downloadTimeoutMs = 60000;
    static constexpr const char* failureNoticePrefix = "imageDownloadFailed:";

    ProfileImageCache();
    ~ProfileImageCache() override;

    // The picture of the key, held in memory from now on, or null while it is being downloaded or
    // when the key is refused. A missing picture is downloaded from the address into the folder
    // (created when missing); the listener, when given, is added to this broadcaster's listeners
    // and removes itself. A refused key touches nothing and starts nothing.
    juce::Image* requestImage (const std::string& key, const std::string& url, juce::ActionListener* listener,
                               const juce::File& folder);

    // A key is a plain file name: not empty, not "." or "..", no '/', no leading '~', no
    // backslash and no control character.
    static bool isAcceptableKey (const std::string& key);
    // Where the key's picture is kept inside the folder.
    static juce::File cacheFileFor (const juce::File& folder, const std::string& key);
    // The decoded picture of a file kept by the cache, or an invalid image (see above).
    static juce::Image decodeCacheFile (const juce::File& file);

    // The cache shared by every plug-in instance of the process while some holder keeps it; a new
    // one after the last holder has gone.
    static std::shared_ptr<ProfileImageCache> getSharedInstance();

private:
    class DownloadJob;
    struct Lifetime;

    struct PendingDownload
    {
        std::uint64_t id = 0;
        bool finished = false;
    };

    bool fetchInto (DownloadJob& job);
    void finished (const std::string& key, std::uint64_t id, bool success);
    void sendFailureNotice (const std::string& key);

    std::unordered_map<std::string, juce::Image> images;
    std::unordered_map<std::string, PendingDownload> downloads;
    std::mutex mutex;
    std::uint64_t lastDownloadId = 0;
    bool shuttingDown = false;
    std::shared_ptr<Lifetime> lifetime;
    CooperativeJobPool pool { "ProfileImageDownload", downloadThreads };

    JUCE_DECLARE_NON_COPYABLE (ProfileImageCache)
};
