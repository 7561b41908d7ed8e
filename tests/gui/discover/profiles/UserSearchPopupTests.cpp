/*
 * Drives the user search form with key presses and mouse events through the editor's peer, and
 * checks its layout, when it sends a request, how answers change the list, and how rows are
 * painted. Requests go to the rig's server, so a test registers the reply first, then triggers the
 * search, then pumps messages until the effect shows. Good answers replace the list, while refused
 * or malformed ones raise an alert and leave it as it was. Clicking a row copies its name and id
 * into the two read-only fields.
 */
#include "ProfileFixture.h"

#include "gui/discover/profiles/UserSearchPopup.h"

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::StandInReply;

using Rect = juce::Rectangle<int>;
constexpr const char* searchPath = "/v1/search_user";

// The form inside the rig's editor, over the Discover window; keys go through the editor's peer.
class UserSearchPopupTest : public corvane::test::ProfileFixture
{
protected:
    UserSearchPopupTest()
    {
        rig.editor->addAndMakeVisible (popup);
        DiscoverRig::pump();
    }

    // The destructor body runs before the members are destroyed, so the editor lets go of its
    // child while the popup is still whole.
    ~UserSearchPopupTest() override { rig.editor->removeChildComponent (&popup); }

    // Asks for the focus on attempts 0, 25, 50 and 75 only, leaving 25 pumps after each request
    // for it to arrive. Gives up after 100 attempts and returns false.
    bool focus (juce::Component& component)
    {
        for (int attempt = 0; attempt < 100 && ! component.hasKeyboardFocus (false); ++attempt)
        {
            if (attempt % 25 == 0)
                component.grabKeyboardFocus();
            DiscoverRig::pump (20);
        }
        return component.hasKeyboardFocus (false);
    }

    // The peer hands the key to the component that holds the keyboard focus, so a test must call
    // focus first.
    void key (const juce::KeyPress& press)
    {
        rig.editor->getPeer()->handleKeyPress (press);
        DiscoverRig::pump (10);
    }

    void type (const juce::String& text)
    {
        // Iterating a juce::String yields whole code points, so a character of several UTF-8 bytes
        // is still one key press.
        for (auto character : text)
            key (juce::KeyPress (static_cast<int> (character), 0, character));
        DiscoverRig::pump (20);
    }

