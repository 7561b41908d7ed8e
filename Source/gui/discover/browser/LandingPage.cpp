/*
 * Builds the Discover window's landing page: a strip of new releases over a grid of eight titled
 * rows of cards, inside a viewport that gives way to a message, a link and a retry button when
 * there is nothing to show. requestItemsUpdate signs in, asks for strip and rows in one request on
 * a worker thread and passes the answer to landingAnswered on the message thread. Results are
 * matched to rows by position, so the order of the rows ties request and answer together. After an
 * answer, a strip without cards brings up the offline message. Sizes are design units times the
 * window's scale.
 */
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/DesignUnits.h"

#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/DiscoverBrowserFeatureCard.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
using DesignUnits::scaledOutward;
} // namespace

// Takes ownership of the cards and makes a button only for a callback that is not empty, so the
// other methods test the button pointers before use. The cards given here are a start; setItems
// replaces them later.
SingleCollectionFeature::SingleCollectionFeature (TavrelMainComponent& window, const std::string& title, int rowCount,
                                                  int columnCount,
                                                  std::vector<std::unique_ptr<juce::Component>> initialCards,
                                                  RowKey key, std::function<void()> showAll,
                                                  std::function<void()> openInBrowser, const std::string& emptyText)
    : mainComponent (window), cards (std::move (initialCards)),
      buttonLookAndFeel (getTavrelDiscoverBrowserButtonLookAndFeel()), rows (rowCount), columns (columnCount),
      maxItems (rowCount * columnCount), rowKey (key)
{
    titleLabel.setText (juce::String::fromUTF8 (title.c_str()), juce::dontSendNotification);
    addAndMakeVisible (titleLabel);
    emptyLabel.setText (juce::String::fromUTF8 (emptyText.c_str()), juce::dontSendNotification);
    emptyLabel.setJustificationType (juce::Justification::centred);
    emptyLabel.setEnabled (false);
    emptyLabel.setColour (juce::TextEditor::outlineColourId, juce::Colour (0));
    emptyLabel.setColour (juce::TextEditor::textColourId, juce::Colour (0xffaeaeae));
    addAndMakeVisible (emptyLabel);
    for (auto& card : cards)
        addChildComponent (*card);

    const auto makeButton = [this] (const char* text, std::function<void()> action)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->onClick = std::move (action);
        button->setLookAndFeel (buttonLookAndFeel.get());
        addAndMakeVisible (*button);
        return button;
    };
    if (showAll)
        showAllButton = makeButton ("Show all", std::move (showAll));
    if (openInBrowser)
        openInBrowserButton = makeButton ("Open in browser", std::move (openInBrowser));

    busyIndicator.setPercentageDisplay (false);
    busyIndicator.setAlwaysOnTop (true);
    addChildComponent (busyIndicator);

    baseWidth = static_cast<int> (columns * 342 * 0.778);
    baseHeight = 78;
    setSizeFromBase();
    refresh();
}

SingleCollectionFeature::~SingleCollectionFeature()
{
    // JUCE expects a look-and-feel to have no users left when it is destroyed, so it is taken off
    // before the members go, in whatever order they do.
    for (auto* button : { showAllButton.get(), openInBrowserButton.get() })
        if (button != nullptr)
            button->setLookAndFeel (nullptr);
}

void SingleCollectionFeature::setItems (std::vector<std::unique_ptr<juce::Component>>&& newCards)
{
    // Assigning the vector deletes the old cards, and a deleted JUCE component leaves its parent
    // by itself. The new ones are added hidden; refresh() then shows the first maxItems of them.
    cards = std::move (newCards);
    for (auto& card : cards)
        addChildComponent (*card);
    refresh();
    busyIndicator.setVisible (false);
    emptyLabel.setVisible (cards.empty());
    resized();
    repaint();
}

void SingleCollectionFeature::refresh()
{
    busyIndicator.setVisible (true);
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->setVisible (static_cast<int> (i) < maxItems);
    busyIndicator.setVisible (false);
    emptyLabel.setVisible (cards.empty());
    if (showAllButton != nullptr)
        showAllButton->setVisible (! cards.empty());
}

