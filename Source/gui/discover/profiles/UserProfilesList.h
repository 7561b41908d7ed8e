#pragma once

#include "gui/controls/CloseButtonX.h"
#include "gui/discover/profiles/UserProfileBase.h"

#include <memory>
#include <vector>

// One row of a follow list: a compact profile header with picture, name, badge and follow button.
// A click anywhere on it but the follow button closes the popup and opens that user's profile.
class UserProfileListItem : public UserProfileBase
{
public:
    UserProfileListItem (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                         TavrelManager& managerToUse);
    ~UserProfileListItem() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    class ThisMouseListener : public juce::MouseListener
    {
    public:
        explicit ThisMouseListener (UserProfileListItem& rowToOpen) : row (rowToOpen) {}
        void mouseUp (const juce::MouseEvent& event) override;

    private:
        UserProfileListItem& row;
    };

    static constexpr float designWidth = 376.0f;

    ThisMouseListener mouseListener { *this };
};

// The followers of a user, or the users a user follows, as the content of an alert window: a title,
// a close cross and a scrolling column of rows. The window owns the list.
class UserProfilesList : public juce::Component
{
public:
    UserProfilesList (const juce::String& title, juce::Array<TavrelClient::TavrelUserInfo> users,
                      TavrelMainComponent& mainWindow, TavrelManager& managerToUse);
    ~UserProfilesList() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    static constexpr int designWidth = 384;
    static constexpr int designHeight = 456;

    juce::Label titleLabel;
    std::vector<std::unique_ptr<UserProfileListItem>> rows;
    std::unique_ptr<CloseButtonX> closeButton = std::make_unique<CloseButtonX> ("Close User Profiles List");
    juce::Component content;
    juce::Viewport viewport;
};
