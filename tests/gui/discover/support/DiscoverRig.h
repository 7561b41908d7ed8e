#pragma once

#include "gui/discover/browser/ItemListViewerWithNav.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/SearchResultsView.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/UserProfileComponent.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "presets/ArtistPackInterface.h"
#include "services/product/TraceExchange.h"
#include "session/SessionFixture.h"
#include "support/MessageLoopWait.h"
#include "support/TempHome.h"
#include "support/gui/SilentProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test
{
// The product's entity types, names and audition rule, with a description naming the type.
class DiscoverAdapter : public FakeAdapter
{
public:
    using FakeAdapter::FakeAdapter;

    std::vector<std::pair<std::string, std::string>> getEntityTypeNames() override { return entityTypes; }
    std::string getEntityTypeName (const TavrelClient::TavrelEntity& item) override
    {
        return TraceExchange::entityTypeName (item.entityType);
    }
    bool canAudition (const std::string& entityType) override { return entityType != "entity_type_2"; }
    std::string getEntityDescription (const juce::var& metadata, const std::string& entityType) override
    {
        if (description)
            return *description;
        return product != nullptr ? product->getEntityDescription (metadata, entityType) : "About " + entityType;
    }

    // With a product set, programs are made, checked, saved and auditioned by it (the real adapter of
    // the tests that download and audition).
    std::shared_ptr<ProgramInterface> createProgramFromData (const juce::MemoryBlock& data,
                                                             std::string entityType) override
    {
        return product != nullptr ? product->createProgramFromData (data, entityType)
                                  : FakeAdapter::createProgramFromData (data, entityType);
    }
    juce::Result saveProgramIntoFolder (const ProgramInterface& program, std::string folder, std::string name,
                                        std::string entityType, PluginProcessorInterface* processor) override
    {
        return product != nullptr ? product->saveProgramIntoFolder (program, folder, name, entityType, processor)
                                  : FakeAdapter::saveProgramIntoFolder (program, folder, name, entityType, processor);
    }
    juce::Result checkProgramNameAvailable (std::string folder, std::string name, std::string entityType) override
    {
        return product != nullptr ? product->checkProgramNameAvailable (folder, name, entityType)
                                  : FakeAdapter::checkProgramNameAvailable (folder, name, entityType);
    }
    juce::StringArray getFolderNames (std::string entityType) override
    {
        return product != nullptr ? product->getFolderNames (entityType) : FakeAdapter::getFolderNames (entityType);
    }
    juce::Result auditionProgram (const ProgramInterface& program, PluginProcessorInterface& processor) override
    {
        return product != nullptr ? product->auditionProgram (program, processor)
                                  : FakeAdapter::auditionProgram (program, processor);
    }

    std::vector<std::pair<std::string, std::string>> entityTypes = TraceExchange::entityTypeNames();
    TavrelPluginInterface* product = nullptr;
    // When set, every item's description.
    std::optional<std::string> description;
};

// The editor's pack browser operations, recorded as texts ("hide", "pack:<name>", "all:<text or ->",
// "kind:<n>").
class RecordingPresetBrowser : public PresetListBrowserInterface
{
public:
    void hidePackBrowser() override { calls.push_back ("hide"); }
    void showPackInBrowser (const std::string& packName) override { calls.push_back ("pack:" + packName); }
    void showAllPacksInBrowser (std::optional<std::string> text) override
    {
        calls.push_back ("all:" + text.value_or ("-"));
    }
    void prepareForItemKind (int kind) override { calls.push_back ("kind:" + std::to_string (kind)); }

    std::vector<std::string> calls;
};

// A plug-in editor that hosts the online flows' windows, as the product's editor does.
class DiscoverTestEditor : public juce::AudioProcessorEditor, public OnlineFlowHost
{
public:
    explicit DiscoverTestEditor (juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor (processor), OnlineFlowHost (Kind::editor)
    {
        setSize (TavrelMainComponent::unscaledWidth, TavrelMainComponent::unscaledHeight);
    }
};

// An installed pack with a name and an amplifier flag.
class FakePack : public ArtistPackInterface
{
public:
    FakePack (std::string packName, bool amp) : name (std::move (packName)), ampExpansion (amp) {}

    std::string getName() const override { return name; }
    CachedResampledImage* getCoverImage() const override { return nullptr; }
    juce::Image getDefaultImage() const override { return {}; }
    int32_t getLoadState() const override { return loaded; }
    std::string getAuthor() const override { return {}; }
    std::string getCaption() const override { return {}; }
    std::string getDescription() const override { return {}; }
    void waitUntilLoaded() const override {}
    int32_t getNumPresets() const override { return 0; }
    std::vector<std::unique_ptr<PresetInterface>> getPresets() const override { return {}; }
    bool isAmpExpansion() const override { return ampExpansion; }
    std::string getReleaseDate() const override { return {}; }
    double& getProgress() override { return progress; }
    void reload() override {}

    std::string name;
    bool ampExpansion;
    double progress = 0.0;
};

// An exchange item of the given id and type by the given author.
inline TavrelClient::TavrelEntity makeEntity (const std::string& id, const std::string& entityType = "entity_type_1",
                                              const std::string& author = "bob")
{
    TavrelClient::TavrelEntity entity;
    entity.id = id;
    entity.name = "Item " + id;
    entity.entityType = entityType;
    entity.userName = author;
    entity.downloadCount = 1234;
    return entity;
}

// The Discover window most tests use: a manager over the stand-in service (empty listings) with
// both sessions of "alice" valid for an hour, a test editor on the desktop holding the window (its pack browser
// beside it, hidden), the recorded pack browser and the close actions counted. The window is shown
// at the given scale.
class DiscoverRig
{
public:
    static constexpr const char* signedInUser = "alice";
    static constexpr const char* emptyLandingAnswer = R"({"preset_results": [], "discover_items": []})";

    explicit DiscoverRig (double scale = 1.0)
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
        // Listings are empty unless a test serves its own pages.
        server.reply ("/v1/presets",
                      StandInReply (200, R"({"items": [], "current_page": 1, "page_size": 36, "total_pages": 0})"));
        account.setSession ("alice@example.com", "account-token");
        for (auto* record : { &TavrelClient::userCredentials, &TavrelClient::serviceCredentials })
            TavrelClient::parseTokenClaims (*record, juce::String (tokenExpiringIn (3600, "u-alice")),
                                            "alice@example.com", signedInUser);

        // The landing page asks as soon as it shows: an answer without content unless a test sets one.
        server.reply ("/v1/presets/multiple_with_discover", StandInReply (200, emptyLandingAnswer));
        CollectionFeaturesContainer::creatorTileMaker = &UserProfileItem::makeLandingTile;
        // As the product's editor does.
        ItemListViewerWithNav::profileHeaderMaker = &UserProfileComponent::makeListingHeader;

        editor = std::make_unique<DiscoverTestEditor> (processor);
        editor->addChildComponent (packBrowser);
        window = std::make_unique<TavrelMainComponent> (nullptr, *manager, browser, &packBrowser, [this] { ++closes; });
        window->scale = scale;
        window->setSizeFromBase();
        editor->setSize (window->getWidth(), window->getHeight());
        editor->addAndMakeVisible (*window);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pump();
    }

    ~DiscoverRig()
    {
        window.reset();
        editor->removeFromDesktop();
        editor.reset();
        manager.reset();
        pump();
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
        cacheParent.deleteRecursively();
    }

    DiscoverRig (const DiscoverRig&) = delete;
    DiscoverRig& operator= (const DiscoverRig&) = delete;

    static void pump (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // Runs the message loop until the condition holds, for at most `milliseconds`.
    static bool waitUntil (const std::function<bool()>& condition, int milliseconds = 30000)
    {
        return runMessageLoopUntil (condition, std::chrono::milliseconds (milliseconds));
    }

    // Listing requests, landing reloads and Bookmarked reloads that passed the sign-in so far.
    int listRequests() const { return window->itemList.listingRequests; }
    CollectionFeaturesContainer& landingRows() const { return *window->landingPage.landingView.rowsContainer; }

    // Puts the text in the search field and runs the search step, as each keystroke does.
    void type (const juce::String& text) const
    {
        window->searchBar->setText (text, false);
        window->searchBar->onSearch();
    }

    StandInServer server;
    FakeAccountSession account;
    // Inside a folder no other test program shares; the cache folder itself is the product's to make.
    juce::File cacheParent { juce::String (makeUniqueTempFolder ("corvane-discover").string()) };
    juce::File cacheFolder = cacheParent.getChildFile ("cache");
    DiscoverAdapter* adapter =
        new DiscoverAdapter (makeTestConfig (server.baseUrl(), cacheFolder.getFullPathName()), account);
    std::unique_ptr<TavrelManager> manager =
        std::make_unique<TavrelManager> (std::unique_ptr<TavrelPluginInterface> (adapter));
    SilentProcessor processor;
    RecordingPresetBrowser browser;
    juce::Component packBrowser;
    std::unique_ptr<DiscoverTestEditor> editor;
    std::unique_ptr<TavrelMainComponent> window;
    int closes = 0;
};
} // namespace corvane::test
