/*
 * Looks for a picture in memory, then in the disk folder, and otherwise queues a download whose
 * outcome is broadcast as an action message; a later requestImage call finds the file and decodes
 * it. The cache's mutex guards the maps, the id counter and shuttingDown, which pool threads and
 * callers share. Each download has its own id, so a late step cannot touch a newer entry for the
 * same key. Finished entries are erased by a posted step that reaches the cache through Lifetime.
 */
#include "gui/discover/ProfileImageCache.h"

#include "common/SharedInstance.h"
#include "framework/core/File.h"
#include "online/client/WebTransfers.h"
#include "presets/core/PackFileReading.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <filesystem>

namespace
{
juce::String toJuceString (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

bool isWebAddress (const juce::String& address)
{
    const auto scheme = juce::URL (address).getScheme().toLowerCase();
    return (scheme == "http" || scheme == "https") && address.contains ("://");
}
} // namespace

// Shared by the cache and the steps it posts to the message thread: a posted step does nothing
// once the cache has gone.
struct ProfileImageCache::Lifetime
{
    std::mutex mutex;
    ProfileImageCache* cache = nullptr;
};

// One download on a pool thread. The plain reference to the cache holds because the cache's
// destructor waits for the pool before any member goes.
class ProfileImageCache::DownloadJob : public juce::ThreadPoolJob
{
public:
    DownloadJob (ProfileImageCache& ownerToUse, std::string keyToUse, juce::String addressToUse, juce::File targetToUse,
                 std::uint64_t idToUse)
        : juce::ThreadPoolJob ("ProfileImageDownload"), owner (ownerToUse), key (std::move (keyToUse)),
          address (std::move (addressToUse)), target (std::move (targetToUse)), id (idToUse)
    {
    }

    JobStatus runJob() override
    {
        const bool success = owner.fetchInto (*this);
        // Called on failure too; otherwise the entry would count as running and the key could not
        // be tried again.
        owner.finished (key, id, success);
        return jobHasFinished;
    }

    ProfileImageCache& owner;
    const std::string key;
    const juce::String address;
    const juce::File target;
    const std::uint64_t id;
};

ProfileImageCache::ProfileImageCache() : lifetime (std::make_shared<Lifetime>())
{
    lifetime->cache = this;
}

ProfileImageCache::~ProfileImageCache()
{
    {
        // Set before the pool closes, so jobs starting late give up and finished() sends nothing.
        // The lock must be released before close(), because the running jobs it waits for take the
        // same mutex.
        const std::lock_guard<std::mutex> lock (mutex);
        shuttingDown = true;
    }
    // Running jobs are asked to exit; their transfers notice within a second, and closing waits for them.
    pool.close();
    // Waits for a posted step that is using the cache right now; steps that run later find null
    // and return.
    const std::lock_guard<std::mutex> lock (lifetime->mutex);
    lifetime->cache = nullptr;
}

bool ProfileImageCache::isAcceptableKey (const std::string& key)
{
    if (Norvex::File::checkChildName (Norvex::String (key)).failed())
        return false;
    return std::none_of (key.begin(), key.end(),
                         [] (char c)
                         {
                             const auto byte = static_cast<unsigned char> (c);
                             return c == '\\' || byte < 0x20 || byte == 0x7f;
                         });
}

juce::File ProfileImageCache::cacheFileFor (const juce::File& folder, const std::string& key)
{
    // The name is 64 hex digits, so keys differing only in case get separate files even where the
    // file system ignores case.
    return folder.getChildFile (juce::SHA256 (key.data(), key.size()).toHexString());
}

juce::Image ProfileImageCache::decodeCacheFile (const juce::File& file)
{
    // Checked before loading, so an oversized file is never read into memory, and again on the
    // loaded bytes in case the file changed in between.
    const auto size = file.getSize();
    if (size <= 0 || size > maximumDownloadBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || static_cast<std::int64_t> (bytes.getSize()) > maximumDownloadBytes)
        return {};
    // The sides come from the header before any decoding, because a small file can expand greatly:
    // 4096 x 4096 at four bytes a pixel is 64 MiB.
    const auto sides = readImageDimensions (bytes.getData(), bytes.getSize());
    if (! sides || sides->width <= 0 || sides->height <= 0 || sides->width > maximumImageSide
        || sides->height > maximumImageSide)
        return {};
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

juce::Image* ProfileImageCache::requestImage (const std::string& key, const std::string& url,
                                              juce::ActionListener* listener, const juce::File& folder)
{
    // Held to the end, disk reading and decoding included, so pool threads wait meanwhile.
    // Returned pointers stay valid for the cache's life: an unordered_map does not move its
    // elements when it grows, and nothing erases from images.
    const std::lock_guard<std::mutex> lock (mutex);
    // Only accepted keys are ever stored, so a picture in memory needs no further check.
    if (const auto found = images.find (key); found != images.end())
        return &found->second;

    if (! isAcceptableKey (key))
        return nullptr;
    if (! folder.isDirectory())
        folder.createDirectory();

    const auto file = cacheFileFor (folder, key);
    const auto pending = downloads.find (key);
    // A finished download whose removal has not run yet counts as none.
    const bool running = pending != downloads.end() && ! pending->second.finished;
    // A file present while a download runs is left alone until that download has finished.
    if (! running && file.existsAsFile())
    {
        auto& stored = images[key];
        stored = decodeCacheFile (file);
        return &stored;
    }

    // Added before anything can be sent, so the listener also hears a failure notice from this
    // very call.
    if (listener != nullptr)
        addActionListener (listener);
    if (running || shuttingDown)
        return nullptr;

    const auto address = toJuceString (url);
    if (! isWebAddress (address))
    {
        sendFailureNotice (key);
        return nullptr;
    }
    // A retry replaces the finished entry: if download 3 failed and 4 starts before the removal
    // step for 3 runs, that step finds id 4 and leaves it.
    const auto id = ++lastDownloadId;
    downloads[key] = PendingDownload { id, false };
    pool.addJob (std::make_unique<DownloadJob> (*this, key, address, file, id));
    return nullptr;
}

bool ProfileImageCache::fetchInto (DownloadJob& job)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto pending = downloads.find (job.key);
        // The job may have waited in the queue, so it checks that its entry is still the current
        // one before using the network.
        if (shuttingDown || pending == downloads.end() || pending->second.id != job.id)
            return false;
    }