void SingleCollectionFeature::resized()
{
    const double s = static_cast<float> (mainComponent.scale);
    titleLabel.setBounds (scaledOutward (3, 0, 342, 28, s));
    // Both buttons are placed from the right edge: with one column, "Show all" covers 279 to 339
    // and "Open in browser" 175 to 276, which leaves 3 units between them.
    if (showAllButton != nullptr)
        showAllButton->setBounds (scaledOutward (columns * 342 - 63, 6, 60, 19, s));
    if (openInBrowserButton != nullptr)
        openInBrowserButton->setBounds (scaledOutward (columns * 342 - 167, 6, 101, 19, s));

    int line = 0;
    // Cards fill a line before the next one begins. In a single column the fourth card has its top
    // at 3 * 76 + 28 = 256 and ends at 329; the step of 76 over a height of 73 leaves 3 units
    // between cards.
    for (int i = 0; i < maxItems && i < static_cast<int> (cards.size()); ++i)
    {
        const int column = i % columns;
        cards[static_cast<size_t> (i)]->setBounds (scaledOutward (column * 342, line * 76 + 28, 342, 73, s));
        if (column == columns - 1)
            ++line;
    }

    const int side = static_cast<int> (34 * s);
    // Centred with its previous size, then resized from that corner.
    busyIndicator.setCentrePosition (getLocalBounds().getCentre());
    busyIndicator.setSize (side, side);

    const auto titleFont = CorvaneFonts::interBold (static_cast<float> (27 * s * 0.778));
    if (titleLabel.getFont() != titleFont)
        titleLabel.setFont (titleFont);

    if (cards.empty())
    {
        emptyLabel.setFont (CorvaneFonts::interRegular (static_cast<float> (16 * s * 0.778)));
        emptyLabel.setCentrePosition (getLocalBounds().getCentre());
        emptyLabel.setSize (static_cast<int> (0.9 * getWidth()), getHeight());
    }
}

CollectionFeaturesContainer::CollectionFeaturesContainer (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                          PresetListBrowserInterface& browser)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser)
{
    // The kind is set first because the call that shows the packs takes no argument. These
    // callbacks hold a reference to the window, which must therefore outlive the rows.
    const auto popular = [&window] (int kind)
    {
        return [&window, kind]
        {
            window.artistExpansionsView.packKind = kind;
            window.showPopularPacks();
        };
    };
    const auto browse = [&window] (int sortId) { return [&window, sortId] { window.showBrowseList (sortId, {}); }; };

    struct Row
    {
        const char* title;
        SingleCollectionFeature::RowKey key;
        std::function<void()> showAll;
        const char* emptyText;
    };
    // The order of this table is part of the logic. The first two rows (flag 0) are filled by
    // index from the window's pack lists; the rows with flag 1, except "Top Artists", are queried
    // in table order and get their results by position. Both pack rows have the key { 0, 0 }, so
    // findRow can reach only the first of them.
    const Row table[] = {
        { "Artist Expansions", { 0, 0 }, popular (0), "" },
        { "Amp Expansions", { 0, 0 }, popular (1), "" },
        { "Latest", { 2, 1 }, browse (3), "" },
        { "Top Artists", { 3, 1 }, {}, "" },
        { "Following",
          { 4, 1 },
          browse (6),
          "Nothing here yet! Follow your favorite artists\nto stay on top of their newest tones." },
        { "Trending", { 5, 1 }, browse (10), "" },
        { "Bookmarked",
          { 6, 1 },
          browse (9),
          "Whoops! Looks like you haven't bookmarked anything yet. Try searching for your favorite gear, genre or "
          "artists!" },
        { "Featured", { 7, 1 }, browse (7), "" },
    };
    for (const auto& row : table)
    {
        rows.push_back (std::make_unique<SingleCollectionFeature> (window, row.title, 4, 1,
                                                                   std::vector<std::unique_ptr<juce::Component>> {},
                                                                   row.key, row.showAll, nullptr, row.emptyText));
        addAndMakeVisible (*rows.back());
    }
}

