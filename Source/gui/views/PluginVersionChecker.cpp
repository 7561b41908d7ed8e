#include "gui/views/PluginVersionChecker.h"

#include "common/PluginProperties.h"
#include "common/ProductAddresses.h"
#include "common/ProductFolders.h"
#include "common/ProductVersion.h"
#include "gui/assistant/AssistantChatProtocol.h"
#include "online/client/WebTransfers.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

// What the checker shares with its running check.
struct PluginVersionChecker::State
{
    State (juce::String addressToUse, juce::String productNumberToUse)
        : address (std::move (addressToUse)), productNumber (std::move (productNumberToUse))
    {
    }

    const juce::String address;
    const juce::String productNumber;
    const juce::String installedVersion = ProductVersion::releaseText();

    // Guards everything below.
    juce::CriticalSection lock;
    juce::String latestVersion = installedVersion;
    juce::String lastUpdateSummary;
    juce::String changelog;
    juce::Array<juce::AsyncUpdater*> listeners;
    // From the ask for a check until that check has reported to the listeners.
    bool refreshing = false;
    // Set when the checker closes: no request starts after it, and the one in flight is cancelled.
    std::atomic<bool> closed { false };
};

class PluginVersionChecker::CheckJob : public juce::ThreadPoolJob
{
public:
    explicit CheckJob (std::shared_ptr<State> stateToUse)
        : juce::ThreadPoolJob ("Version check"), state (std::move (stateToUse))
    {
    }

    JobStatus runJob() override
    {
        auto& s = *state;
        const auto version = fetch (VersionCheck::versionRequestPath (s.productNumber));
        const auto latest = version ? VersionCheck::readVersionAnswer (version->status, version->body) : juce::String();
        {
            const juce::ScopedLock lock (s.lock);
            // A failed request empties it: the views then show the connection error.
            s.latestVersion = latest;
        }

        const auto changelog = fetch (VersionCheck::changelogRequestPath());
        const auto texts = changelog ? VersionCheck::readChangelogAnswer (changelog->status, changelog->body)
                                     : VersionCheck::ChangelogTexts { VersionCheck::changelogErrorText(),
                                                                      VersionCheck::changelogErrorText() };

        const juce::ScopedLock lock (s.lock);
        s.lastUpdateSummary = texts.summary;
        s.changelog = texts.changelog;
        // Triggered under the lock, so a listener that has removed itself is never reached; the check
        // counts as over before the lock is left, so a listener added later is triggered at once, and
        // a refresh asked later starts a new check rather than joining one that has already reported.
        for (auto* listener : s.listeners)
            listener->triggerAsyncUpdate();
        s.refreshing = false;
        return jobHasFinished;
    }

private:
    struct Answer
    {
        int status = 0;
        juce::String body;
    };

    // GET of a path on the update service; nothing when no answer could be read.
    std::optional<Answer> fetch (const juce::String& path)
    {
        auto& s = *state;
        if (s.closed)
            return std::nullopt;
        TavrelClient::TransferBounds bounds;
        bounds.connectTimeoutMs = connectionTimeoutMs;
        bounds.totalTimeoutMs = totalTimeoutMs;
        bounds.maxRedirects = redirectsFollowed;
        // Bounded: a longer body is a failed request.
        bounds.maxAnswerBytes = static_cast<std::int64_t> (AssistantChatProtocol::maximumReplyBytes);
        bounds.keepGoing = [this, &s] (std::int64_t, std::int64_t) { return ! s.closed && ! shouldExit(); };
        const auto response = TavrelClient::fetchAddress ((s.address + path).toStdString(),
                                                          { { "Content-Type", "application/json" } }, bounds);
        if (! response.succeeded() || s.closed || shouldExit())
            return std::nullopt;

        juce::MemoryInputStream body (response.body.data(), response.body.size(), false);
        if (auto text = AssistantChatProtocol::readReplyBody (body))
            return Answer { response.status, std::move (*text) };
        return std::nullopt;
    }

