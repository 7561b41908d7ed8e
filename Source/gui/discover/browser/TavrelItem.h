#pragma once

#include "gui/discover/browser/TavrelItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

class TavrelMainComponent;

// The item card of the Discover lists: a rounded tile that brightens under the mouse, the author's
// picture at the left, the name, author and kind lines, and the buttons from the right edge
// (download, bookmark, audition, then folder and delete). The author's name and picture open the
// author's profile.
class TavrelItem : public TavrelItemBase
{
public:
    TavrelItem (TavrelClient::TavrelEntity item, TavrelManager& managerToUse, TavrelMainComponent& window);
    ~TavrelItem() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonStateChanged() override;
    // Opens the item's details popup (the pack popup for a pack) at the mouse.
    void clicked() override;

    // Left edge of button slot p (0 download, then leftwards) in card units of a 684-wide card.
    static int slotLeft (int slot);

    static constexpr juce::uint32 cardColour = 0xff1a1a1a;
    static constexpr juce::uint32 authorColour = 0xffaeaeae;
    static constexpr juce::uint32 authorHoverColour = 0xff00e000;

    // Hover colour and click of the author's name.
    class MyLabelMouseListener : public juce::MouseListener
    {
    public:
        explicit MyLabelMouseListener (TavrelItem& cardToUse) : card (cardToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        TavrelItem& card;
    };

    // Hover colour of the author's name while over the picture.
    class UserImageMouseListener : public juce::MouseListener
    {
    public:
        explicit UserImageMouseListener (TavrelItem& cardToUse) : card (cardToUse) {}
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        TavrelItem& card;
    };

    MyLabelMouseListener authorLabelListener { *this };
    std::unique_ptr<UserImageMouseListener> userImageListener;
    juce::TextEditor detailsEditor { "Details" };
    juce::Label typeLabel;
    juce::ImageButton userImageButton;

private:
    void openAuthorProfile();
    // The card's size terms: m the margin, u the picture unit.
    double margin() const;
    juce::Rectangle<float> pictureArea() const;

    JUCE_DECLARE_NON_COPYABLE (TavrelItem)
};