CollectionFeaturesContainer::CreatorTileMaker CollectionFeaturesContainer::creatorTileMaker = nullptr;

// The sort orders repeat the numbers given to browse() in the row table, so that "Show all" opens
// the listing its row was taken from: "Latest" is kind 2 and uses 3 in both places. A change to
// one needs the same change to the other.
TavrelClient::PresetsFilter CollectionFeaturesContainer::rowQuery (std::int32_t kind)
{
    TavrelClient::PresetsFilter query;
    query.page = 1;
    // The bookmarked row asks for 8 entries though it shows 4: itemTiles makes a tile for each
    // one, and the row keeps those past its limit hidden.
    query.pageSize = kind == bookmarkedKind ? 8 : 4;
    switch (kind)
    {
        case 2: query.sortOrder = 3; break;
        case 4: query.sortOrder = 6; break;
        case 5: query.sortOrder = 10; break;
        case 6: query.sortOrder = 9; break;
        case 7: query.sortOrder = 7; break;
        default: query.sortOrder = 0; break;
    }
    return query;
}

// Gives five queries in row order: "Latest", "Following", "Trending", "Bookmarked" and "Featured".
// "Top Artists" is left out because its tiles come from topCreators in the same answer.
// applyDiscoverResponse picks its rows by the same two tests, so both must change together.
std::vector<TavrelClient::PresetsFilter> CollectionFeaturesContainer::landingQueries() const
{
    std::vector<TavrelClient::PresetsFilter> queries;
    for (const auto& row : rows)
        if (row->rowKey.flag == 1 && row->rowKey.kind != topArtistsKind)
            queries.push_back (rowQuery (row->rowKey.kind));
    return queries;
}

// The path both requests share: sign in, count the request, then run the job behind a progress
// window. The counter comes as a member pointer so that it can be raised here, after the sign-in
// succeeded and the container proved to be alive. The bookmarked request passes no onRefused.
void CollectionFeaturesContainer::runSignedIn (int CollectionFeaturesContainer::*counter, std::function<void()> job,
                                               std::function<void()> onRefused)
{
    manager.ensureUserIsLogged (
        *this,
        [safe = juce::Component::SafePointer<CollectionFeaturesContainer> (this), counter, job = std::move (job)]
        {
            if (safe == nullptr)
                return;
            ++((*safe).*counter);
            // Over the editor: the container is a tall page inside a scrolled view.
            MyThreadWithProgressWindowSelfDestruct::launch ("Loading", job, &OnlineFlowHost::findEditor (*safe));
        },
        true, std::move (onRefused));
}

void CollectionFeaturesContainer::requestItemsUpdate()
{
    // The queries and the service context are captured here, on the message thread, so the worker
    // needs nothing from the container, which may be deleted while the request runs.
    runSignedIn (
        &CollectionFeaturesContainer::landingRequests,
        [safe = juce::Component::SafePointer<CollectionFeaturesContainer> (this), queries = landingQueries(),
         context = manager.serviceContext]
        {
            juce::String error;
            auto answer = std::make_shared<TavrelClient::DiscoverResult>();
            TavrelClient::requestDiscover (error, context, queries.data(), queries.size(), *answer);
            juce::MessageManager::callAsync (
                [safe, error, answer]
                {
                    if (safe != nullptr)
                        safe->landingAnswered (error, *answer);
                });
        },
        // Refused (not signed in, or the sign-in failed): say so rather than load forever.
        [safe = juce::Component::SafePointer<CollectionFeaturesContainer> (this)]
        {
            // Cards already in the strip stay in view, so a refused reload does not replace a
            // loaded page by the message.
            if (safe != nullptr && safe->mainComponent.landingPage.landingView.header.cards.empty())
                safe->mainComponent.landingPage.showOffline (true, true);
        });
}