    std::shared_ptr<State> state;
};

namespace
{
juce::SpinLock instanceLock;
std::weak_ptr<PluginVersionChecker> sharedChecker;
PluginVersionChecker* sharedCheckerPointer = nullptr;
juce::String serviceAddressOverride;
} // namespace

std::shared_ptr<PluginVersionChecker> PluginVersionChecker::getInstance()
{
    const juce::SpinLock::ScopedLockType lock (instanceLock);
    if (auto live = sharedChecker.lock())
        return live;
    std::shared_ptr<PluginVersionChecker> created (new PluginVersionChecker());
    sharedCheckerPointer = created.get();
    sharedChecker = created;
    return created;
}

void PluginVersionChecker::setServiceAddress (const juce::String& address)
{
    const juce::SpinLock::ScopedLockType lock (instanceLock);
    serviceAddressOverride = address;
}

namespace
{
// The update service: the build's, unless the user's address override file
// (".../Tolvaris/Tolvaris Corvane/update_service_url.txt" under the documents) names a web address.
juce::String resolveUpdateServiceUrl()
{
    const auto overrideFile = ProductFolders::getUserDocumentsProductFolder().getChildFile ("update_service_url.txt");
    if (overrideFile.existsAsFile())
        if (const auto text = overrideFile.loadFileAsString().trim(); juce::URL::isProbablyAWebsiteURL (text))
            return text;
    return ProductAddresses::updateServiceUrl();
}
} // namespace

PluginVersionChecker::PluginVersionChecker()
    : state (std::make_shared<State> (serviceAddressOverride.isNotEmpty() ? serviceAddressOverride
                                                                          : resolveUpdateServiceUrl(),
                                      juce::String (PluginProperties::getInstance().getExtraText().toStdString())))
{
    asyncRefresh();
}

PluginVersionChecker::~PluginVersionChecker()
{
    {
        const juce::ScopedLock lock (state->lock);
        state->listeners.clear();
        state->closed = true;
    }
    pool.close();

    const juce::SpinLock::ScopedLockType lock (instanceLock);
    if (sharedCheckerPointer == this)
        sharedCheckerPointer = nullptr;
}

void PluginVersionChecker::asyncRefresh()
{
    {
        // Asked under the lock a check reports under: a check that has not reported yet answers this
        // ask as well, and one that has reported no longer counts as running.
        const juce::ScopedLock lock (state->lock);
        if (state->refreshing)
            return;
        state->refreshing = true;
    }
    pool.addJob (std::make_unique<CheckJob> (state));
}

bool PluginVersionChecker::isRefreshing() const noexcept
{
    const juce::ScopedLock lock (state->lock);
    return state->refreshing;
}

void PluginVersionChecker::addListener (juce::AsyncUpdater* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock lock (state->lock);
    state->listeners.addIfNotAlreadyThere (listener);
    if (! state->refreshing)
        listener->triggerAsyncUpdate();
}

void PluginVersionChecker::removeListener (juce::AsyncUpdater* listener)
{
    const juce::ScopedLock lock (state->lock);
    state->listeners.removeAllInstancesOf (listener);
}

juce::String PluginVersionChecker::getLatestVersion() const
{
    const juce::ScopedLock lock (state->lock);
    return state->latestVersion;
}

juce::String PluginVersionChecker::getInstalledVersion() const
{
    return state->installedVersion;
}

juce::String PluginVersionChecker::getLastUpdateSummary() const
{
    const juce::ScopedLock lock (state->lock);
    return state->lastUpdateSummary;
}

juce::String PluginVersionChecker::getChangelog() const
{
    const juce::ScopedLock lock (state->lock);
    return state->changelog;
}

UpdateState PluginVersionChecker::getUpdateState() const
{
    return VersionCheck::updateStateFor (getInstalledVersion(), getLatestVersion());
}
