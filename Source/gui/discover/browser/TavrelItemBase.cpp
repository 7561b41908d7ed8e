/*
 * Turns one exchange item record into labels, a picture request and action buttons, and keeps them
 * in step with what happens to the item. Audition, save, download and bookmark are passed to
 * ItemActions together with the item itself, and itemDownloadFinished and itemBookmarkChanged then
 * bring the record, the buttons and linked items up to date. Deletion is run from here: a
 * confirmation, a login check, a request on a worker, and a completion on the message thread. The
 * item is registered for the window's broadcasts from the end of construction until destruction,
 * so the window must outlive it.
 */
#include "gui/discover/browser/TavrelItemBase.h"

#include "common/images/CustomImageCache.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/TavrelRequests.h"

#include <cmath>
#include <set>

namespace
{
constexpr const char* auditionTooltip =
    "Click the Headphone Icon to audition this Trace. You can now stream audio or play your guitar through the "
    "plugin to hear the selected Trace in action.";

CachedResampledImage& strip (const char* name)
{
    // The name must be one the cache can supply, since the result is dereferenced at once.
    return *CustomImageCache::getImage (name);
}

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;
} // namespace

TavrelItemBase::TavrelItemBase (TavrelClient::TavrelEntity item, TavrelManager& managerToUse,
                                TavrelMainComponent& window, bool showCardDetails)
    : UserImageHelperButton (managerToUse, fromUtf8 (item.name)), entity (std::move (item)), mainComponent (window),
      bookmarkButton (strip ("QX_Bookmark_Icon_Filmstrip.png"), false, "Bookmark"),
      downloadButton (strip ("QX_Download_Icon_Filmstrip.png"), false, "Download"),
      deleteButton (strip ("Trash_Icon.png"), false, "Delete"),
      auditionButton (strip ("QX_Audition_Icon_Filmstrip.png"), false, "Audition")
{
    // Bases are built before members, so the button base has already read `item.name` when
    // `entity` takes the record over. From here on `item` is moved from and `entity` is the one to
    // read.
    requestUserImage (entity.image, entity.imageUrl);
    auto* adapter = managerToUse.productAdapter.get();

    authorLabel.setText (fromUtf8 (entity.userName), juce::dontSendNotification);
    authorLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb0b0b0));
    authorLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setText (fromUtf8 (entity.name), juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    // A scale of 1 stops the label squeezing a long name; it is cut short instead, and the tooltip
    // carries the full text.
    nameLabel.setMinimumHorizontalScale (1.0f);
    nameLabel.setTooltip (fromUtf8 (entity.name));
    downloadsLabel.setText (fromUtf8 (formatCount (entity.downloadCount)), juce::dontSendNotification);
    downloadsLabel.setJustificationType (juce::Justification::centred);
    tracesLabel.setText (juce::String (static_cast<int> (entity.childrenPresets.size())), juce::dontSendNotification);
    tracesLabel.setJustificationType (juce::Justification::left);

    // A click must not flip these buttons by itself. Their state mirrors the record or the
    // auditioned trace and changes when an action or a broadcast reports back, so a cancelled or
    // failed action leaves the button as it was.
    for (auto* button : { &bookmarkButton, &downloadButton, &deleteButton, &auditionButton })
        button->setClickingTogglesState (false);
    downloadButton.greenWhenOn = true;
    bookmarkButton.setToggleState (entity.bookmarked, juce::dontSendNotification);
    downloadButton.setToggleState (entity.downloaded, juce::dontSendNotification);
    auditionButton.setEnabled (true);
    auditionButton.setTooltip (auditionTooltip);

    const bool isPack = entity.entityType == packEntityType;
    if (showCardDetails)
    {
        addAndMakeVisible (authorLabel);
        addAndMakeVisible (nameLabel);
    }
    addAndMakeVisible (downloadsLabel);
    addAndMakeVisible (bookmarkButton);
    addAndMakeVisible (downloadButton);
    // Without an adapter nothing can say whether the type can be auditioned, so the button stays
    // hidden. deleteButton is not added here at all; that is left to the holder.
    if (! isPack && adapter != nullptr && adapter->canAudition (entity.entityType))
        addAndMakeVisible (auditionButton);
    if (isPack && showCardDetails)
    {
        addAndMakeVisible (tracesLabel);
        // folderButton exists just for packs with card details and is null otherwise, so layout
        // code has to test it before use.
        folderButton = std::make_unique<ExchangeWidget> (strip ("QX_Folder_Icon_Filmstrip.png"), false, "Folder");
        folderButton->setClickingTogglesState (false);
        addAndMakeVisible (*folderButton);
    }
    if (adapter != nullptr)
        typeIcon = adapter->getEntityImage (entity);

    // Capturing `this` is enough because the buttons are members and go away with the item.
    auditionButton.onClick = [this] { performAudition(); };
    // A save started from the card names no processor to receive the saved program.
    downloadButton.onClick = [this] { initiateSave (nullptr); };
    bookmarkButton.onClick = [this] { performBookmarkOrUnbookmark(); };
    deleteButton.onClick = [this] { initiateDelete(); };

    mainComponent.addActionListener (this);
}