// Refreshes the bookmarked row alone, with the same query the landing request uses for it, so both
// fill it alike. A failed request shows the error and leaves the old tiles.
void CollectionFeaturesContainer::requestBookmarkedItemsUpdate()
{
    runSignedIn (
        &CollectionFeaturesContainer::bookmarkedRequests,
        [safe = juce::Component::SafePointer<CollectionFeaturesContainer> (this), context = manager.serviceContext]
        {
            juce::String error;
            auto answer = std::make_shared<TavrelClient::PresetsPageResult>();
            TavrelClient::requestPresets (error, context, rowQuery (bookmarkedKind), *answer, false);
            juce::MessageManager::callAsync (
                [safe, error, answer]
                {
                    if (safe == nullptr)
                        return;
                    if (error.isNotEmpty())
                        safe->showRequestError (error);
                    else
                        safe->applyBookmarkedPage (answer->page);
                });
        });
}

void CollectionFeaturesContainer::landingAnswered (const juce::String& error,
                                                   const TavrelClient::DiscoverResult& response)
{
    if (error.isNotEmpty())
        showRequestError (error);
    else
        applyDiscoverResponse (response);
    // Runs after an error too, which leaves strip and rows as they were: a first load that failed
    // still has an empty strip and ends at the offline message, while a failed reload keeps the
    // page.
    updateLandingFrame();
}

void CollectionFeaturesContainer::showRequestError (const juce::String& error)
{
    AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Error", error,
                                    &OnlineFlowHost::findEditor (*this), "Close");
}

void CollectionFeaturesContainer::updateLandingFrame()
{
    mainComponent.landingPage.showOffline (mainComponent.landingPage.landingView.header.cards.empty());
}

std::vector<std::unique_ptr<juce::Component>>
CollectionFeaturesContainer::itemTiles (const TavrelClient::TavrelPresetsPage& page, std::int32_t kind)
{
    // No more tiles than the row's query asked for, whatever the page holds.
    const int count = std::min (page.items.size(), rowQuery (kind).pageSize);
    std::vector<std::unique_ptr<juce::Component>> tiles;
    for (int i = 0; i < count; ++i)
        tiles.push_back (std::make_unique<TavrelItem> (page.items.getReference (i), manager, mainComponent));
    return tiles;
}

void CollectionFeaturesContainer::applyDiscoverResponse (const TavrelClient::DiscoverResult& response)
{
    // An answer without discover items leaves the strip as it was; the rows below are refilled all
    // the same.
    if (! response.discoverItems.empty())
    {
        auto& strip = mainComponent.landingPage.landingView.header;
        strip.cards.clear();
        for (size_t i = 0; i < response.discoverItems.size() && i < maxNewReleases; ++i)
        {
            auto card = std::make_unique<DiscoverBrowserFeatureCard> (mainComponent, presetBrowser, manager,
                                                                      response.discoverItems[i]);
            strip.addChildComponent (*card);
            strip.cards.push_back (std::move (card));
        }
        strip.loading = false;
        strip.statusLabel.setVisible (false);
        for (auto& card : strip.cards)
            card->setVisible (true);
        strip.resized();
    }

    // Rows without the flag take nothing from the answer: row 0 shows the window's artist packs
    // and row 1 its amp packs.
    for (size_t i = 0; i < rows.size() && i < 2; ++i)
        if (rows[i]->rowKey.flag != 1)
            fillExpansionsCollection (*rows[i], i == 1);

    // Index into presetResults, raised for each queried row but not for "Top Artists": "Latest"
    // takes result 0, "Following" 1, "Trending" 2, "Bookmarked" 3 and "Featured" 4.
    int page = 0;
    for (auto& row : rows)
    {
        if (row->rowKey.flag != 1)
            continue;
        std::vector<std::unique_ptr<juce::Component>> tiles;
        if (row->rowKey.kind == topArtistsKind)
        {
            const size_t count = creatorTileMaker != nullptr ? response.topCreators.size() : 0;
            for (size_t i = 0; i < count && i < maxTopArtists; ++i)
                tiles.push_back (creatorTileMaker (mainComponent, manager, response.topCreators[i]));
        }
        else
        {
            if (page < response.presetResults.size())
                tiles = itemTiles (response.presetResults.getReference (page), row->rowKey.kind);
            // Raised even when the answer holds too few results: such a row gets no tiles and
            // shows its empty text.
            ++page;
        }
        row->setItems (std::move (tiles));
    }
}

