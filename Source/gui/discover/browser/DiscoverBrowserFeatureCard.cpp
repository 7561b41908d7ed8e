/*
 * Shows one Discover item as a card and opens whatever matches its kind. The constructor sorts the
 * item into trace, pack or expansion, and that choice fixes the corner buttons, the caption and
 * the view that openCard() creates. Expansions are matched by title to a pack installed in the
 * window, looked up afresh at each use, and open in the pack browser instead of a details view.
 * Mouse listeners on the card and the author label set the hovering and pressed flags that paint()
 * reads. Layout and drawing take their scale from the Discover window.
 */
#include "gui/discover/browser/DiscoverBrowserFeatureCard.h"
#include "gui/discover/DesignUnits.h"

#include "common/images/CorvaneResourceLoader.h"
#include "common/images/CustomImageCache.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/ItemDownloadRecord.h"
#include "gui/discover/browser/PresetListBrowserInterface.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "presets/ArtistPackInterface.h"

#include <cmath>

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;

namespace
{
using DesignUnits::scaledOutward;

// Each channel moved 2 % of the way to white, as the card looks under the mouse.
juce::Colour brightenedByTwoPercent (juce::Colour colour)
{
    // Dividing the distance to white by 1.02 and truncating turns 0 into 5 and 26 into 30, while
    // 255 stays 255.
    const auto channel = [] (juce::uint8 c)
    { return static_cast<juce::uint8> (255.0 - (255.0 - static_cast<double> (c)) / 1.02); };
    return juce::Colour (channel (colour.getRed()), channel (colour.getGreen()), channel (colour.getBlue()),
                         colour.getAlpha());
}
} // namespace

std::function<FeatureCardText::CalendarDate()> DiscoverBrowserFeatureCard::today = FeatureCardText::localToday;

DiscoverBrowserFeatureCard::DiscoverBrowserFeatureCard (TavrelMainComponent& window,
                                                        PresetListBrowserInterface& browser,
                                                        TavrelManager& managerToUse,
                                                        TavrelClient::DiscoverItemEntity itemToShow)
    : FeatureCardBase (window, managerToUse, std::move (itemToShow)), discoverWindow (&window),
      presetListBrowser (&browser)
{
    setSize (baseWidth, baseHeight);
    // With false this listener hears events on the card's own surface, not on its children. The
    // title and date labels let the mouse through and so count as surface; the author label does
    // not and has its own listener.
    addMouseListener (&cardMouseListener, false);
    authorText.addMouseListener (&labelMouseListener, false);

    // Only the displayed text is shortened. item.title stays whole because findPackForItem()
    // compares it with pack names.
    titleText.setText (fromUtf8 (FeatureCardText::shortenTitle (item.title)), juce::dontSendNotification);

    const char* kindWord = "Trace";
    // The item type is tested first, so a downloadable pack is an expansion whatever preset it
    // carries. An item without a preset that is not a downloadable pack falls through to a trace.
    if (item.itemType == TavrelClient::DiscoverItemType::downloadablePack)
    {
        cardKind = expansionCard;
        kindWord = "Expansion";
    }
    else if (item.preset && item.preset->entityType == ItemDownloadRecord::folderEntityType)
    {
        cardKind = packCard;
        kindWord = "Pack";
    }
    else
    {
        cardKind = traceCard;
    }

    // The button must exist before either initialize method runs, since both configure it. It is
    // shared because visibleWidgets holds it as well.
    extraButton = std::make_shared<ExchangeWidget> (*CustomImageCache::getImage ("QX_Folder_Icon_Filmstrip.png"), false,
                                                    "Folder");
    extraButton->setClickingTogglesState (false);
    addChildComponent (*extraButton);
    if (cardKind == expansionCard)
        initializeExpansionWidgets();
    else
        initializeExchangeWidgets();

    authorText.setText (fromUtf8 (authorName()), juce::dontSendNotification);
    // today can be replaced, and even be emptied; an empty function falls back to the local date.
    const auto todayDate = today ? today() : FeatureCardText::localToday();
    kindDateText.setText (
        fromUtf8 (FeatureCardText::kindAndDateText (kindWord, item.showReleaseDate, item.releaseDate, todayDate)),
        juce::dontSendNotification);

    titleText.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    authorText.setColour (juce::Label::textColourId, juce::Colour (0x80ffffff));
    kindDateText.setColour (juce::Label::textColourId, juce::Colour (0x80ffffff));

    requestUserImage (item.image, item.imageUrl);

    titleText.setInterceptsMouseClicks (false, false);
    kindDateText.setInterceptsMouseClicks (false, false);
    for (auto* label : { &titleText, &authorText, &kindDateText })
        addAndMakeVisible (*label);
    // The setSize call at the top ran before the texts and corner buttons were set, so the layout
    // has to run again now that they are.
    resized();
}

