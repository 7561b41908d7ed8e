#pragma once

#include "gui/discover/profiles/UserSearchReply.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrelManager;

// A small form that looks users of the exchange service up by name: a search field and button, the
// users found, the chosen user's name and id in two read-only fields, a "Hide trace" toggle and a
// "Reset User" button that clears the choice. The editor owns one; nothing reads the choice yet.
// The request runs behind a "Loading" window on its worker; the answer is applied on the message
// thread while the popup exists. Message thread only.
class UserSearchPopup : public juce::Component, public juce::ListBoxModel
{
public:
    explicit UserSearchPopup (TavrelManager& managerToUse);
    ~UserSearchPopup() override;

    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

    // The search for the field's text as typed, once the session is valid.
    void performSearch();
    // An answer: the new list on success; otherwise the "Error" alert, the list kept.
    void applyReply (const UserSearchReply::Result& reply);

    static constexpr juce::uint32 selectedRowColour = 0xff5d7e8e;
    static constexpr juce::uint32 evenRowColour = 0x1a959595;
    static constexpr juce::uint32 oddRowColour = 0x0d959595;

    TavrelManager& manager;
    juce::Array<UserSearchReply::User> results;
    juce::ToggleButton hideTraceToggle { "Hide trace" };
    juce::TextEditor searchEditor { "Search for user" };
    juce::TextButton searchButton { "Search user" };
    juce::ListBox usersList { "Users" };
    juce::Label nameLabel { "Name", "Selected user name: " };
    juce::TextEditor nameField { "Selected user name" };
    juce::Label idLabel { "ID", "Selected user id: " };
    juce::TextEditor idField { "Selected user id" };
    juce::TextButton resetButton { "Reset User" };

private:
    JUCE_DECLARE_NON_COPYABLE (UserSearchPopup)
};
