#include "gui/discover/browser/ItemListViewerWithNav.h"

#include "gui/discover/browser/ArtistExpansionsViewV2.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "online/service/flows/TavrelManager.h"

SinglePageItemViewer::SinglePageItemViewer (TavrelMainComponent& window, TavrelManager& managerToUse,
                                            PresetListBrowserInterface* browser,
                                            ArtistExpansionsViewV2* popularPacksView)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser), owner (popularPacksView),
      packsMode (browser != nullptr && popularPacksView != nullptr)
{
    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, {}));
}

void SinglePageItemViewer::reloadPacks()
{
    if (! packsMode)
        return;
    ++packReloads;
    cards.clear();
    const auto artistPacks = mainComponent.artistExpansionPacks;
    const auto ampPacks = mainComponent.ampExpansionPacks;
    listedPacks.clear();
    if (owner->packKind == 1)
        listedPacks = ampPacks;
    else
    {
        listedPacks = artistPacks;
        if (owner->packKind == 2)
            listedPacks.insert (listedPacks.end(), ampPacks.begin(), ampPacks.end());
    }
    repaint();
}

ItemListViewerWithNav::ItemListViewerWithNav (TavrelMainComponent& window, TavrelManager& managerToUse,
                                              PresetListBrowserInterface* browser)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser)
{
}

void ItemListViewerWithNav::requestItemsUpdate (int page)
{
    if (page >= 1 && static_cast<size_t> (page) <= pages.size())
    {
        pages[static_cast<size_t> (page - 1)]->pageState = 1;
        pages[static_cast<size_t> (page - 1)]->repaint();
    }
    manager.ensureUserIsLogged (
        *this,
        [safe = juce::Component::SafePointer<ItemListViewerWithNav> (this), page]
        {
            if (safe == nullptr)
                return;
            ++safe->listingRequests;
            safe->lastRequestedPage = page;
        },
        false);
}
