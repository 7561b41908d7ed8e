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

// One exchange item (a trace, or a pack of traces of type "folder_type") with its labels, its
// author's picture and its round action buttons. The base holds the item and the pieces every
// holder shares (cards, details popups, the hidden item the searches save through); it listens to
// the Discover window's broadcasts to light its headphone button for the auditioned trace. Its
// buttons audition, download (through the save dialog), bookmark and delete the item; results that
// arrive after the item has gone leave it alone.
class TavrelItemBase : public UserImageHelperButton, public ItemActionCard
{
public:
    // `showCardDetails` false: the name and author labels and the pack pieces are not shown.
    TavrelItemBase (TavrelClient::TavrelEntity item, TavrelManager& managerToUse, TavrelMainComponent& window,
                    bool showCardDetails);
    ~TavrelItemBase() override;

    // "loadedTraceWithId:" followed by a trace id sets the headphone button exactly when the id is
    // this item's; every other message goes to the picture helper.
    void actionListenerCallback (const juce::String& message) override;
    // Called after the item was deleted and after every download result; holders that close
    // themselves override it.
    virtual void itemActionCompleted() {}

    void performAudition();
    // The save dialog "Download Trace"; the first saved program goes to `processor` (may be null).
    void initiateSave (TavrelPluginInterface::PluginProcessorInterface* processor);
    void showSaveModal();
    void performDownload (std::string folder, std::string name);
    // The answer to "Open in My Library?": 1 opens the user's library through the Discover window.
    void performRedirectToUserBanks (int result);
    // Asks first; the item is then removed from the service and the Discover lists reload.
    void initiateDelete();
    void performBookmarkOrUnbookmark();

    juce::Component& getCardComponent() override { return *this; }
    TavrelClient::TavrelEntity* getActionItem() override { return &entity; }
    TavrelManager& getActionManager() override { return manager; }
    TavrelMainComponent& getActionWindow() override { return mainComponent; }
    std::unique_ptr<juce::AlertWindow>& getSaveDialog() override { return saveWindow; }
    TavrelPluginInterface::PluginProcessorInterface*& getSaveProcessor() override { return targetProcessor; }
    // One more download and the download button on, here and on the linked item; then
    // itemActionCompleted.
    void itemDownloadFinished() override;
    // The new state here and along the linked items.
    void itemBookmarkChanged (bool bookmarked) override;

    // 999, 1.0k ... 9.9k, 10k ... 999k, 1.0M ... 9.9M, 10M ...: rounded down; below 1000 (negative
    // counts too) the plain number.
    static std::string formatCount (int count);

    static constexpr const char* traceLoadedPrefix = "loadedTraceWithId:";
    static constexpr const char* packEntityType = "folder_type";
    static constexpr const char* sourceName = "Discover";

    std::unique_ptr<juce::AlertWindow> saveWindow;
    TavrelClient::TavrelEntity entity;
    TavrelMainComponent& mainComponent;
    juce::Label authorLabel { "Author" };
    juce::Label nameLabel { "Name" };
    juce::Label downloadsLabel { "Downloads" };
    juce::Label tracesLabel { "Traces" };
    ExchangeWidget bookmarkButton;
    ExchangeWidget downloadButton;
    ExchangeWidget deleteButton;
    ExchangeWidget auditionButton;
    std::unique_ptr<ExchangeWidget> folderButton;
    juce::Image typeIcon;
    juce::Component::SafePointer<TavrelItemBase> linkedItem;
    TavrelPluginInterface::PluginProcessorInterface* targetProcessor = nullptr;

private:
    void runDelete();

    JUCE_DECLARE_NON_COPYABLE (TavrelItemBase)
};
