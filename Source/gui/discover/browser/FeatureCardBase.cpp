/*
 * Wires a landing-page item's buttons to the shared ItemActions functions and takes the results
 * back. A click hands the card to ItemActions as an ItemActionCard; when the work ends,
 * itemDownloadFinished or itemBookmarkChanged updates the flags and button lights, here and on
 * linked cards. The constructor registers the card for the window's broadcasts and the destructor
 * takes it off again, so the window must outlive the card.
 */
#include "gui/discover/browser/FeatureCardBase.h"

#include "common/images/CustomImageCache.h"
#include "gui/discover/browser/TavrelItemBase.h"
#include "gui/discover/browser/TavrelMainComponent.h"

#include <set>

namespace
{
juce::String presetName (const TavrelClient::DiscoverItemEntity& item)
{
    if (! item.preset)
        return {};
    return juce::String::fromUTF8 (item.preset->name.data(), static_cast<int> (item.preset->name.size()));
}

// The strip must name an image that the cache can supply, because the result is dereferenced at
// once.
std::shared_ptr<ExchangeWidget> makeWidget (const char* strip, const char* name, bool greenWhenOn)
{
    auto widget = std::make_shared<ExchangeWidget> (*CustomImageCache::getImage (strip), false, name);
    widget->greenWhenOn = greenWhenOn;
    return widget;
}
} // namespace

// The base class is built before the members, so presetName still reads the full itemToShow before
// it is moved into item. From then on only item may be used.
FeatureCardBase::FeatureCardBase (TavrelMainComponent& window, TavrelManager& managerToUse,
                                  TavrelClient::DiscoverItemEntity itemToShow)
    : UserImageHelperButton (managerToUse, presetName (itemToShow)), mainComponent (window),
      item (std::move (itemToShow)), downloadButton (makeWidget ("QX_Download_Icon_Filmstrip.png", "Download", true)),
      auditionButton (makeWidget ("QX_Audition_Icon_Filmstrip.png", "Audition", false)),
      bookmarkButton (makeWidget ("QX_Bookmark_Icon_Filmstrip.png", "Bookmark", false))
{
    addAndMakeVisible (*downloadButton);
    // addChildComponent leaves the button hidden until something makes it visible, unlike the
    // Download button above.
    addChildComponent (*bookmarkButton);

    // A click must not flip the light by itself: it comes on when the window reports the loaded
    // trace.
    auditionButton->setClickingTogglesState (false);
    auditionButton->onClick = [this] { performAudition(); };
    auditionButton->setTooltip (auditionTooltip);
    addChildComponent (*auditionButton);

    // The click actions work on the preset, so these two buttons get theirs only when there is
    // one. dontSendNotification sets the starting light without running the click handler.
    if (item.preset)
    {
        bookmarkButton->setClickingTogglesState (false);
        bookmarkButton->setToggleState (item.preset->bookmarked, juce::dontSendNotification);
        bookmarkButton->onClick = [this] { performBookmarkOrUnbookmark(); };
        downloadButton->setClickingTogglesState (false);
        downloadButton->setToggleState (item.preset->downloaded, juce::dontSendNotification);
        downloadButton->onClick = [this] { initiateSave (nullptr); };
    }

    mainComponent.addActionListener (this);
}

FeatureCardBase::~FeatureCardBase()
{
    mainComponent.removeActionListener (this);
}

void FeatureCardBase::actionListenerCallback (const juce::String& message)
{
    const juce::String prefix (TavrelItemBase::traceLoadedPrefix);
    if (! message.startsWith (prefix))
        return UserImageHelperButton::actionListenerCallback (message);
    if (auditionButton == nullptr || ! item.preset)
        return;
    const auto& id = item.preset->id;
    // For a preset with id 42, "loadedTraceWithId:42" turns the light on and "loadedTraceWithId:7"
    // turns it off.
    const bool auditioned = message.substring (prefix.length()) == juce::String::fromUTF8 (id.data(), (int) id.size());
    auditionButton->setToggleState (auditioned, juce::dontSendNotification);
}

void FeatureCardBase::initiateSave (TavrelPluginInterface::PluginProcessorInterface* processor)
{
    // The namespace must be written out, here and in the methods below: a bare name would find the
    // member itself.
    ItemActions::initiateSave (*this, processor);
}

void FeatureCardBase::showSaveModal()
{
    ItemActions::showSaveModal (*this);
}

void FeatureCardBase::performDownload (const std::string& folderName, const std::string& programName)
{
    ItemActions::performDownload (*this, folderName, programName);
}

void FeatureCardBase::performRedirectToUserBanks()
{
    ItemActions::performRedirectToUserBanks (*this, mainComponent);
}

void FeatureCardBase::performBookmarkOrUnbookmark()
{
    ItemActions::performBookmarkOrUnbookmark (*this);
}

void FeatureCardBase::performAudition()
{
    ItemActions::performAudition (*this);
}

void FeatureCardBase::itemDownloadFinished()
{
    // Follows one link only, while itemBookmarkChanged walks the whole chain. A deleted linked
    // card reads as null and is skipped.
    for (auto* card : { static_cast<FeatureCardBase*> (this), linkedCard.getComponent() })
    {
        if (card == nullptr)
            continue;
        if (card->item.preset)
            card->item.preset->downloaded = true;
        if (card->downloadButton != nullptr)
            card->downloadButton->setToggleState (true, juce::dontSendNotification);
    }
    // Comes last because a details popup closes itself here; nothing of this card is used
    // afterwards.
    onItemDownloaded();
}

void FeatureCardBase::itemBookmarkChanged (bool bookmarked)
{
    // The links go one way; a loop of links is still walked once.
    std::set<FeatureCardBase*> visited;
    // With A linked to B and B back to A, the second insert of A yields false, so the walk ends
    // after two cards.
    for (auto* card = this; card != nullptr && visited.insert (card).second; card = card->linkedCard.getComponent())
    {
        if (card->item.preset)
            card->item.preset->bookmarked = bookmarked;
        if (card->bookmarkButton != nullptr)
            card->bookmarkButton->setToggleState (bookmarked, juce::dontSendNotification);
    }
}
