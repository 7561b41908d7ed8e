/*
 * Fills a page with a grid of cards, either items handed to fillWithItems() or the window's
 * expansion packs; packsMode, fixed at construction, decides which. For packs, rebuildPackCards()
 * makes the cards and records where the grid is separated, the surrounding view derives the page
 * height from that, and resized() places the cards. Showing the page or an announcement of updated
 * packs starts this sequence again through reloadPacks(). The surrounding view puts the page in a
 * scrolling viewport.
 */
#include "gui/discover/browser/SinglePageItemViewer.h"

#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/PagedListArithmetic.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"

#include <algorithm>
#include <cmath>

namespace Grid = PagedListArithmetic;

namespace
{
// Design units of a card at the page's scale, each edge rounded outward.
juce::Rectangle<int> cardBounds (Grid::GridPoint corner, double scale)
{
    return juce::Rectangle<double> (corner.x * scale, corner.y * scale, Grid::cardWidth * scale,
                                    Grid::cardHeight * scale)
        .getSmallestIntegerContainer();
}
} // namespace

SinglePageItemViewer::SinglePageItemViewer (TavrelMainComponent& window, TavrelManager& managerToUse,
                                            PresetListBrowserInterface* browser,
                                            ArtistExpansionsViewV2* popularPacksView)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser), owner (popularPacksView),
      packsMode (browser != nullptr && popularPacksView != nullptr)
{
    shadow.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, {}));
    checkPopularPacks();
    if (packsMode)
        rebuildPackCards();
    // Only the popular packs page follows the announcements; list pages would ignore them.
    if (packsMode && manager.autoLoginManager != nullptr)
        manager.autoLoginManager->addActionListener (this);
}

SinglePageItemViewer::~SinglePageItemViewer()
{
    if (packsMode && manager.autoLoginManager != nullptr)
        manager.autoLoginManager->removeActionListener (this);
    clearCards();
}

void SinglePageItemViewer::checkPopularPacks()
{
    auto session = manager.autoLoginManager;
    if (session == nullptr)
        return;
    // Marks the popular packs in use (a later sign-in asks for them again); fresh stored packs are
    // announced at once, stale ones fetched unless a fetch is under way, which announces them when done.
    PopularPacksManager& popularPacks = *session;
    // Read once, before the request, so that one answer decides both whether to fetch and whether
    // to announce.
    const bool fresh = popularPacks.storedPacksAreFresh();
    popularPacks.requestPopularPacksCheck (! fresh);
    if (fresh)
        session->sendActionMessage (POPULAR_PACKS_UPDATED);
}

void SinglePageItemViewer::clearCards()
{
    // Cards from fillWithItems() hold a plain pointer to the shadow member, so it is detached
    // before they are destroyed.
    for (auto& card : cards)
        card->setComponentEffect (nullptr);
    cards.clear();
}

void SinglePageItemViewer::fillWithItems (const juce::Array<TavrelClient::TavrelEntity>& items)
{
    pageState = 2;
    clearCards();
    // Items beyond itemsPerPage are ignored; an empty array leaves an empty page.
    const int count = std::min (items.size(), Grid::itemsPerPage);
    for (int i = 0; i < count; ++i)
    {
        auto card = std::make_unique<TavrelItem> (items.getReference (i), manager, mainComponent);
        card->setComponentEffect (&shadow);
        addAndMakeVisible (*card);
        cards.push_back (std::move (card));
    }
    resized();
    repaint();
}

void SinglePageItemViewer::reloadPacks()
{
    if (! packsMode)
        return;
    // The cards come first, since the owner's resized() computes the page height from their number
    // and from separatorColumn.
    rebuildPackCards();
    // The view sizes the page for its rows.
    owner->resized();
    // The owner's setSize() does not trigger this when the page keeps its size, and the new cards
    // would then have no bounds.
    resized();
    repaint();
}

void SinglePageItemViewer::rebuildPackCards()
{
    clearCards();
    const auto artistPacks = mainComponent.artistExpansionPacks;
    const auto ampPacks = mainComponent.ampExpansionPacks;
    listedPacks.clear();
    if (owner->packKind == ArtistExpansionsViewV2::ampExpansions)
        listedPacks = ampPacks;
    else
    {
        listedPacks = artistPacks;
        // Amp packs follow the artist packs as one block, so a single separator can divide the two
        // kinds.
        if (owner->packKind == ArtistExpansionsViewV2::allExpansions)
            listedPacks.insert (listedPacks.end(), ampPacks.begin(), ampPacks.end());
    }

    auto* syncConfig = syncConfigOf (manager);
    for (auto* pack : listedPacks)
    {
        // A null entry stays in listedPacks but gets no card, so an index into one list need not
        // fit the other.
        if (pack == nullptr)
            continue;
        auto card = std::make_unique<ArtistPackItemV2> (mainComponent, manager, *presetBrowser, *pack, syncConfig);
        addAndMakeVisible (*card);
        cards.push_back (std::move (card));
    }
    const auto grid = packLayout();
    // Kept for the owner, whose rowCount() reads separatorColumn. Without a separator the position
    // falls back to 0, 0.
    separatorColumn = grid.separatorColumn;
    separatorPosition = grid.separatorPosition ? juce::Point<int> (grid.separatorPosition->x, grid.separatorPosition->y)
                                               : juce::Point<int>();
}

