#pragma once

#include "gui/controls/CachedDropShadowEffect.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class ArtistPackItemV2;
class PresetListBrowserInterface;
class TavrelMainComponent;
class TavrelManager;

// The grid of an artist's own installed packs on a profile page: three tiles a row, each with a soft
// shadow. Only the tiles take clicks; the gaps between them reach what lies behind the section.
class ArtistPacksSection : public juce::Component
{
public:
    ArtistPacksSection (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface& browser);
    ~ArtistPacksSection() override;

    // One tile per installed pack by this user, in the window's order of installed packs; nothing for
    // a profile that is neither "verified_artist" nor "admin".
    void fill (const std::string& userName, const std::string& userType);

    bool hitTest (int x, int y) override;
    void resized() override;

    // Design units of the section's width.
    static constexpr int designWidth = 1061;

    TavrelMainComponent& main;
    TavrelManager& manager;
    PresetListBrowserInterface& presetListBrowser;
    std::vector<std::unique_ptr<ArtistPackItemV2>> tiles;
    CachedDropShadowEffect tileShadow;
};
