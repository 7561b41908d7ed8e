/*
 * Fills a profile page with tiles for one artist's installed packs and arranges them in three
 * columns. fill() rebuilds the tiles from the window's pack list and then runs the layout itself,
 * since new tiles do not change the section's size. One shadow effect is lent to the tiles, so
 * they must let go of it before it is destroyed.
 */
#include "gui/discover/browser/ArtistPacksSection.h"

#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "presets/ArtistPackInterface.h"

ArtistPacksSection::ArtistPacksSection (TavrelMainComponent& window, TavrelManager& managerToUse,
                                        PresetListBrowserInterface& browser)
    : main (window), manager (managerToUse), presetListBrowser (browser)
{
    tileShadow.setShadowProperties (juce::DropShadow (juce::Colour (0x90000000), 4, {}));
}

ArtistPacksSection::~ArtistPacksSection()
{
    // tileShadow is declared after tiles and so is destroyed first; the tiles must not still refer
    // to it.
    for (auto& tile : tiles)
        tile->setComponentEffect (nullptr);
}

void ArtistPacksSection::fill (const std::string& userName, const std::string& userType)
{
    for (auto& tile : tiles)
        tile->setComponentEffect (nullptr);
    tiles.clear();
    // The old tiles are already gone here, so a profile of another type ends up with an empty
    // section.
    if (userType != "verified_artist" && userType != "admin")
        return;
    for (auto* pack : main.allArtistPacks)
    {
        if (pack == nullptr || pack->getAuthor() != userName)
            continue;
        tiles.push_back (std::make_unique<ArtistPackItemV2> (main, manager, presetListBrowser, *pack, nullptr));
        tiles.back()->setComponentEffect (&tileShadow);
        addAndMakeVisible (*tiles.back());
    }
    resized();
}

bool ArtistPacksSection::hitTest (int x, int y)
{
    for (const auto& tile : tiles)
        if (tile->getBounds().contains (x, y))
            return true;
    return false;
}

void ArtistPacksSection::resized()
{
    const double s = getWidth() / static_cast<double> (designWidth);
    // The radius is kept at 1 or more, because 4 * s truncates to 0 at scales below 0.25.
    tileShadow.setShadowProperties (
        juce::DropShadow (juce::Colour (0x90000000), juce::jmax (1, static_cast<int> (4 * s)), {}));
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const auto index = static_cast<int> (i);
        // At s = 1, index 4 falls in column 1 of row 1 and lands at x 361, y 76.
        tiles[i]->setSize (static_cast<int> (342 * s), static_cast<int> (73 * s));
        tiles[i]->setTopLeftPosition (static_cast<int> ((12 + 349 * (index % 3)) * s),
                                      static_cast<int> (76 * (index / 3) * s));
    }
}
