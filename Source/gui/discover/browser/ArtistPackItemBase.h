#pragma once

#include "gui/controls/ShownProgressBar.h"
#include "gui/discover/DiscoverButtons.h"
#include "gui/discover/browser/UserImageHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ArtistPackInterface;
class PresetListBrowserInterface;
class SyncConfigManager;
class TavrelMainComponent;
class TavrelManager;

// One installed profile pack in the Discover window: its cover, name, artist and caption, its preset
// count (read once, at construction) and a folder button that opens the pack in the editor's pack
// browser. Shared by the tile and the pack's details popup. Message thread only.
class ArtistPackItemBase : public UserImageHelperButton, public juce::ChangeListener
{
public:
    // `syncConfig` may be null (nobody signed in); it is kept for the pack's owner, not used here.
    ArtistPackItemBase (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface& browser,
                        ArtistPackInterface& packToShow, SyncConfigManager* syncConfig);
    ~ArtistPackItemBase() override;

    // The tile does not follow the pack after construction.
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    // Called once at the end of construction; empty here.
    virtual void updateFromPack (ArtistPackInterface&) {}
    // Closes the details popup; empty on the tile.
    virtual void dismiss() {}

    // The folder button: nothing while the pack loads; a failed pack offers to reload it; a loaded pack
    // with presets closes the Discover window and opens in the pack browser.
    void openPack();

    // The question a pack that failed to load asks, "Warning" with "Yes" (Return) and "No" (Escape),
    // over the editor above `asker`; `reload` runs on "Yes" while `asker` still exists. The tiles, the
    // details popup and the New releases cards of an installed pack all ask it.
    static void askToReload (juce::Component& asker, std::function<void()> reload);

    static constexpr const char* reloadQuestion =
        "An error has occurred when trying to load the selected Expansion Pack.\nDo you want to try to reload it?";

    PresetListBrowserInterface& presetListBrowser;
    ArtistPackInterface& pack;
    SyncConfigManager* syncConfigManager;
    TavrelMainComponent& main;
    ShownProgressBar progressBar;
    std::unique_ptr<juce::Drawable> popupComponent;
    juce::Label nameLabel;
    juce::Label artistLabel;
    juce::Label subtitleLabel;
    std::unique_ptr<ExchangeWidget> folderButton;
    juce::Label presetsLabel { "Presets" };
    const bool isAmpPack;

private:
    void showPackInBrowser();

    JUCE_DECLARE_NON_COPYABLE (ArtistPackItemBase)
};