DiscoverBrowserFeatureCard::~DiscoverBrowserFeatureCard()
{
    authorText.removeMouseListener (&labelMouseListener);
    removeMouseListener (&cardMouseListener);
}

ArtistPackInterface* DiscoverBrowserFeatureCard::findPackForItem (const std::vector<ArtistPackInterface*>& packs,
                                                                  const TavrelClient::DiscoverItemEntity& item)
{
    // The comparison is exact and null entries are skipped. If two packs share a name, the first
    // in the list wins.
    for (auto* pack : packs)
        if (pack != nullptr && pack->getName() == item.title)
            return pack;
    return nullptr;
}

ArtistPackInterface* DiscoverBrowserFeatureCard::installedPack() const
{
    // The result is not cached, so a change in the window's pack list is picked up at the next
    // call; null means no installed pack has this title.
    return findPackForItem (discoverWindow->allArtistPacks, item);
}

std::string DiscoverBrowserFeatureCard::authorName() const
{
    // A preset's user name takes precedence, so the pack lookup runs only for items without a
    // preset.
    if (item.preset)
        return item.preset->userName;
    // An Expansion card of a pack that is not installed has no author to show.
    const auto* pack = installedPack();
    return pack != nullptr ? pack->getAuthor() : std::string();
}

void DiscoverBrowserFeatureCard::initializeExpansionWidgets()
{
    extraButton->setVisible (true);
    downloadButton->setVisible (false);
    bookmarkButton->setVisible (false);
    extraButton->onClick = [this]
    {
        // The first argument is null because no pack tile stands behind this card. A click does
        // nothing when the pack is not installed.
        if (auto* pack = installedPack())
            new ArtistPackDetailsView (nullptr, *discoverWindow, manager, *presetListBrowser, *pack);
    };
    visibleWidgets = { extraButton };
}

void DiscoverBrowserFeatureCard::initializeExchangeWidgets()
{
    bookmarkButton->setVisible (false);
    extraButton->setVisible (cardKind == packCard);
    // The order in this list decides the corner: resized() gives the first entry the rightmost
    // place. The audition button needs a trace card and the folder button a pack card, so there
    // are never more than two entries.
    visibleWidgets = { downloadButton };
    auto* adapter = manager.productAdapter.get();
    // The preset and the adapter may both be missing, so each is tested before canAudition() is
    // asked about the entity type.
    if (cardKind == traceCard && item.preset && adapter != nullptr && adapter->canAudition (item.preset->entityType))
    {
        auditionButton->setVisible (true);
        visibleWidgets.push_back (auditionButton);
    }
    if (cardKind == packCard)
    {
        extraButton->onClick = [this] { new FeatureCardTracePackDetailsView (this, *discoverWindow, item, manager); };
        visibleWidgets.push_back (extraButton);
    }
}

void DiscoverBrowserFeatureCard::resized()
{
    const double s = discoverWindow->scale;
    // scaledOutward takes design units, here x, y, width and height, together with the scale.
    titleText.setBounds (scaledOutward (6, 164, 163, 13, s));
    setFontIfDifferent (titleText, CorvaneFonts::interBold (static_cast<float> (13.226 * s)));
    const auto small = CorvaneFonts::interRegular (static_cast<float> (10.503 * s));
    setFontIfDifferent (authorText, small);
    setFontIfDifferent (kindDateText, small);

    // The measured pixels are divided by s because scaledOutward multiplies by it again. At s = 2
    // a name 100 pixels wide gives 50 + 14.004, cut to 64 units. The label then covers little more
    // than the name, leaving the rest of the line to the card.
    const double authorWidth = small.getStringWidthFloat (authorText.getText()) / s + 14.004;
    authorText.setBounds (scaledOutward (6, 181, static_cast<int> (authorWidth), 11, s));
    // Only the position and height of this area are used; the width is taken from the title, which
    // must be placed first.
    const auto kindArea = scaledOutward (6, 210, 0, 11, s);
    kindDateText.setBounds (kindArea.getX(), kindArea.getY(), titleText.getWidth(), kindArea.getHeight());

    // Places run from right to left: the first button starts at 137 and the second at 113, which
    // leaves 2 units between buttons 22 wide.
    const double cornerX[] = { 137, 113 };
    for (size_t i = 0; i < visibleWidgets.size() && i < 2; ++i)
        visibleWidgets[i]->setBounds (scaledOutward (cornerX[i], 206, 22, 22, s));
}

