#pragma once

#include "gui/discover/browser/ArtistPackItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The pack tile of the landing page's expansion rows, the popular packs page and the artist's profile:
// a rounded card (a little brighter under the mouse) with the round cover at the left, three text
// rows and the folder button with the preset count at the right. The artist's name and the cover open
// the artist's profile; a click anywhere else opens the pack's details popup.
class ArtistPackItemV2 : public ArtistPackItemBase
{
public:
    ArtistPackItemV2 (TavrelMainComponent& window, TavrelManager& managerToUse, PresetListBrowserInterface& browser,
                      ArtistPackInterface& packToShow, SyncConfigManager* syncConfig);
    ~ArtistPackItemV2() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr juce::uint32 tileColour = 0xff1a1a1a;
    static constexpr juce::uint32 artistColour = 0xffaeaeae;
    static constexpr juce::uint32 artistHoverColour = 0xff00e000;

    // Hover colour and click of the artist's name.
    class MyLabelMouseListener : public juce::MouseListener
    {
    public:
        explicit MyLabelMouseListener (ArtistPackItemV2& tileToUse) : tile (tileToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        ArtistPackItemV2& tile;
    };

    // Hover colour of the artist's name while over the cover.
    class UserImageMouseListener : public juce::MouseListener
    {
    public:
        explicit UserImageMouseListener (ArtistPackItemV2& tileToUse) : tile (tileToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        ArtistPackItemV2& tile;
    };

    MyLabelMouseListener artistLabelListener { *this };
    std::unique_ptr<UserImageMouseListener> pictureListener;
    juce::ImageButton pictureButton;

private:
    void openArtistProfile();
    // The square of the cover (and of pictureButton).
    juce::Rectangle<double> pictureArea() const;

    JUCE_DECLARE_NON_COPYABLE (ArtistPackItemV2)
};