TavrelItemBase::~TavrelItemBase()
{
    // Pairs with the registration that ends the constructor; without it the window would keep a
    // pointer to a destroyed listener.
    mainComponent.removeActionListener (this);
}

void TavrelItemBase::actionListenerCallback (const juce::String& message)
{
    if (message.startsWith (traceLoadedPrefix))
    {
        // The whole remainder is compared, so "loadedTraceWithId:42" lights item 42 but not item
        // 4, and the same broadcast switches off the item that was lit before.
        const bool auditioned = message.substring (juce::String (traceLoadedPrefix).length()) == fromUtf8 (entity.id);
        auditionButton.setToggleState (auditioned, juce::dontSendNotification);
        return;
    }
    UserImageHelperButton::actionListenerCallback (message);
}

void TavrelItemBase::performAudition()
{
    ItemActions::performAudition (*this);
}

void TavrelItemBase::initiateSave (TavrelPluginInterface::PluginProcessorInterface* processor)
{
    ItemActions::initiateSave (*this, processor);
}

void TavrelItemBase::showSaveModal()
{
    ItemActions::showSaveModal (*this);
}

void TavrelItemBase::performDownload (std::string folder, std::string name)
{
    ItemActions::performDownload (*this, folder, name);
}

void TavrelItemBase::performRedirectToUserBanks (int result)
{
    // Any other answer, or a window with no callback set, leaves everything as it is.
    if (result == 1 && mainComponent.onRedirectToUserBanks)
        mainComponent.onRedirectToUserBanks();
}

void TavrelItemBase::performBookmarkOrUnbookmark()
{
    ItemActions::performBookmarkOrUnbookmark (*this);
}

void TavrelItemBase::itemDownloadFinished()
{
    // The linked item is a safe pointer that reads null once that component is deleted, hence the
    // check. One link is followed here, unlike the whole chain for bookmarks.
    for (auto* item : { this, linkedItem.getComponent() })
    {
        if (item == nullptr)
            continue;
        // The count goes up before the text is made, so an item at 999 shows "1.0k" straight away.
        ++item->entity.downloadCount;
        item->downloadsLabel.setText (fromUtf8 (formatCount (item->entity.downloadCount)), juce::dontSendNotification);
        item->entity.downloaded = true;
        item->downloadButton.setToggleState (true, juce::dontSendNotification);
    }
    // Comes last because a holder may close itself in this call; members should not be touched
    // after it. The linked item does not get the call.
    itemActionCompleted();
}

void TavrelItemBase::itemBookmarkChanged (bool bookmarked)
{
    // A chain of links is walked once even if it loops.
    std::set<TavrelItemBase*> visited;
    // insert() reports false for an item already seen, which ends the walk: with A linked to B and
    // B back to A, both are set once and the third step stops.
    for (auto* item = this; item != nullptr && visited.insert (item).second; item = item->linkedItem.getComponent())
    {
        item->entity.bookmarked = bookmarked;
        item->bookmarkButton.setToggleState (bookmarked, juce::dontSendNotification);
    }
}