PagedListArithmetic::PackGrid SinglePageItemViewer::packLayout() const
{
    // Built from the cards and not from listedPacks, so cell i of the grid belongs to card i even
    // when null packs were skipped.
    std::vector<bool> ampFlags;
    for (const auto& card : cards)
    {
        const auto* pack = dynamic_cast<const ArtistPackItemV2*> (card.get());
        ampFlags.push_back (pack != nullptr && pack->isAmpPack);
    }
    return Grid::packGrid (firstColumn, ampFlags, owner->packKind == ArtistExpansionsViewV2::allExpansions);
}

void SinglePageItemViewer::visibilityChanged()
{
    // isShowing() also requires the parents to be visible, so a page inside a hidden window is not
    // rebuilt.
    if (packsMode && isShowing())
        reloadPacks();
}

void SinglePageItemViewer::actionListenerCallback (const juce::String& message)
{
    // A hidden page reloads when it is shown; until then its cards are not rebuilt for nobody.
    if (packsMode && message == juce::String (POPULAR_PACKS_UPDATED) && isShowing())
        reloadPacks();
}

void SinglePageItemViewer::resized()
{
    const double a = getWidth() / static_cast<double> (Grid::pageDesignWidth);
    // The radius follows the scale but stays at least 1, as DropShadow expects a positive radius:
    // scale 1.5 gives 6, while 0.2 gives 0.8, cut to 0 and raised to 1.
    shadow.setShadowProperties (
        juce::DropShadow (juce::Colour (0x90000000), std::max (1, static_cast<int> (4 * a)), {}));

    const auto cells = packsMode ? packLayout().cells : Grid::listGrid (firstColumn, static_cast<int> (cards.size()));
    for (size_t i = 0; i < cards.size() && i < cells.size(); ++i)
        cards[i]->setBounds (cardBounds (cells[i], a));
}

ArtistExpansionsViewV2::ArtistExpansionsViewV2 (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                PresetListBrowserInterface& browser)
    : buttonLookAndFeel (getTavrelDiscoverBrowserButtonLookAndFeel()),
      itemViewer (window, managerToUse, &browser, this), viewport (std::make_unique<juce::Viewport>())
{
    showAllButton.setLookAndFeel (buttonLookAndFeel.get());
    showAllButton.onClick = [&window, &browser]
    {
        if (window.onClose)
            window.onClose();
        // std::nullopt means that no search text is carried over.
        browser.showAllPacksInBrowser (std::nullopt);
    };
    addAndMakeVisible (showAllButton);

    // False leaves ownership here: itemViewer is a member, and the viewport must not delete it.
    viewport->setViewedComponent (&itemViewer, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (*viewport);
}

ArtistExpansionsViewV2::~ArtistExpansionsViewV2()
{
    // The button must let go of the look-and-feel before that object is destroyed.
    showAllButton.setLookAndFeel (nullptr);
}

void ArtistExpansionsViewV2::visibilityChanged()
{
    viewport->setVisible (isVisible());
    // Rebuilding on a change of visibility is what makes a newly set packKind take effect.
    itemViewer.reloadPacks();
    resized();
}

int ArtistExpansionsViewV2::rowCount() const
{
    // Valid for the latest rebuildPackCards(), which sets both the cards and separatorColumn.
    return PagedListArithmetic::packPageRows (static_cast<int> (itemViewer.cards.size()), itemViewer.firstColumn,
                                              itemViewer.separatorColumn);
}

void ArtistExpansionsViewV2::resized()
{
    const double s = getWidth() / static_cast<double> (TavrelMainComponent::unscaledWidth);
    // Before the first layout the width is 0, and the height is divided by s further down.
    if (s <= 0.0)
        return;
    const auto floorOf = [] (double v) { return static_cast<int> (std::floor (v)); };
    const auto ceilOf = [] (double v) { return static_cast<int> (std::ceil (v)); };

    showAllButton.setBounds (
        juce::Rectangle<int>::leftTopRightBottom (floorOf (939 * s), 0, ceilOf (1059 * s), ceilOf (19 * s)));
    // Five rows at scale 1.5 give a height of 76 * 5 * 1.5 = 570 pixels; what exceeds the viewport
    // is scrolled.
    itemViewer.setSize (static_cast<int> (1061 * s), static_cast<int> (76 * rowCount() * s));
    viewport->setScrollBarThickness (static_cast<int> (10 * s * 0.778));
    // Whole design units: 600 pixels at scale 1.5 are 400 units, so the viewport ends at 397 * 1.5
    // = 595.5, rounded up to 596.
    const int heightUnits = static_cast<int> (getHeight() / s);
    viewport->setBounds (juce::Rectangle<int>::leftTopRightBottom (floorOf (12 * s), floorOf (22 * s),
                                                                   ceilOf (1092 * s), ceilOf ((heightUnits - 3) * s)));
}