void CollectionFeaturesContainer::applyBookmarkedPage (const TavrelClient::TavrelPresetsPage& page)
{
    if (auto* bookmarked = findRow ({ bookmarkedKind, 1 }))
        bookmarked->setItems (itemTiles (page, bookmarkedKind));
}

// A repeatable shuffle of 0 to count - 1: the same count and seed give the same order. It walks
// from the last place down and swaps each with a place at or before it, so every index stays in
// the list exactly once. With count 3 and seed 0, j is 0 both times, which turns { 0, 1, 2 } into
// { 2, 1, 0 } and then { 1, 2, 0 }.
std::vector<size_t> CollectionFeaturesContainer::dayOrder (size_t count, std::uint64_t daySeed)
{
    std::vector<size_t> order (count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    std::uint64_t e = daySeed;
    // The decrement happens in the test, so the body sees count - 1 down to 1; counts of 0 and 1
    // skip it.
    for (size_t i = count; i-- > 1;)
    {
        e = e * 0x5DEECE66DULL + 11u;
        // Scales 32 bits of the state to the range 0 to i without a division: the product is below
        // 2^32 * (i + 1), so the shift leaves at most i. With i = 3 and bits worth 2^31, the
        // result is 2^33 >> 32 = 2.
        const std::uint64_t j = (((e >> 16) & 0xffffffffULL) * static_cast<std::uint64_t> (i + 1)) >> 32;
        std::swap (order[i], order[static_cast<size_t> (j)]);
    }
    return order;
}

void CollectionFeaturesContainer::fillExpansionsCollection (SingleCollectionFeature& row, bool ampPacks)
{
    const auto packs = ampPacks ? mainComponent.ampExpansionPacks : mainComponent.artistExpansionPacks;
    const auto now = millisecondsNow ? millisecondsNow() : juce::Time::currentTimeMillis();
    // Whole UTC days since 1970, rounded down before it too: -1 gives (-1 - 86399999) / 86400000 =
    // -1, where plain division would give 0. The order thus stays the same for a day and changes
    // with the first fill after midnight UTC.
    const auto day = static_cast<std::uint64_t> (now >= 0 ? now / 86400000 : (now - 86399999) / 86400000);
    const auto order = dayOrder (packs.size(), day);

    auto* syncConfig = syncConfigOf (manager);
    std::vector<std::unique_ptr<juce::Component>> tiles;
    // Null entries are passed over without using up a place, so four tiles appear as long as four
    // packs exist.
    for (size_t i = 0; i < order.size() && tiles.size() < 4; ++i)
        if (auto* pack = packs[order[i]])
            tiles.push_back (
                std::make_unique<ArtistPackItemV2> (mainComponent, manager, presetBrowser, *pack, syncConfig));
    row.setItems (std::move (tiles));
}

void CollectionFeaturesContainer::resized()
{
    const int w = mainComponent.baseWidth;
    const double s = mainComponent.scale;
    const int gap = static_cast<int> (w * 0.005);
    // Three columns of 342 units make 1026. For a base width of 1080 the gap is 5 and x0 is int
    // (0.45 * (1080 - 10 - 1026)) = 19, so the columns start at 19, 366 and 713. The factor 0.45
    // puts the grid slightly left of centre.
    const int x0 = static_cast<int> (0.45 * (w - static_cast<int> (w * 0.01) - 1026));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int index = static_cast<int> (i);
        const int x = x0 + (index % 3) * (342 + gap);
        const int y = (index / 3) * 342;
        // Edges are rounded outward and the size is taken from them, so no part of a row is cut
        // off: at scale 1.5, units 19 to 361 become pixels 28 to 542, a width of 514.
        const int left = static_cast<int> (std::floor (x * s));
        const int top = static_cast<int> (std::floor (y * s));
        rows[i]->setBounds (left, top, static_cast<int> (std::ceil ((x + 342) * s)) - left,
                            static_cast<int> (std::ceil ((y + 332) * s)) - top);
    }
}