    // A click on a row of the list through the editor's peer.
    void clickRow (int row)
    {
        // The position is worked out from the row number and row height without a check that the
        // row exists. This lets clickRow (4) on a list of two rows aim at the empty area below
        // them.
        const auto inList = popup.usersList.getRowPosition (row, true).getCentre();
        const auto at = rig.editor->getLocalPoint (&popup.usersList, inList).toFloat();
        auto* peer = rig.editor->getPeer();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // A move without buttons, a press and a release, 20 ms apart, which JUCE reads as one
        // click.
        for (const auto& mods : { juce::ModifierKeys(), left, juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, time += 20);
        // The gap is longer than the double-click time, so the next clickRow counts as a new
        // single click.
        time += 1000;
        DiscoverRig::pump (30);
    }

    size_t searches() const { return rig.server.requestsTo (searchPath).size(); }

    // Answers the next search with the body and runs it for the text.
    void searchWith (const std::string& body, const juce::String& text = "someone")
    {
        rig.server.reply (searchPath, StandInReply (200, body));
        // Counted before the search, because earlier searches of the same test are still in the
        // server's record.
        const auto before = searches();
        // Set without a change notice; performSearch is called directly, so neither the button nor
        // its enabling takes part.
        popup.searchEditor.setText (text, false);
        popup.performSearch();
        // This only shows that the request has reached the server; the pump after it gives the
        // popup time to handle the answer. A failed assertion here leaves this helper only, and
        // the calling test runs on.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return searches() > before; }));
        DiscoverRig::pump (100);
    }

    std::vector<juce::String> names() const
    {
        std::vector<juce::String> list;
        for (const auto& user : popup.results)
            list.push_back (user.first);
        return list;
    }

    // Constructed after the base fixture and destroyed before it, so the rig's manager outlives
    // the popup.
    UserSearchPopup popup { *rig.manager };
    // Event time for clickRow, which must only move forward; each click adds 3 * 20 + 1000 = 1060
    // ms.
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (UserSearchPopupTest, ControlsAndLayout)
{
    EXPECT_EQ (popup.getBounds().withZeroOrigin(), Rect (0, 0, 400, 400));
    // Controls are 28 high and the right-hand ones end at the full width: 320 + 80 = 160 + 240 =
    // 400. The list ends at 56 + 168 = 224, 28 above the name row at 252, and the rows below
    // follow 56 apart.
    const std::pair<juce::Component*, Rect> expected[] = {
        { &popup.searchEditor, Rect (0, 0, 280, 28) },   { &popup.searchButton, Rect (320, 0, 80, 28) },
        { &popup.usersList, Rect (0, 56, 400, 168) },    { &popup.nameLabel, Rect (0, 252, 120, 28) },
        { &popup.nameField, Rect (160, 252, 240, 28) },  { &popup.idLabel, Rect (0, 308, 120, 28) },
        { &popup.idField, Rect (160, 308, 240, 28) },    { &popup.hideTraceToggle, Rect (0, 364, 280, 28) },
        { &popup.resetButton, Rect (320, 364, 80, 28) },
    };
    for (const auto& [control, bounds] : expected)
    {
        EXPECT_EQ (control->getBounds(), bounds) << control->getName();
        EXPECT_TRUE (control->isVisible()) << control->getName();
    }
    EXPECT_EQ (popup.searchEditor.getName(), "Search for user");
    EXPECT_EQ (popup.usersList.getName(), "Users");
    EXPECT_EQ (popup.nameLabel.getText(), "Selected user name: ");
    EXPECT_EQ (popup.idLabel.getText(), "Selected user id: ");
    EXPECT_EQ (popup.hideTraceToggle.getButtonText(), "Hide trace");
    EXPECT_TRUE (popup.nameField.isReadOnly());
    EXPECT_TRUE (popup.idField.isReadOnly());
    EXPECT_EQ (popup.usersList.getModel(), &popup);
}

TEST_F (UserSearchPopupTest, ThreeCodePointsEnableTheButtonAndReturnClicksIt)
{
    rig.server.reply (searchPath, StandInReply (200, "[]"));
    ASSERT_TRUE (focus (popup.searchEditor));
    EXPECT_FALSE (popup.searchButton.isEnabled());
    type ("ab");
    EXPECT_FALSE (popup.searchButton.isEnabled());
    key (juce::KeyPress (juce::KeyPress::returnKey));
    // There is no event to wait for when nothing should happen, so the pump leaves time for a
    // wrong request to show up.
    DiscoverRig::pump (300);
    EXPECT_EQ (searches(), 0u);

    // Two bytes in UTF-8, one character.
    type (juce::String::fromUTF8 ("\xc3\xab"));
    // The text is now three characters long, in four bytes.
    EXPECT_TRUE (popup.searchButton.isEnabled());
    key (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return searches() == 1; }));
    const auto request = rig.server.requestsTo (searchPath)[0];
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.params.find ("search")->second, "ab\xc3\xab");
    EXPECT_EQ (request.params.find ("product_type")->second, rig.manager->serviceContext.config.productType);
    // If the product type is missing, find returns npos, the largest value, and the check fails as
    // well.
    EXPECT_LT (request.target.find ("?product_type="), request.target.find ("&search="));
}