    // Streamed to a temporary sibling renamed over the target: a reader never sees half a picture.
    // The pool asks a running job to exit when the cache goes; the transfer stops at its next check.
    TavrelClient::TransferBounds bounds;
    bounds.connectTimeoutMs = connectionTimeoutMs;
    bounds.totalTimeoutMs = downloadTimeoutMs;
    bounds.maxAnswerBytes = maximumDownloadBytes;
    bounds.maxRedirects = 0;
    bounds.keepGoing = [&job] (std::int64_t, std::int64_t) { return ! job.shouldExit(); };
    const auto response = TavrelClient::downloadAddressToFile (
        job.address.toStdString(), bounds, std::filesystem::path (job.target.getFullPathName().toStdString()));
    return response.succeeded() && response.status >= 200 && response.status <= 299 && ! job.shouldExit();
}

void ProfileImageCache::finished (const std::string& key, std::uint64_t id, bool success)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto pending = downloads.find (key);
        if (pending == downloads.end() || pending->second.id != id)
            return;
        // With the flag set, a listener that asks again on receiving the message gets the file
        // read, or a new try after a failure, instead of being told to wait.
        pending->second.finished = true;
        if (shuttingDown)
            return;
        // sendActionMessage only posts to the listeners, so none of them calls back into
        // requestImage while the mutex is held.
        if (success)
            sendActionMessage (toJuceString (key));
        else
            sendFailureNotice (key);
    }

    // The entry goes on the message thread, after the listeners have been told.
    juce::MessageManager::callAsync (
        [weakLifetime = std::weak_ptr<Lifetime> (lifetime), key, id]
        {
            const auto alive = weakLifetime.lock();
            if (alive == nullptr)
                return;
            // The order is the lifetime mutex first, then the cache's. The destructor never holds
            // both at once, so the two cannot block each other.
            const std::lock_guard<std::mutex> lifetimeLock (alive->mutex);
            if (alive->cache == nullptr)
                return;
            auto& cache = *alive->cache;
            const std::lock_guard<std::mutex> lock (cache.mutex);
            if (const auto pending = cache.downloads.find (key);
                pending != cache.downloads.end() && pending->second.id == id)
                cache.downloads.erase (pending);
        });
}

void ProfileImageCache::sendFailureNotice (const std::string& key)
{
    sendActionMessage (juce::String (failureNoticePrefix) + toJuceString (key));
}

std::shared_ptr<ProfileImageCache> ProfileImageCache::getSharedInstance()
{
    static std::mutex instanceMutex;
    // A weak pointer does not keep the cache alive, so its pictures and threads go with the last
    // holder.
    static std::weak_ptr<ProfileImageCache> weakInstance;
    return obtainSharedInstance (instanceMutex, weakInstance, [] { return std::make_shared<ProfileImageCache>(); });
}