void TavrelItemBase::initiateDelete()
{
    auto* alert =
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Warning",
                                         "Are you sure you want to delete item from " + juce::String (sourceName) + "?",
                                         &OnlineFlowHost::findEditor (*this), &PopupAlertsLookAndFeel::getInstance());
    // Return confirms with 1. Escape gives 0, which the callback ignores.
    alert->addButton ("Yes", 1, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("No", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    AlertManager::showAlert (alert,
                             juce::ModalCallbackFunction::create (
                                 [safe = juce::Component::SafePointer<TavrelItemBase> (this)] (int result)
                                 {
                                     // The alert is answered later, when the item may be gone, so
                                     // the pointer is tested here. It is tested again after the
                                     // login check, which can itself take a while.
                                     if (result == 1 && safe != nullptr)
                                         safe->manager.ensureUserIsLogged (
                                             *safe,
                                             [safe]
                                             {
                                                 if (safe != nullptr)
                                                     safe->runDelete();
                                             },
                                             true);
                                 }),
                             false, nullptr, 8);
}

void TavrelItemBase::runDelete()
{
    // The worker copies the id and the request context; the completion reaches the item, the editor
    // captured now and the manager only through weak references.
    const juce::Component::SafePointer<TavrelItemBase> safe (this);
    const juce::Component::SafePointer<juce::Component> editor (&OnlineFlowHost::findEditor (*this));
    const juce::WeakReference<TavrelManager> weakManager (&manager);
    // The worker touches no component. It carries the weak pointers along, and they are first
    // tested inside callAsync, on the message thread where components are deleted.
    MyThreadWithProgressWindowSelfDestruct::launch (
        "Loading",
        [safe, editor, weakManager, id = fromUtf8 (entity.id), context = manager.serviceContext]
        {
            juce::String error;
            TavrelClient::deleteItem (error, context, id);
            juce::MessageManager::callAsync (
                [safe, editor, weakManager, error]
                {
                    if (error.isNotEmpty())
                    {
                        // If the item has gone the message is anchored to the editor, and if both
                        // have gone the error is dropped. The return below keeps a failed delete
                        // from completing the item or reloading the lists.
                        if (auto* anchor = safe != nullptr ? static_cast<juce::Component*> (safe.getComponent())
                                                           : editor.getComponent())
                            ItemActions::showMessage (*anchor, "Item Delete Failed", error);
                        return;
                    }
                    // The item may close itself in this call, so the manager is reached through
                    // its own weak reference and not through the item. The lists are told to
                    // reload even when the item has already gone.
                    if (safe != nullptr)
                        safe->itemActionCompleted();
                    if (auto* live = weakManager.get())
                        live->sendActionMessage (TavrelMainComponent::listNeedsUpdateMessage);
                });
        },
        &mainComponent);
}

std::string TavrelItemBase::formatCount (int count)
{
    const auto tenths = [] (int value, int unit, const char* suffix)
    {
        // Integer division by a tenth of the unit keeps one decimal and cuts off the rest: 1234 /
        // 100 = 12 gives "1.2k". 9999 gives 99 and so "9.9k", never "10.0k".
        const int scaled = value / (unit / 10);
        return std::to_string (scaled / 10) + "." + std::to_string (scaled % 10) + suffix;
    };
    // The limits are tested in rising order, so each branch can rely on the ones above it. 10000
    // is the first count without a decimal, "10k", and 999999 still gives "999k".
    if (count < 1000)
        return std::to_string (count);
    if (count < 10000)
        return tenths (count, 1000, "k");
    if (count < 1000000)
        return std::to_string (count / 1000) + "k";
    // Here the divisor is 100000: 1250000 gives 12 and so "1.2M".
    if (count < 10000000)
        return tenths (count, 1000000, "M");
    return std::to_string (count / 1000000) + "M";
}