SingleCollectionFeature* CollectionFeaturesContainer::findRow (SingleCollectionFeature::RowKey key) const
{
    for (const auto& row : rows)
        if (row->rowKey == key)
            return row.get();
    return nullptr;
}

DiscoverBrowserHeaderView::DiscoverBrowserHeaderView (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                      PresetListBrowserInterface& browser)
    : manager (&managerToUse), discoverWindow (&window), presetListBrowser (&browser)
{
    titleLabel.setText ("New releases", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    statusLabel.setText ("Loading...", juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xb2)));
    titleLabel.setJustificationType (juce::Justification::topLeft);
    titleLabel.setAlwaysOnTop (true);
    statusLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (statusLabel);
}

int DiscoverBrowserHeaderView::cardX (int index)
{
    // Rounded down after every step, so the 0.92 never adds up: cards start at 30, 203, 376 and so
    // on, 173 apart, which leaves 10 units between cards 163 wide.
    double x = 30.0;
    for (int i = 0; i < index; ++i)
        x = std::floor (x + 173.92);
    return static_cast<int> (x);
}

void DiscoverBrowserHeaderView::resized()
{
    const double s = discoverWindow->scale;
    contentWidth = 1032;
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->setBounds (scaledOutward (cardX (static_cast<int> (i)), 54, 163, 231, s));

    DiscoverText::setFontIfDifferent (titleLabel, CorvaneFonts::interBold (static_cast<float> (21.784 * s)));
    // The title is scaled twice, by the window's scale and then by 0.778, while the cards take the
    // scale alone. Its font size follows suit: 21.784 is 28 * 0.778.
    const auto titleArea = scaledOutward (38, 32, 200, 28, s);
    titleLabel.setBounds (
        scaledOutward (titleArea.getX(), titleArea.getY(), titleArea.getWidth(), titleArea.getHeight(), 0.778));

    DiscoverText::setFontIfDifferent (statusLabel, CorvaneFonts::interRegular (static_cast<float> (14.004 * s)));
    const int widthUnits = static_cast<int> (discoverWindow->getWidth() / s);
    statusLabel.setBounds (0, static_cast<int> (162 * s), static_cast<int> (widthUnits * s), static_cast<int> (14 * s));
}

LandingPageView::LandingPageView (TavrelMainComponent& window, TavrelManager& managerToUse,
                                  PresetListBrowserInterface& browser)
    : mainComponent (window),
      rowsContainer (std::make_unique<CollectionFeaturesContainer> (window, managerToUse, browser)),
      header (window, managerToUse, browser)
{
    addAndMakeVisible (*rowsContainer);
    addAndMakeVisible (header);
}

void LandingPageView::resized()
{
    const double s = mainComponent.scale;
    // Strip and rows share this top offset. At scale 1 it is int (19.45) = 19, so the rows begin
    // at 322 and end at 1348, inside the 1350 units the viewport wrapper gives this view.
    const int a = static_cast<int> (25 * s * 0.778);
    header.setBounds (0, a, getWidth(), getHeight());
    rowsContainer->scale = s;
    rowsContainer->setBounds (0, static_cast<int> (303 * s + a), static_cast<int> (mainComponent.baseWidth * s),
                              static_cast<int> (1026 * s));
}

