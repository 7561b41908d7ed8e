#pragma once

#include "gui/controls/ShownProgressBar.h"
#include "gui/discover/browser/UserImageHelper.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TavrelMainComponent;
class TavrelManager;

// One creator found by a search: the user's round picture, the name (cut after 24 bytes) and, for
// verified users, the blue badge after it. A click opens the user's profile page; hovering and
// pressing lighten the card.
class ProfileCard : public UserImageHelperButton
{
public:
    ProfileCard (const TavrelClient::TavrelEntity& item, TavrelMainComponent& window, TavrelManager& managerToUse);
    ~ProfileCard() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Tracks the pointer over the card (not its children) and runs the card's click on release.
    class ProfileCardMouseListener : public juce::MouseListener
    {
    public:
        explicit ProfileCardMouseListener (ProfileCard& cardToTrack) : card (&cardToTrack) {}

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        bool isOver = false;
        bool isDown = false;
        ProfileCard* card;
    };

    static constexpr int designWidth = 147;
    static constexpr int designHeight = 171;
    static constexpr int verifiedCheckmark = 10;
    static constexpr juce::uint32 badgeColour = 0xff2196f5;
    static constexpr juce::uint32 ringColour = 0xff292929;
    static constexpr juce::uint32 fillColour = 0xff1a1a1a;

    TavrelMainComponent& mainComponent;
    ProfileCardMouseListener mouseListener { *this };
    const bool verified;
    juce::Label nameLabel;
    std::unique_ptr<juce::Drawable> badge;
    std::function<void()> clickAction;
};

// The "Artists" row of the Discover search results: up to six cards of the creators whose items
// were found, centred under the title, with a busy indicator while a search runs.
class ProfileSearchResultsView : public juce::Component
{
public:
    // Without a window the row stays empty.
    ProfileSearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse);
    ~ProfileSearchResultsView() override;

    // One card per run of consecutive items by one user, at most six; hides the busy indicator.
    void setCards (const std::vector<TavrelClient::TavrelEntity>& items);
    void resized() override;

    static constexpr size_t maximumCards = 6;

    TavrelMainComponent* mainComponent;
    TavrelManager& manager;
    juce::Label titleLabel { {}, "Artists" };
    double busyProgress = 1.1; // outside 0..1: the bar animates without a value
    ShownProgressBar busyIndicator { busyProgress };
    std::vector<std::unique_ptr<ProfileCard>> cards;
    int rowWidth = 0;
};
