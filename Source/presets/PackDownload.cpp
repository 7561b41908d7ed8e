// The profile pack manager's installation of announced packs: the download request, the archive
// download and its extraction into the user packs folder, and the registration afterwards.
#include "presets/CorvaneProfilesManager.h"

#include "framework/core/Log.h"
#include "framework/core/NewFileNames.h"
#include "framework/juce_ext/JuceText.h"
#include "online/client/TavrelRequests.h"
#include "online/client/WebTransfers.h"
#include "online/session/AutoLoginManager.h"
#include "presets/LeftoverFiles.h"
#include "presets/PackFolderSink.h"
#include "presets/PackInstaller.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace
{
const char* const downloadFailure = "Failed to download pack: ";
constexpr int onlineSessionChecks = 20; // every 500 ms: ten seconds in all
// A pack archive may be large: the whole transfer may take this long.
constexpr int archiveDownloadTimeoutMs = 30 * 60 * 1000;

using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

// The file name the pack file of this title has, when the title is a plain name for a new file.
bool isPlainFileName (const std::string& title)
{
    return ! title.empty() && Norvex::checkNewFileName (Norvex::String (title)).wasOk();
}

const char* const incompleteTransfer = "incomplete transfer";

// Downloaded archives wait in the temporary folder as "corvane-pack_temp<hex>.zip" while they are
// extracted.
const char* const packArchiveName = "corvane-pack.zip";

const char* const unreadableArchive = "not a readable archive";

// Downloads the archive into the file (streamed beside it and moved into place only when whole):
// empty on success, else what follows "Failed to download pack: " (the HTTP status of an error
// answer in decimal, or "incomplete transfer" for an answer that broke off).
juce::String downloadArchive (const juce::URL& url, const juce::File& file, int timeoutMs, uint64_t limit,
                              const std::function<bool()>& shouldStop)
{
    TavrelClient::TransferBounds bounds;
    bounds.totalTimeoutMs = archiveDownloadTimeoutMs;
    bounds.maxAnswerBytes = static_cast<int64_t> (std::min<uint64_t> (limit, INT64_MAX));
    bounds.keepGoing = [&shouldStop] (int64_t, int64_t) { return ! (shouldStop && shouldStop()); };
    const auto response = TavrelClient::downloadUrlToFile (
        url, timeoutMs, bounds, std::filesystem::path (file.getFullPathName().toStdString()));
    using TavrelClient::HttpFailure;
    switch (response.failure)
    {
        case HttpFailure::none:
            return response.status >= 200 && response.status <= 299 ? juce::String() : juce::String (response.status);
        case HttpFailure::cancelled: return "Stopped";
        case HttpFailure::tooLarge: return "The archive is too large";
        case HttpFailure::file: return "Could not write the temporary file";
        default:
            if (response.status == 0)
                return "No connection to the download address";
            // A 2xx answer that broke off or stalled: its status says nothing about the failure.
            return response.status >= 200 && response.status <= 299 ? juce::String (incompleteTransfer)
                                                                    : juce::String (response.status);
    }
}

// Whether the downloaded bytes are a zip archive whose whole central directory was read: entries
// listed or refused for their names, or an archive with no entries at all (nothing but its end
// record). A page served in its place, a cut or damaged archive and the 64-bit form read as none.
bool readsAsArchive (const juce::MemoryMappedFile& mapped, const Norvex::ZipFile& archive)
{
    if (archive.getEntries().size() > 0 || ! archive.getRefusedEntries().empty())
        return true;
    constexpr size_t endRecordSize = 22;
    const auto* bytes = static_cast<const unsigned char*> (mapped.getData());
    if (bytes == nullptr || mapped.getSize() != endRecordSize)
        return false;
    static constexpr unsigned char emptyArchive[endRecordSize] = { 0x50, 0x4b, 0x05, 0x06 };
    return std::equal (bytes, bytes + endRecordSize, emptyArchive);
}
} // namespace

void CorvaneProfilesManager::setOnlineSession (std::shared_ptr<AutoLoginManager> session)
{
    std::shared_ptr<AutoLoginManager> previous;
    {
        const std::lock_guard<std::mutex> guard (onlineSessionMutex);
        previous = std::exchange (onlineSession, session);
    }
    if (previous != nullptr)
        previous->removeActionListener (this);
    if (session != nullptr)
        session->addActionListener (this);
}

bool CorvaneProfilesManager::attachOnlineSession (std::shared_ptr<AutoLoginManager> session)
{
    if (session == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> guard (onlineSessionMutex);
        if (onlineSession != nullptr)
            return false;
        onlineSession = session;
    }
    session->addActionListener (this);
    return true;
}

void CorvaneProfilesManager::actionListenerCallback (const juce::String& message)
{
    if (message.toStdString() != NUM_NOTIFICATIONS_UPDATED)
        return;
    std::shared_ptr<AutoLoginManager> session;
    {
        const std::lock_guard<std::mutex> guard (onlineSessionMutex);
        session = onlineSession;
    }
    if (session == nullptr)
        return;

    std::vector<TavrelClient::TavrelAnnouncement> packsToInstall;
    for (const auto& announcement : session->getAnnouncements())
        if (announcement.notificationType == TavrelClient::PackType::downloadablePack)
            packsToInstall.push_back (announcement);
    if (packsToInstall.empty())
        return;
    if (packInstaller == nullptr)
        packInstaller = std::make_unique<PackInstaller> (*this);
    packInstaller->enqueue (packsToInstall);
}

bool CorvaneProfilesManager::isInstallingPacks() const
{
    return packInstaller != nullptr && ! packInstaller->isIdle();
}

