/*
 * Lets a signed-in user search for other users by text and shows a chosen result's two strings in
 * read-only fields. A search passes through the sign-in check, runs its request on a background
 * thread and returns to the message thread, where the results are replaced and the list refreshed.
 * The list box draws from those results through the model methods, so they change on the message
 * thread only. Safe pointers guard the steps that may finish after the popup has closed.
 */
#include "gui/discover/profiles/UserSearchPopup.h"

#include "gui/dialogs/Alerts.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/TavrelClient.h"
#include "online/client/TavrelRequests.h"

namespace
{
// The search needs three characters, counted as code points.
constexpr int minimumQueryLength = 3;
} // namespace

UserSearchPopup::UserSearchPopup (TavrelManager& managerToUse) : manager (managerToUse)
{
    nameField.setReadOnly (true);
    idField.setReadOnly (true);
    // The editor starts empty and sends no change message for that, so the button's first state is
    // set by hand.
    searchButton.setEnabled (false);

    // The text is not trimmed, so spaces count: "ab" leaves the button disabled, "abc" or three
    // spaces enable it.
    searchEditor.onTextChange = [this]
    { searchButton.setEnabled (searchEditor.getText().length() >= minimumQueryLength); };
    // Posted as a click message, so a disabled button ignores it.
    searchEditor.onReturnKey = [this] { searchButton.triggerClick(); };
    searchButton.onClick = [this]
    {
        // Sign-in may finish after the popup is gone. The query is read in performSearch, so edits
        // made during sign-in are included.
        juce::Component::SafePointer<UserSearchPopup> self (this);
        manager.ensureUserIsLogged (
            *this,
            [self]
            {
                if (self != nullptr)
                    self->performSearch();
            },
            false);
    };
    resetButton.onClick = [this]
    {
        // Clears the selection and the two fields; the search text, the results and the toggle
        // stay as they are.
        usersList.deselectAllRows();
        nameField.setText ({}, true);
        idField.setText ({}, true);
    };

    for (auto* control :
         std::initializer_list<juce::Component*> { &hideTraceToggle, &searchEditor, &searchButton, &usersList,
                                                   &nameLabel, &nameField, &idLabel, &idField, &resetButton })
        addAndMakeVisible (control);
    usersList.setModel (this);
    setSize (400, 400);
}

UserSearchPopup::~UserSearchPopup()
{
    // Detaches the list box before the members go, so it cannot call back into a popup that is
    // partly destroyed.
    usersList.setModel (nullptr);
}

void UserSearchPopup::performSearch()
{
    const auto& config = manager.serviceContext.config;
    const auto address = juce::URL (config.searchUserUrl)
                             .withParameter ("product_type", config.productType)
                             .withParameter ("search", searchEditor.getText());
    juce::Component::SafePointer<UserSearchPopup> self (this);
    // The host is looked up before the launch because the component tree belongs to the message
    // thread.
    auto* editor = OnlineFlowHost::findHost (*this, OnlineFlowHost::Kind::editor);
    MyThreadWithProgressWindowSelfDestruct::launch (
        "Loading",
        [self, address, context = manager.serviceContext]
        {
            // Runs off the message thread, so it works on copies of the address and service
            // context and never reaches into the popup. Only the finished reply is handed back.
            juce::String error;
            juce::var answer;
            TavrelClient::requestUserList (error, context, address, answer);
            auto reply = UserSearchReply::read (error, answer);
            juce::MessageManager::callAsync (
                [self, reply]
                {
                    if (self != nullptr)
                        self->applyReply (reply);
                });
        },
        editor);
}

void UserSearchPopup::applyReply (const UserSearchReply::Result& reply)
{
    // On an error the earlier results stay in the list. A reply with neither error nor users
    // empties it without a message.
    if (reply.error.isNotEmpty())
    {
        AlertManager::showPopupMessage (juce::MessageBoxIconType::NoIcon, "Error", reply.error,
                                        OnlineFlowHost::findHost (*this, OnlineFlowHost::Kind::editor), "OK");
        return;
    }
    results = reply.users;
    // updateContent asks for the new row count, so results must be replaced first. The repaint is
    // needed when the count stays the same, since rows that keep their number and selection may
    // not redraw by themselves.
    usersList.updateContent();
    usersList.repaint();
}

void UserSearchPopup::resized()
{
    const auto width = static_cast<float> (getWidth());
    const auto part = [width] (float k) { return static_cast<int> (k * width); };
    // Divides the height into 14 equal lines: at 400 by 400 each is 28 high, the list covers 168
    // from y = 56, and the last line ends at 392. Columns come from the width, so the search
    // button starts at 320 and is 80 wide.
    const int a = getHeight() / 14;
    searchEditor.setBounds (0, 0, part (0.7f), a);
    searchButton.setBounds (part (0.8f), 0, part (0.2f), a);
    usersList.setBounds (0, 2 * a, getWidth(), 6 * a);
    nameLabel.setBounds (0, 9 * a, part (0.3f), a);
    nameField.setBounds (part (0.4f), 9 * a, part (0.6f), a);
    idLabel.setBounds (0, 11 * a, part (0.3f), a);
    idField.setBounds (part (0.4f), 11 * a, part (0.6f), a);
    hideTraceToggle.setBounds (0, 13 * a, part (0.7f), a);
    resetButton.setBounds (part (0.8f), 13 * a, part (0.2f), a);
}

int UserSearchPopup::getNumRows()
{
    return results.size();
}

void UserSearchPopup::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // A list box may ask for rows past the end of the data, so the index is checked before results
    // is read.
    if (rowNumber < 0 || rowNumber >= getNumRows())
        return;
    const auto fill = rowIsSelected ? selectedRowColour : (rowNumber % 2 == 0 ? evenRowColour : oddRowColour);
    g.setColour (juce::Colour (fill));
    g.fillRect (0, 0, width, height);
    g.setColour (usersList.findColour (juce::ListBox::textColourId));
    // The y value is the text's baseline: a row 22 high puts it at 16.
    g.drawSingleLineText (results.getReference (rowNumber).first, 10, static_cast<int> (0.75 * height));
}

void UserSearchPopup::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& user = results.getReference (row);
    // The strings are copied into the fields, so a later search leaves them unchanged until
    // another row is clicked or the fields are reset.
    nameField.setText (user.first, true);
    idField.setText (user.second, true);
}