void DiscoverBrowserFeatureCard::paint (juce::Graphics& g)
{
    const double s = discoverWindow->scale;
    const auto ground = juce::Colour (cardColour);
    g.setColour (hovering ? brightenedByTwoPercent (ground) : ground);
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (163 * s), static_cast<float> (231 * s), 8.0f);

    const auto square = juce::Rectangle<float> (static_cast<float> (6 * s), static_cast<float> (6 * s),
                                                static_cast<float> (150.775 * s), static_cast<float> (150.775 * s));
    if (auto* picture = getUserImage())
    {
        const auto source = picture->getSourceImage();
        // The rounded clip must end with this block, or the line and the pressed overlay below
        // would be cut to the picture's square.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (square, 0.034941763f * square.getWidth());
        g.reduceClipRegion (clip);
        // The longer side is fitted to the square and nothing is cropped. At s = 1 a 300 by 200
        // picture is drawn about 150.8 by 100.5, centred, with about 25 pixels free above and
        // below. The lower limit of 1 avoids dividing by 0 for an empty image.
        const float longer = static_cast<float> (juce::jmax (source.getWidth(), source.getHeight()));
        const float fit = square.getWidth() / juce::jmax (1.0f, longer);
        const auto placed = square.withSizeKeepingCentre (static_cast<float> (source.getWidth()) * fit,
                                                          static_cast<float> (source.getHeight()) * fit);
        g.drawImage (source, placed);
    }
    else if (auto drawable = CorvaneResourceLoader::getDrawable (defaultPictureName))
    {
        drawable->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
    }

    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // This holds for a width above 0. On a card 163 by 231 the line starts at x 7.3, y 199 and is
    // about 147.5 long.
    if (0.95f * w > 0.045f * w)
    {
        g.setColour (juce::Colour (0xff292929));
        g.fillRect (0.045f * w, std::floor (0.865f * h), 0.95f * w - 0.045f * w, 1.0f);
    }

    // Drawn last so that it tints the picture and the line as well as the ground.
    if (hovering && pressed)
    {
        g.setColour (juce::Colour (pressedOverlayColour));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    }
}

void DiscoverBrowserFeatureCard::openCard()
{
    // The details views are created with new and no pointer to them is kept here.
    if (cardKind == traceCard)
        new FeatureCardTraceDetailsView (this, *discoverWindow, item, manager);
    else if (cardKind == packCard)
        new FeatureCardTracePackDetailsView (this, *discoverWindow, item, manager);
    else
        openInstalledPack();
}

void DiscoverBrowserFeatureCard::showInstalledPack (ArtistPackInterface& pack)
{
    // The window is hidden directly, so it disappears even when no onClose is set.
    discoverWindow->setVisible (false);
    if (discoverWindow->onClose)
        discoverWindow->onClose();
    presetListBrowser->showPackInBrowser (pack.getName());
}

void DiscoverBrowserFeatureCard::openInstalledPack()
{
    auto* pack = installedPack();
    if (pack == nullptr)
        return;
    const auto state = pack->getLoadState();
    // A pack that is still loading, or loaded with no presets, passes both tests without effect;
    // only a failed one leads to the question.
    if (state == ArtistPackInterface::loaded && pack->getNumPresets() > 0)
        return showInstalledPack (*pack);
    if (state != ArtistPackInterface::failed)
        return;

    // The lambda captures this, which askToReload() guards by running it only while the asking
    // card still exists.
    ArtistPackItemBase::askToReload (*this,
                                     [this]
                                     {
                                         // Looked up again: the packs may have changed while the question was open.
                                         if (auto* reloaded = installedPack())
                                         {
                                             reloaded->reload();
                                             showInstalledPack (*reloaded);
                                         }
                                     });
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseEnter (const juce::MouseEvent&)
{
    // paint() reads the flag, so the change shows only after a repaint.
    card->hovering = true;
    card->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseExit (const juce::MouseEvent&)
{
    card->hovering = false;
    card->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseDown (const juce::MouseEvent&)
{
    card->pressed = true;
    card->repaint();
}

void DiscoverBrowserFeatureCard::FeatureCardMouseListener::mouseUp (const juce::MouseEvent&)
{
    // The pressed look is cleared before openCard(), so the card does not stay tinted behind the
    // view that opens.
    card->pressed = false;
    card->repaint();
    card->openCard();
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseEnter (const juce::MouseEvent&)
{
    card->authorText.setColour (juce::Label::textColourId, juce::Colour (authorHoverColour));
    // Moving from the card onto the name sends the card a mouseExit, which clears hovering;
    // setting it again keeps the card bright under the name.
    card->hovering = true;
    card->repaint();
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseExit (const juce::MouseEvent&)
{
    card->authorText.setColour (juce::Label::textColourId, juce::Colour (authorLeftColour));
}

void DiscoverBrowserFeatureCard::LabelMouseListener::mouseUp (const juce::MouseEvent&)
{
    const auto name = card->authorName();
    // The name is empty for an expansion that is not installed, and there is then no profile to
    // open.
    if (! name.empty())
        card->discoverWindow->showUserProfile (name);
}