LandingPageViewportWrapper::LandingPageViewportWrapper (TavrelMainComponent& window, TavrelManager& managerToUse,
                                                        PresetListBrowserInterface& browser)
    : mainComponent (window), presetBrowser (browser), landingView (window, managerToUse, browser),
      viewport (std::make_unique<juce::Viewport>())
{
    viewport->setViewedComponent (&landingView, false);
    viewport->setScrollBarsShown (true, false, false, false);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff272727));
    addAndMakeVisible (*viewport);

    offlineMessage.setText (noServiceText, juce::dontSendNotification);
    offlineMessage.setColour (juce::Label::textColourId, juce::Colours::white);
    offlineMessage.setJustificationType (juce::Justification::centred);
    offlineMessage.setInterceptsMouseClicks (false, false);
    addChildComponent (offlineMessage);
    offlineLabel.setText (linkText, juce::dontSendNotification);
    offlineLabel.setColour (juce::Label::textColourId, juce::Colour (0xff43fe65));
    offlineLabel.setJustificationType (juce::Justification::centred);
    offlineLabel.underlinedAtRest = true;
    offlineLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    offlineLabel.onClick = [this]
    {
        if (mainComponent.onClose)
            mainComponent.onClose();
        presetBrowser.showAllPacksInBrowser (std::nullopt);
    };
    addChildComponent (offlineLabel);
    retryButton.onClick = [this]
    {
        // Brings the landing view back first; if the request then fails or is refused while the
        // strip is empty, the message returns.
        showOffline (false);
        landingView.rowsContainer->requestItemsUpdate();
    };
    addChildComponent (retryButton);
}

void LandingPageViewportWrapper::showOffline (bool isOffline, bool signedOut)
{
    offlineMessage.setText (signedOut ? signedOutText : noServiceText, juce::dontSendNotification);
    viewport->setVisible (! isOffline);
    offlineMessage.setVisible (isOffline);
    offlineLabel.setVisible (isOffline);
    retryButton.setVisible (isOffline);
    // Stored before resized(), which places the message, link and button only while this is set.
    offline = isOffline;
    resized();
}

void LandingPageViewportWrapper::visibilityChanged()
{
    viewport->setVisible (isVisible());
}

void LandingPageViewportWrapper::resized()
{
    const double s = mainComponent.scale;
    const int wu = static_cast<int> (getWidth() / s);
    const int hu = static_cast<int> (getHeight() / s);
    landingView.setSize (static_cast<int> (mainComponent.baseWidth * s), static_cast<int> (1350 * s));
    viewport->setScrollBarThickness (static_cast<int> (10 * s * 0.778));
    viewport->setBounds (0, 0, static_cast<int> (std::ceil (wu * s)), static_cast<int> (std::ceil (hu * s)));
    if (! offline)
        return;
    // Readable at every size, centred in the page: the message, the link, then "Try Again".
    const auto height = static_cast<float> (18 * s);
    offlineMessage.setFont (CorvaneFonts::interSemiBold (height));
    offlineLabel.normalFont = CorvaneFonts::interSemiBold (height).withStyle (juce::Font::underlined);
    offlineLabel.pressedFont = CorvaneFonts::interBold (height).withStyle (juce::Font::underlined);
    offlineLabel.setFont (offlineLabel.normalFont);
    const int lineHeight = static_cast<int> (std::ceil (height * 1.6f));
    const int margin = static_cast<int> (24 * s);
    const int width = juce::jmax (0, getWidth() - 2 * margin);
    // At scale 1 the block is 100 high: two lines of 29, a gap of 12 and the button's 30. Starting
    // 29 + 21 = 50 above the middle centres it.
    const int top = getHeight() / 2 - lineHeight - static_cast<int> (21 * s);
    offlineMessage.setBounds (margin, top, width, lineHeight);
    // The link is as wide as its text, so only the text takes the click.
    const int linkWidth =
        juce::jmin (width, static_cast<int> (std::ceil (offlineLabel.normalFont.getStringWidthFloat (linkText))) + 8);
    offlineLabel.setBounds ((getWidth() - linkWidth) / 2, offlineMessage.getBottom(), linkWidth, lineHeight);
    const int buttonWidth = static_cast<int> (120 * s);
    retryButton.setBounds ((getWidth() - buttonWidth) / 2, offlineLabel.getBottom() + static_cast<int> (12 * s),
                           buttonWidth, static_cast<int> (30 * s));
}
