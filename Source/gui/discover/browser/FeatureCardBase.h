#pragma once

#include "gui/discover/DiscoverButtons.h"
#include "gui/discover/browser/ItemActions.h"
#include "gui/discover/browser/UserImageHelper.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TavrelMainComponent;
class TavrelManager;

// The base of the Discover landing page's cards and of their details popups: one landing-page item,
// its Download, Audition and Bookmark buttons and the actions behind them (on the item's preset).
// Layout and painting belong to the subclasses. Listens to the Discover window's broadcasts to light
// its Audition button for the auditioned item. Message thread only.
class FeatureCardBase : public UserImageHelperButton, public ItemActionCard
{
public:
    FeatureCardBase (TavrelMainComponent& window, TavrelManager& managerToUse, TavrelClient::DiscoverItemEntity item);
    ~FeatureCardBase() override;

    // "loadedTraceWithId:" and an id: the Audition button is on exactly when the id is the preset's.
    // Other messages go to the picture helper.
    void actionListenerCallback (const juce::String& message) override;
    // Runs after every finished download; the details popups close themselves here.
    virtual void onItemDownloaded() {}

    void initiateSave (TavrelPluginInterface::PluginProcessorInterface* processor);
    void showSaveModal();
    void performDownload (const std::string& folderName, const std::string& programName);
    void performRedirectToUserBanks();
    void performBookmarkOrUnbookmark();
    void performAudition();

    juce::Component& getCardComponent() override { return *this; }
    TavrelClient::TavrelEntity* getActionItem() override { return item.preset ? &*item.preset : nullptr; }
    TavrelManager& getActionManager() override { return manager; }
    TavrelMainComponent& getActionWindow() override { return mainComponent; }
    std::unique_ptr<juce::AlertWindow>& getSaveDialog() override { return saveDialog; }
    TavrelPluginInterface::PluginProcessorInterface*& getSaveProcessor() override { return saveProcessor; }
    // The preset and its Download button here and on the linked card, then onItemDownloaded.
    void itemDownloadFinished() override;
    // The preset and its Bookmark button here and along the linked cards.
    void itemBookmarkChanged (bool bookmarked) override;

    static constexpr const char* auditionTooltip =
        "Click the Headphone Icon to audition this Trace. You can now stream audio or play your guitar through "
        "the plugin to hear the selected Trace in action.";

    TavrelMainComponent& mainComponent;
    TavrelClient::DiscoverItemEntity item;
    std::unique_ptr<juce::AlertWindow> saveDialog;
    std::unique_ptr<juce::Component> extraComponent;
    std::shared_ptr<ExchangeWidget> downloadButton;
    std::shared_ptr<ExchangeWidget> auditionButton;
    std::shared_ptr<ExchangeWidget> bookmarkButton;
    std::shared_ptr<ExchangeWidget> extraButton;
    std::unique_ptr<juce::Drawable> popupComponent;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    std::string subclassText;
    TavrelPluginInterface::PluginProcessorInterface* saveProcessor = nullptr;
    // In a details popup, the card that opened it; downloads and bookmarks made in the popup follow
    // there. A weak link: a card deleted meanwhile is skipped.
    juce::Component::SafePointer<FeatureCardBase> linkedCard;

    JUCE_DECLARE_NON_COPYABLE (FeatureCardBase)
};