TEST_F (UserSearchPopupTest, AnswersFillTheListOrShowTheErrorKeepingIt)
{
    searchWith (R"([{"name":"carol","id":"c1"},{"name":"dave"}])");
    EXPECT_EQ (names(), (std::vector<juce::String> { "carol", "dave" }));

    // A user without an id leaves the id field empty.
    clickRow (0);
    EXPECT_EQ (popup.nameField.getText(), "carol");
    EXPECT_EQ (popup.idField.getText(), "c1");
    clickRow (1);
    EXPECT_EQ (popup.nameField.getText(), "dave");
    EXPECT_EQ (popup.idField.getText(), "");
    // Below the last row.
    clickRow (4);
    // A click that hits no row leaves the last choice in the fields.
    EXPECT_EQ (popup.nameField.getText(), "dave");

    // One bad entry refuses the whole answer: erin is valid, yet she is not added because the 5
    // beside her is no object. A lone object instead of an array is refused too.
    for (const auto& [body, message] :
         { std::pair<std::string, juce::String> (R"([{"name":"erin","id":"e1"},5])", "Invalid response"),
           std::pair<std::string, juce::String> (R"({"name":"erin"})", "Invalid response") })
    {
        // Created before the search, so that it is already waiting when the alert opens.
        AlertAnswerer ok ("OK");
        searchWith (body);
        ASSERT_TRUE (ok.wait()) << body;
        EXPECT_EQ (ok.title, "Error");
        EXPECT_EQ (ok.message, message);
        EXPECT_EQ (names(), (std::vector<juce::String> { "carol", "dave" })) << body;
    }

    // The service's own refusal, the same way.
    {
        AlertAnswerer ok ("OK");
        rig.server.reply (searchPath, StandInReply (400, R"({"detail":"Query too short"})"));
        // Searches again for the text that searchWith left in the editor.
        popup.performSearch();
        ASSERT_TRUE (ok.wait());
        EXPECT_EQ (ok.title, "Error");
        EXPECT_EQ (names().size(), 2u);
    }

    // An empty array is a valid answer, so it clears the list without an alert.
    searchWith ("[]");
    EXPECT_TRUE (names().empty());
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);

    // Reset clears the choice but keeps the list.
    searchWith (R"([{"name":"carol","id":"c1"}])");
    clickRow (0);
    ASSERT_EQ (popup.usersList.getNumSelectedRows(), 1);
    ASSERT_EQ (popup.nameField.getText(), "carol");
    popup.resetButton.triggerClick();
    // triggerClick only posts the click, which is carried out when messages are pumped.
    DiscoverRig::pump (50);
    EXPECT_EQ (popup.usersList.getNumSelectedRows(), 0);
    EXPECT_TRUE (popup.nameField.isEmpty());
    EXPECT_TRUE (popup.idField.isEmpty());
    EXPECT_EQ (names().size(), 1u);
}

TEST_F (UserSearchPopupTest, RowsPaintTheirFill)
{
    searchWith (R"([{"name":"carol","id":"c1"},{"name":"dave","id":"d1"}])");
    // The row painted over opaque black, against the colour laid over black.
    const auto paintsAs = [this] (int row, bool selected, juce::Colour fill)
    {
        juce::Image image (juce::Image::RGB, 300, 28, true);
        {
            // The graphics context must end before the pixel is read, so that all drawing has
            // reached the image.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            popup.paintListBoxItem (row, g, 300, 28, selected);
        }
        // The last pixel of the 300 by 28 image, so the fill has to reach the far corner.
        const auto pixel = image.getPixelAt (299, 27);
        const auto expected = juce::Colours::black.overlaidWith (fill);
        // One step per channel is allowed for rounding. The two stripe colours stay distinct: 149
        // * 26 / 255 is about 15 and 149 * 13 / 255 about 8.
        return std::abs (pixel.getRed() - expected.getRed()) <= 1
               && std::abs (pixel.getGreen() - expected.getGreen()) <= 1
               && std::abs (pixel.getBlue() - expected.getBlue()) <= 1;
    };
    EXPECT_TRUE (paintsAs (0, true, juce::Colour (0xff5d7e8e)));
    EXPECT_TRUE (paintsAs (1, true, juce::Colour (0xff5d7e8e)));
    EXPECT_TRUE (paintsAs (0, false, juce::Colour (0x1a959595)));
    EXPECT_TRUE (paintsAs (1, false, juce::Colour (0x0d959595)));
    EXPECT_FALSE (paintsAs (1, false, juce::Colour (0x1a959595)));
    // Only rows 0 and 1 exist; a row number past the end or below zero must paint nothing, even
    // when marked as selected.
    EXPECT_TRUE (paintsAs (2, true, juce::Colours::transparentBlack));
    EXPECT_TRUE (paintsAs (-1, true, juce::Colours::transparentBlack));
}
} // namespace
