/*
 * Shows a list of users as clickable rows in a scrolling column under a title and a close cross.
 * The list creates the rows, attaches each row's mouse listener and sets its own size last, which
 * triggers the layout. A click on a row queues the opening of that user's profile and then ends
 * the open modal windows, the list's own among them. List and rows scale from their widths against
 * separate design widths, which match when the list is 384 wide and its rows 376.
 */
#include "gui/discover/profiles/UserProfilesList.h"

#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/fonts/CorvaneFonts.h"

#include <cmath>

namespace
{
// Rounds outward so that scaling never trims a control: a box from 10.5 to 30.5 becomes 10 to 31.
juce::Rectangle<int> containing (float x, float y, float w, float h)
{
    return juce::Rectangle<float> (x, y, w, h).getSmallestIntegerContainer();
}
} // namespace

UserProfileListItem::UserProfileListItem (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                                          TavrelManager& managerToUse)
    : UserProfileBase (std::move (userToShow), mainWindow, managerToUse)
{
}

UserProfileListItem::~UserProfileListItem()
{
    // The listener is a member and dies before the component base does, so it is unregistered
    // while both still exist.
    removeMouseListener (&mouseListener);
}

void UserProfileListItem::paint (juce::Graphics& g)
{
    const float x = static_cast<float> (getWidth()) / designWidth;
    // At the design width of 376 the picture is 58 high and starts at 1, which leaves one pixel
    // above and below in a 60-pixel row.
    drawUserImage (g, juce::Colour (0x00000000), { 0.0f, x, 58.0f * x, 58.0f * x });
}

void UserProfileListItem::resized()
{
    const float x = static_cast<float> (getWidth()) / designWidth;
    nameLabel.setBounds (containing (77.0f * x, 21.0f * x, 195.0f * x, 24.0f * x));
    DiscoverText::setFontIfDifferent (nameLabel, CorvaneFonts::interRegular (19.2f * x));
    followButton.setBounds (containing (274.0f * x, 19.0f * x, 100.0f * x, 32.0f * x));
    if (checkmark != nullptr)
    {
        // The badge follows the end of the name, so the name's font must be set before this
        // measurement. At scale 1, text 60.2 wide puts the badge at 88 + 61 = 149, in a box 27
        // wide and 16 high.
        const float t = nameLabel.getFont().getStringWidthFloat (nameLabel.getText());
        const int left = static_cast<int> (std::floor (88.0f * x)) + static_cast<int> (std::ceil (t));
        const int top = static_cast<int> (std::floor (25.0f * x));
        const int width = static_cast<int> (std::ceil (115.0f * x)) - static_cast<int> (std::floor (88.0f * x));
        const int height = static_cast<int> (std::ceil (41.0f * x)) - top;
        checkmark->setTransformToFit (juce::Rectangle<int> (left, top, width, height).toFloat(),
                                      juce::RectanglePlacement::centred);
    }
}

void UserProfileListItem::ThisMouseListener::mouseUp (const juce::MouseEvent& event)
{
    // The listener also hears the row's children, so a click on the follow button arrives here and
    // must not open the profile.
    if (event.originalComponent == &row.followButton)
        return;
    // Queued before the windows close, while the row can still be read. The message carries a copy
    // of the name and a safe pointer to the main window, so it needs nothing from the row when it
    // runs.
    juce::MessageManager::callAsync (
        [window = juce::Component::SafePointer<TavrelMainComponent> (&row.main), name = row.user.name]
        {
            if (window != nullptr)
                window->showUserProfile (name);
        });
    // The row goes with its window below: nothing of it is touched after this loop.
    while (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (0);
}

UserProfilesList::UserProfilesList (const juce::String& title, juce::Array<TavrelClient::TavrelUserInfo> users,
                                    TavrelMainComponent& mainWindow, TavrelManager& managerToUse)
    : titleLabel (title, title)
{
    for (auto& user : users)
    {
        auto row = std::make_unique<UserProfileListItem> (user, mainWindow, managerToUse);
        row->addAndMakeVisible (row->nameLabel);
        row->addAndMakeVisible (row->followButton);
        if (row->checkmark != nullptr)
            row->addAndMakeVisible (*row->checkmark);
        // Passing true includes nested children, so the name label must already take part in the
        // row for clicks on it to count as clicks on the row.
        row->addMouseListener (&row->mouseListener, true);
        content.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }
    closeButton->onClick = [this]
    {
        // Relies on the list being a direct child of the modal window; without a parent the click
        // does nothing.
        if (auto* window = getParentComponent())
            window->exitModalState (0);
    };
    titleLabel.setJustificationType (juce::Justification::centred);
    // Passing false leaves ownership with the list, since content is a member and the viewport
    // must not delete it.
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (*closeButton);
    addAndMakeVisible (viewport);
    setSize (designWidth, designHeight);
}

UserProfilesList::~UserProfilesList()
{
    // Members are destroyed in reverse order, so content would go before the rows. Emptying the
    // vector here removes the rows, last first, while content still exists.
    while (! rows.empty())
        rows.pop_back();
}

void UserProfilesList::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // At 384 by 456, d is 1: the cross is 23 square, the title has 23 free on both sides and so
    // stays centred, and the viewport starts at 46 with a height of 380. The min calls keep sizes
    // from going negative in a small window.
    const float d = static_cast<float> (W) / static_cast<float> (designWidth);
    const int a = static_cast<int> (23.0f * d);
    const int r = std::min (H, a);
    const int c = std::min (W, a);
    closeButton->setBounds (W - c, 0, c, r);
    const int titleX = std::min (W - c, a);
    titleLabel.setBounds (titleX, 0, (W - c) - titleX, r);
    const int g = std::min (H - r, a);
    const int rest = H - r - g;
    viewport.setBounds (0, r + g, W, rest - std::min (rest, static_cast<int> (30.0f * d)));

    const int n = static_cast<int> (rows.size());
    const int contentWidth = static_cast<int> (static_cast<float> (viewport.getWidth()) - 8.0f * d);
    // Rows repeat every 70 units and are 60 high, so the last gap of 10 is taken off: three rows
    // need 200. An empty list is handled apart because the formula would give -10.
    const int contentHeight = n == 0 ? 0 : static_cast<int> (static_cast<float> (n) * 70.0f * d - 10.0f * d);
    content.setSize (contentWidth, contentHeight);
    for (int i = 0; i < n; ++i)
        rows[static_cast<size_t> (i)]->setBounds (0, static_cast<int> (static_cast<float> (i) * 70.0f * d),
                                                  contentWidth, static_cast<int> (60.0f * d));
    DiscoverText::setFontIfDifferent (titleLabel, CorvaneFonts::interBold (23.0f * d).withTypefaceStyle ("Bold"));
}