bool CorvaneProfilesManager::isRegisteredAtLeast (const std::string& title, int32_t version) const
{
    const std::lock_guard<std::recursive_mutex> guard (lock);
    const auto* pack = getPack (findPack (Norvex::String (title)));
    return pack != nullptr && pack->getContentVersion() >= version;
}

bool CorvaneProfilesManager::processDownloadbleContentNotifications (
    const TavrelClient::TavrelAnnouncement& announcement, const std::function<bool()>& shouldStop)
{
    if (isRegisteredAtLeast (announcement.title, announcement.version.value_or (0)))
        return false;
    // The title becomes a file name in the packs folder.
    if (! isPlainFileName (announcement.title))
    {
        Norvex::writeLogLine ("An announced pack was not installed: its title is no file name.");
        return false;
    }
    // A pack being read by a loader is not overwritten under it.
    for (;;)
    {
        const auto* pack = getPack (findPack (Norvex::String (announcement.title)));
        if (pack == nullptr || pack->getLoadState() != ArtistPackInterface::loading)
            break;
        if (shouldStop && shouldStop())
            return false;
        juce::Thread::sleep (20);
    }

    const auto result = downloadPack (announcement.id, shouldStop);
    if (result.failed())
    {
        Norvex::writeLogLine (fromJuce ("An announced pack was not installed. " + result.getErrorMessage()));
        return false;
    }
    return true;
}

bool CorvaneProfilesManager::registerDownloadedPack (const std::string& title, int32_t version)
{
    if (isRegisteredAtLeast (title, version))
        return false;
    const auto& extension = getPackFileExtension();
    const auto bare = extension.startsWithChar ('.') ? extension.substringFrom (1) : extension;
    const auto packFile = userPacksFolder.getChildFile (Norvex::String (title) + "." + bare);
    if (packFile.isEmpty() || ! packFile.exists() || packFile.isDirectory())
    {
        Norvex::writeLogLine (
            "A downloaded pack was not registered: its archive holds no pack file named by its title.");
        return false;
    }
    if (const auto registration = registerPackFile (packFile, true); registration.failed())
    {
        Norvex::writeLogLine (fromJuce ("A downloaded pack was not registered. " + registration.getErrorMessage()));
        return false;
    }
    sendChangeMessage();
    return true;
}

void CorvaneProfilesManager::loadDownloadedPack (const std::string& title)
{
    const auto position = findPack (Norvex::String (title));
    if (position < 0 || loadPackIndex (position).failed())
        return;
    if (loadPack (position).wasOk())
        sendChangeMessage();
}

std::shared_ptr<AutoLoginManager> CorvaneProfilesManager::waitForOnlineSession (const std::function<bool()>& shouldStop)
{
    for (int check = 0;; ++check)
    {
        {
            const std::lock_guard<std::mutex> guard (onlineSessionMutex);
            if (onlineSession != nullptr)
                return onlineSession;
        }
        if (check >= onlineSessionChecks || (shouldStop && shouldStop()))
            return nullptr;
        juce::Thread::sleep (500);
    }
}

juce::Result CorvaneProfilesManager::downloadPack (const std::string& id, const std::function<bool()>& shouldStop)
{
    const auto session = waitForOnlineSession (shouldStop);
    if (session == nullptr)
        return juce::Result::fail (juce::String (downloadFailure) + "No online session");
    session->loginToService (false);

    const auto& context = session->getContext();
    juce::String error;
    juce::var answer;
    TavrelClient::requestPackDownload (error, context, juce::String (id), answer);
    if (error.isNotEmpty())
        return juce::Result::fail (downloadFailure + error);
    const auto* object = answer.getDynamicObject();
    if (object == nullptr)
        return juce::Result::fail (juce::String (downloadFailure) + "Invalid response");
    // Only a web address is fetched: never a local file or another scheme.
    const juce::URL archiveUrl (object->getProperty ("url").toString());
    const auto scheme = archiveUrl.getScheme().toLowerCase();
    if ((scheme != "http" && scheme != "https") || archiveUrl.getDomain().isEmpty())
        return juce::Result::fail (juce::String (downloadFailure) + "Invalid response");

    // The temporary archive is deleted on every path; those of killed processes go first.
    const auto temporaryFolder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // The downloaded archives that killed processes left (a younger one may be another's extraction).
    removeLeftovers (temporaryFolder, "corvane-pack_temp*.zip", juce::File::findFiles);
    const juce::TemporaryFile temporary (temporaryFolder.getChildFile (packArchiveName));
    const auto& archiveFile = temporary.getFile();
    if (const auto failure = downloadArchive (archiveUrl, archiveFile, context.config.timeoutMs,
                                              archiveLimits.maximumTotalBytes, shouldStop);
        failure.isNotEmpty())
        return juce::Result::fail (downloadFailure + failure);

    Norvex::String failure;
    {
        const juce::MemoryMappedFile mapped (archiveFile, juce::MemoryMappedFile::readOnly);
        Norvex::ZipFile archive (mapped.getData(), static_cast<int64_t> (mapped.getSize()));
        // Only an archive read whole is installed: anything else would extract nothing and pass
        // for an installed pack.
        if (! readsAsArchive (mapped, archive))
            return juce::Result::fail (juce::String (downloadFailure) + unreadableArchive);
        // Extracted beside the installed pack and swapped in whole: a failure (a full disk, an
        // unreadable entry) leaves the installed files as they were.
        const juce::File packsFolder (toJuce (userPacksFolder.getFullPathName()));
        PackFolderSink::removeLeftoverWorkFolders (packsFolder);
        PackFolderSink sink (packsFolder);
        failure = extractPackArchive (archive, sink, archiveLimits);
        if (failure.isEmpty())
            failure = sink.commit();
    }
    if (! failure.isEmpty())
        return juce::Result::fail ("Failed to unzip pack: " + toJuce (failure));
    return juce::Result::ok();
}
