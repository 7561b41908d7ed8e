/*
 * Carries out the Discover window's direct requests: it turns unscaled layout numbers into bounds,
 * fills the search field and the two boxes, files the artist packs and opens profile pages.
 * Requests that change the page set the controls silently first and call showView last, because
 * showView copies the search text and sort id into the history entry, and the list reload takes
 * them from there. The back button's shading and the header band's alpha are computed here too.
 */
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "gui/flows/TavrelManager.h"
#include "online/service/SessionIdentity.h"
#include "presets/ArtistPackInterface.h"

#include <algorithm>
#include <cmath>

// The window's own controls and its plain operations; what builds, places and switches its pages is in
// TavrelMainComponentPages.cpp, after the pages, which take the window.

namespace
{
constexpr double channelScale = 0.98039216; // 250 / 255

using DiscoverText::fromUtf8;

juce::uint8 scaledChannel (juce::uint8 channel, bool pressed)
{
    // Pressed scales the channel towards 0; otherwise its distance from 255 shrinks by the same
    // factor. A channel of 26 gives 25.49 pressed and 255 - 229 * 0.98039216 = 30.49 highlighted,
    // which the cast cuts to 25 and 30.
    const double value = pressed ? channel * channelScale : 255.0 - (255.0 - channel) * channelScale;
    return static_cast<juce::uint8> (value);
}
} // namespace

DiscoverBrowserBackButton::DiscoverBrowserBackButton (const juce::String& name, const juce::Image& iconToUse)
    : juce::Button (name), icon (iconToUse), text (name)
{
}

void DiscoverBrowserBackButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    auto colour = findColour (juce::TextButton::buttonColourId);
    // When both flags are set, pressed wins, since only that flag is passed on to the channel
    // scaling. Alpha is kept as it is.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = juce::Colour (scaledChannel (colour.getRed(), shouldDrawButtonAsDown),
                               scaledChannel (colour.getGreen(), shouldDrawButtonAsDown),
                               scaledChannel (colour.getBlue(), shouldDrawButtonAsDown), colour.getAlpha());
    g.setColour (colour);
    g.fillRect (getLocalBounds());
    if (! icon.isValid())
        return;
    const float sx =
        icon.getWidth() > 0 ? static_cast<float> (getWidth()) / static_cast<float> (icon.getWidth()) : 1.0f;
    const float sy =
        icon.getHeight() > 0 ? static_cast<float> (getHeight()) / static_cast<float> (icon.getHeight()) : 1.0f;
    g.drawImageTransformed (icon, juce::AffineTransform::scale (sx, sy));
}

BrowserHeader::BrowserHeader (TavrelMainComponent& window) : mainComponent (window)
{
    // The band lies on top of the landing page, so clicks have to pass through it to the page.
    setInterceptsMouseClicks (false, false);
}

juce::uint8 BrowserHeader::fadeAlpha (int scrolled, int distance)
{
    if (distance <= 0)
        return scrolled > 0 ? 255 : 0;
    // Scrolling by 12 with a distance of 48 gives 0.25, so the alpha is 63.75 rounded to 64. jmin
    // holds the ratio at 1 beyond the distance, and a negative scroll ends as 0.
    const double x = static_cast<double> (juce::jmin (scrolled, distance)) / distance;
    if (x <= 0.0)
        return 0;
    if (x >= 1.0)
        return 255;
    return static_cast<juce::uint8> (std::lround (255.0 * x));
}

void TavrelMainComponent::actionListenerCallback (const juce::String& message)
{
    if (message == listNeedsUpdateMessage && isVisible())
        refreshItemList (false);
}

void TavrelMainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void TavrelMainComponent::placeChild (juce::Component& child, double x, double y, double w, double h) const
{
    // A child that scales itself gets its unscaled size and the scale, and works out its own size
    // from them. Other children get bounds that are already multiplied. Callers pass unscaled
    // numbers in both cases.
    if (auto* helper = dynamic_cast<AutoScalingHelper*> (&child))
    {
        helper->baseWidth = static_cast<int> (w);
        helper->baseHeight = static_cast<int> (h);
        helper->scale = scale;
        helper->setTopLeftPosition (static_cast<int> (x * scale), static_cast<int> (y * scale));
        helper->setSizeFromBase();
        return;
    }
    child.setBounds (static_cast<int> (x * scale), static_cast<int> (y * scale), static_cast<int> (w * scale),
                     static_cast<int> (h * scale));
}

std::string TavrelMainComponent::getSearchText() const
{
    return searchBar->getText().toStdString();
}

void TavrelMainComponent::clearSearchField()
{
    searchBar->setText ({}, false);
    searchBar->updateClearButtonVisibility();
}

void TavrelMainComponent::showBrowseList (int sortId, std::optional<std::string> text)
{
    searchBar->setText (text.has_value() ? fromUtf8 (*text) : juce::String(), false);
    searchBar->updateClearButtonVisibility();
    filterBox.setSelectedId (1, juce::dontSendNotification);
    sortBox.setSelectedId (sortId, juce::dontSendNotification);
    showView (BrowseList, false);
}

void TavrelMainComponent::setArtistPacks (std::vector<ArtistPackInterface*>& packs)
{
    // Sorting before the split leaves both expansion lists in name order as well. The window keeps
    // the plain pointers without owning the packs, so the packs must outlive their use here.
    std::sort (packs.begin(), packs.end(),
               [] (const ArtistPackInterface* a, const ArtistPackInterface* b) { return a->getName() < b->getName(); });
    artistExpansionPacks.clear();
    ampExpansionPacks.clear();
    for (auto* pack : packs)
        (pack->isAmpExpansion() ? ampExpansionPacks : artistExpansionPacks).push_back (pack);
    allArtistPacks = packs;
}

void TavrelMainComponent::requestMyProfileScreen()
{
    // The callback may run after the window has gone, hence the safe pointer. The user name is
    // read when the callback runs, so a login made in between counts.
    manager.ensureUserIsLogged (
        *this,
        [safe = juce::Component::SafePointer<TavrelMainComponent> (this)]
        {
            if (safe != nullptr)
                safe->showUserProfile (getSessionUserName());
        },
        true);
}

void TavrelMainComponent::showUserProfile (const std::string& userName)
{
    ExchangeViewType view = UserProfile;
    if (userName == getSessionUserName())
    {
        // The own profile restarts the history on a landing entry, so going back from it leads to
        // the landing page whatever was open before.
        history.clear();
        history.push_back ({ LandingPage, getSearchText(), sortBox.getSelectedId(),
                             getCallbackFunctionForView (LandingPage), std::nullopt, std::nullopt });
        view = OwnProfile;
    }
    // Must be set before showView, which compares it with the user of the top entry and stores it
    // in the new one.
    pendingUserName = userName;
    sortBox.setSelectedId (3, juce::dontSendNotification);
    filterBox.setSelectedId (1, juce::dontSendNotification);
    showView (view, false);
}
