/*
 * Drives the sign-up offer and the terms popup through real clicks, key presses and pointer moves,
 * and checks texts, bounds and the modal result each one ends with. Clicks, replies and modal
 * results arrive through the message loop, so nearly each action is followed by a pump or a wait
 * before its effect is checked. Tests that need the service script its answer for the questions
 * document first, then trigger the request. The terms tests follow one rule: the accept button is
 * offered after the end of the text has been reached, and stays offered from then on.
 */
#include "gui/discover/browser/MonetizationPopups.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::StandInReply;

// The popup as the creator-programme flow shows it: the custom component of a modal alert window
// inside the editor; the window's result is recorded.
class HostedPopup
{
public:
    // The popup is passed by reference and stays the caller's: the alert window shows a custom
    // component without owning it. Declare the popup before its host, so that the window goes
    // first.
    HostedPopup (juce::Component& editor, juce::Component& popup)
    {
        window = new juce::AlertWindow ({}, {}, juce::MessageBoxIconType::NoIcon, &editor);
        guard = window;
        editor.addChildComponent (window);
        window->addCustomComponent (&popup);
        // The last argument makes JUCE delete the window once it is dismissed. The callback writes
        // into this object, so the host has to be alive when the result is delivered.
        window->enterModalState (true, juce::ModalCallbackFunction::create ([this] (int value) { result = value; }),
                                 true);
        DiscoverRig::pump();
    }

    ~HostedPopup()
    {
        // After a dismissal JUCE has already deleted the window and the guard reads null. A test
        // that stopped early leaves the window open, and it is deleted here.
        if (guard != nullptr)
            delete guard.getComponent();
    }

    // Dangles once the window has been dismissed; the guard tells whether it still exists.
    juce::AlertWindow* window = nullptr;
    juce::Component::SafePointer<juce::AlertWindow> guard;
    // Empty until the modal state ends, which keeps "not finished yet" apart from a result of 0.
    std::optional<int> result;
};

// Builds a heading and 60 one-line clauses, enough to overflow the terms view so that there is
// something to scroll.
juce::String longTerms()
{
    juce::String text ("# Agreement\n\n");
    for (int i = 1; i <= 60; ++i)
        text << "Clause " << i << " keeps the creator's rights.\n\n";
    return text;
}

// Looks through the top-level desktop windows, since the questions open in a box of their own
// there and not as a child of the editor. Returns null when no box is open, which the tests also
// use to show that none appeared.
juce::CallOutBox* findCallOutBox()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
            return box;
    return nullptr;
}

TEST (DialogStyleInstance, EveryHolderSharesOneStyle)
{
    DiscoverRig rig;
    MonetizationSignupPopup signup (*rig.manager);
    MonetizationTermsPopup terms ("text");
    // Addresses are compared, not settings: both popups must refer to the same object, not to
    // equal copies.
    EXPECT_EQ (&signup.dialogLookAndFeel, &terms.dialogLookAndFeel);
    EXPECT_EQ (&signup.dialogLookAndFeel, &DialogLookAndFeel::getInstance());
    EXPECT_TRUE (DialogLookAndFeel::getInstance().darkTextButtons);
    EXPECT_EQ (&signup.declineButton.getLookAndFeel(), &DialogLookAndFeel::getInstance());
    EXPECT_EQ (&terms.scrollButton.getLookAndFeel(), &DialogLookAndFeel::getInstance());
    // The start button is the exception among the buttons checked here: it has a different look
    // from the shared dialog style.
    EXPECT_NE (&signup.startButton.getLookAndFeel(), &DialogLookAndFeel::getInstance());
}

class MonetizationSignupTest : public ::testing::Test
{
protected:
    // Must stay above the popup, which is built from the rig's manager and has to be destroyed
    // before it.
    DiscoverRig rig;
    MonetizationSignupPopup popup { *rig.manager };
};

TEST_F (MonetizationSignupTest, OfferTextsAndLayout)
{
    EXPECT_EQ (popup.getWidth(), 350);
    EXPECT_EQ (popup.getHeight(), 340);
    EXPECT_EQ (popup.titleLabel.getText(), "Monetize your account?");
    EXPECT_TRUE (popup.bodyLabel.getText().startsWith ("Turn your presets into a new income stream today.\n"));
    EXPECT_TRUE (popup.bodyLabel.getText().endsWith ("\n\nSigning up is free, secure, and only takes a few minutes."));
    EXPECT_EQ (popup.startButton.getButtonText(), "Start earning");
    EXPECT_EQ (popup.declineButton.getButtonText(), "No thanks");
    EXPECT_EQ (popup.learnMoreLink.getButtonText(), "Click here to learn more");
    EXPECT_EQ (popup.learnMoreLink.findColour (juce::HyperlinkButton::textColourId).getARGB(), 0xff5bacd4u);
    for (auto* button : { &popup.startButton, &popup.declineButton })
        EXPECT_DOUBLE_EQ (static_cast<double> (button->getProperties()["TextButtonFontProportion"]), 0.622);
    EXPECT_FLOAT_EQ (popup.titleLabel.getFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (popup.bodyLabel.getFont().getHeight(), 12.0f);

    // b = 0.058 w, d = 0.884 w at w = 350: buttons centred as a pair of 85 with 10 between; the first
    // left edge, 84.99... in double precision, is truncated.
    EXPECT_EQ (popup.titleLabel.getBounds(), juce::Rectangle<int> (20, 40, 309, 30));
    EXPECT_EQ (popup.bodyLabel.getBounds(), juce::Rectangle<int> (20, 90, 309, 100));
    EXPECT_EQ (popup.declineButton.getBounds(), juce::Rectangle<int> (84, 210, 85, 30));
    EXPECT_EQ (popup.startButton.getBounds(), juce::Rectangle<int> (180, 210, 85, 30));
    // The link is centred on its own: (350 - 200) / 2 = 75.
    EXPECT_EQ (popup.learnMoreLink.getBounds(), juce::Rectangle<int> (75, 255, 200, 20));
}

TEST_F (MonetizationSignupTest, ButtonsAndEscapeEndTheAlert)
{
    {
        // The inner scope ends this host before the same popup is put into the next window.
        HostedPopup hosted (*rig.editor, popup);
        // The call goes through the base class because Component declares keyPressed public, while
        // AlertWindow narrows the access of its override. The virtual call still reaches the alert
        // window's own handling.
        static_cast<juce::Component*> (hosted.window)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return hosted.result.has_value(); }));
        // Escape has to give the same result as declining, 0.
        EXPECT_EQ (hosted.result, 0);
        EXPECT_TRUE (popup.declineButton.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    }
    // Each button gets a fresh alert window, since a window ends with its first result. Starting
    // gives 1 and declining 0.
    for (auto [button, expected] : { std::pair { &popup.startButton, 1 }, std::pair { &popup.declineButton, 0 } })
    {
        HostedPopup hosted (*rig.editor, popup);
        button->triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return hosted.result.has_value(); }));
        EXPECT_EQ (hosted.result, expected);
    }
}

TEST_F (MonetizationSignupTest, LearnMoreShowsTheQuestionsInACallOutBox)
{
    // The text is a raw string, so \n reaches the JSON as an escape and becomes a line break when
    // the reply is parsed. The heading and the paragraph then arrive as separate Markdown lines.
    rig.server.reply ("/v1/eula",
                      StandInReply (200, R"({"id":"9","name":"ce_faq","contents":"# Questions\n\nIs it free? Yes.",)"
                                         R"("version":2})"));
    rig.editor->addAndMakeVisible (popup);
    popup.learnMoreLink.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return findCallOutBox() != nullptr; }));
    const auto requests = rig.server.requestsTo ("/v1/eula");
    // One click must lead to exactly one request; the next check shows that it names the questions
    // document.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_NE (requests[0].target.find ("name=ce_faq"), std::string::npos);

    auto* box = findCallOutBox();
    MonetizationFAQContent* content = nullptr;
    // The box holds its content as a child component, so it is found by type. The loop stops at
    // the first match, and the assertion below guards the uses that follow.
    for (int i = 0; i < box->getNumChildComponents() && content == nullptr; ++i)
        content = dynamic_cast<MonetizationFAQContent*> (box->getChildComponent (i));
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 350);
    // The content takes its height from the laid-out text instead of scrolling; the check for more
    // than 20 rules out an empty layout.
    EXPECT_EQ (content->getHeight(), content->getTextArea().getHeight());
    EXPECT_GT (content->getHeight(), 20);
    EXPECT_EQ (content->display.getPalette()["default"], "#FFF");
    EXPECT_FALSE (content->display.getBlocks().isEmpty());
    // Dismissing posts a message and returns at once, so the box is gone after the loop has run
    // for a while.
    box->dismiss();
    DiscoverRig::pump (100);
    EXPECT_EQ (findCallOutBox(), nullptr);
}

TEST_F (MonetizationSignupTest, FailedQuestionsFetchIsShownOverTheEditor)
{
    rig.server.reply ("/v1/eula", StandInReply (404, R"({"detail":"No such document"})"));
    rig.editor->addAndMakeVisible (popup);
    // Created before the click, so that it is already waiting when the alert opens.
    AlertAnswerer answerer ("OK");
    popup.learnMoreLink.triggerClick();
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Error");
    // The message is a fixed sentence followed by the "detail" text of the service's reply.
    EXPECT_EQ (answerer.message, "Failed to load FAQ content. No such document");
    EXPECT_EQ (findCallOutBox(), nullptr);
}

TEST (MonetizationFaqReply, ArrivingAfterThePopupClosedIsDropped)
{
    DiscoverRig rig;
    // The answer waits until the popup has gone.
    corvane::test::AnswerGate gate;
    // Closed before the handler is registered, so no answer can slip through while the popup still
    // exists.
    gate.close();
    rig.server.reply ("/v1/eula",
                      [passage = gate.passage()] (const corvane::test::RecordedRequest&)
                      {
                          passage.pass();
                          return StandInReply (200, R"({"contents":"text"})");
                      });
    // Held by pointer so that the test can destroy it in the middle of the request.
    auto popup = std::make_unique<MonetizationSignupPopup> (*rig.manager);
    rig.editor->addAndMakeVisible (*popup);
    // Called directly instead of through a click, which would first have to travel through the
    // message loop.
    popup->onLearnMore();
    DiscoverRig::pump (20);
    popup.reset();
    // Proves that a request really went out. Without this the final check would also pass if
    // nothing had been asked.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.server.requestsTo ("/v1/eula").size() == 1; }));
    gate.open();
    // The busy window closes after its job has posted the answer, which has then been handled.
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return AlertAnswerer::findAlert() == nullptr; }));
    // Leaves time for a box to open wrongly, because an absence gives nothing to wait for.
    DiscoverRig::pump (100);
    EXPECT_EQ (findCallOutBox(), nullptr);
}

class MonetizationTermsTest : public ::testing::Test
{
protected:
    // Declared before the popup, so that the popup is destroyed first and leaves its parent window
    // while that still exists.
    corvane::test::PeerMouseWindow window { { 100, 100, 450, 400 } };
    MonetizationTermsPopup popup { longTerms() };

    void SetUp() override
    {
        // A modal window still open from before (a busy window whose job has not returned yet) would
        // block the pointer moves these tests make.
        ASSERT_TRUE (DiscoverRig::waitUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
        window.addAndMakeVisible (popup);
        corvane::test::PeerMouseWindow::pump();
    }

    int viewY() { return popup.termsDisplay.getViewport()->getViewPositionY(); }
    // Visible and enabled are separate flags, and the button counts as offered when both are set.
    bool acceptOffered() const { return popup.acceptButton.isVisible() && popup.acceptButton.isEnabled(); }
};

TEST_F (MonetizationTermsTest, StartsAtTheTopWithAcceptHidden)
{
    EXPECT_EQ (popup.titleLabel.getText(), "Terms of Service Agreement");
    EXPECT_EQ (popup.closeButton.getName(), "Exit Settings");
    EXPECT_EQ (popup.scrollButton.getButtonText(), "Scroll to Bottom");
    EXPECT_EQ (popup.acceptButton.getButtonText(), "Accept & Continue");
    EXPECT_FALSE (popup.acceptButton.isVisible());
    EXPECT_FALSE (popup.acceptButton.isEnabled());
    EXPECT_EQ (viewY(), 0);
    EXPECT_TRUE (popup.termsDisplay.getViewport()->isVerticalScrollBarShown());
    EXPECT_FALSE (popup.termsDisplay.getViewport()->isHorizontalScrollBarShown());
    // Precondition of the scrolling tests: the text must be higher than the view.
    EXPECT_GT (popup.getTextHeight(), popup.getVisibleHeight());

    EXPECT_EQ (popup.titleLabel.getBounds(), juce::Rectangle<int> (15, 0, 309, 30));
    EXPECT_EQ (popup.termsDisplay.getBounds(), juce::Rectangle<int> (20, 35, 309, 210));
    EXPECT_EQ (popup.scrollButton.getBounds(), juce::Rectangle<int> (119, 260, 110, 30));
    // The hidden accept button already has its place below the scroll button, so nothing moves
    // when it appears.
    EXPECT_EQ (popup.acceptButton.getBounds(), juce::Rectangle<int> (119, 295, 110, 30));
    EXPECT_EQ (popup.closeButton.getBounds(), juce::Rectangle<int> (333, 0, 17, 17));
}

TEST_F (MonetizationTermsTest, ScrollButtonTwiceLeavesAcceptOfferedAtTheTop)
{
    popup.scrollButton.triggerClick();
    corvane::test::PeerMouseWindow::pump();
    EXPECT_TRUE (acceptOffered());
    EXPECT_EQ (popup.scrollButton.getButtonText(), "Scroll to Top");
    // The last scroll position is the text height less the visible height: a text 1000 high in a
    // view of 200 would end at 800.
    EXPECT_EQ (viewY(), popup.getTextHeight() - popup.getVisibleHeight());

    popup.scrollButton.triggerClick();
    corvane::test::PeerMouseWindow::pump();
    EXPECT_TRUE (acceptOffered());
    // This flag follows the current position and falls back at the top, while the accept button
    // stays offered. The two must not be derived from each other.
    EXPECT_FALSE (popup.reachedBottom);
    EXPECT_EQ (popup.scrollButton.getButtonText(), "Scroll to Bottom");
    EXPECT_EQ (viewY(), 0);
}

TEST_F (MonetizationTermsTest, WheelAloneKeepsAcceptHiddenUntilTheMouseMovesAtTheEnd)
{
    const auto overText = popup.termsDisplay.getBounds().getCentre().toFloat();
    window.hover (overText);
    EXPECT_FALSE (acceptOffered());
    // Six pixels short of the end: a pointer move here must not count as having reached it.
    popup.termsDisplay.getViewport()->setViewPosition (0, popup.getTextHeight() - popup.getVisibleHeight() - 6);
    // Shifted by one pixel so that it is a real move; hovering at the same point again could go
    // unnoticed.
    window.hover (overText.translated (1.0f, 0.0f));
    EXPECT_FALSE (acceptOffered());

    // The wheel as the viewport receives it; checked before the message loop runs again, since JUCE
    // follows a scroll with a pointer move of its own where the pointer rests.
    auto& viewport = *popup.termsDisplay.getViewport();
    const auto at = viewport.getLocalBounds().getCentre().toFloat();
    // A plain event at the centre of the viewport, with no modifiers, no clicks and no drag,
    // naming the viewport as both target and origin.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &viewport, &viewport, juce::Time::getCurrentTime(), at,
                                  juce::Time::getCurrentTime(), 0, false);
    // The braces set each field to zero, so the wheel turns in the vertical direction alone.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -50.0f;
    // Turns far beyond the six pixels that remain; the viewport stops at its last position, which
    // the next check relies on.
    for (int i = 0; i < 20; ++i)
        viewport.mouseWheelMove (event, wheel);
    EXPECT_EQ (viewY(), popup.getTextHeight() - popup.getVisibleHeight());
    EXPECT_FALSE (acceptOffered());

    // A further pixel along, so the pointer moves again, this time with the text at its end.
    window.hover (overText.translated (2.0f, 0.0f));
    EXPECT_TRUE (acceptOffered());
    EXPECT_TRUE (popup.reachedBottom);
    EXPECT_EQ (popup.scrollButton.getButtonText(), "Scroll to Top");
}

TEST (MonetizationTermsShort, TextThatFitsNeedsTheScrollButton)
{
    corvane::test::PeerMouseWindow window { { 100, 100, 350, 340 } };
    MonetizationTermsPopup popup ("Short terms.");
    window.addAndMakeVisible (popup);
    corvane::test::PeerMouseWindow::pump();
    // Guards the premise: if the text did not fit, the rest would test ordinary scrolling.
    ASSERT_LE (popup.getTextHeight(), popup.getVisibleHeight());
    // Moving the mouse over text that has no scroll range does not offer the accept button, even
    // though its end is in view. The scroll button is needed here too.
    window.hover (popup.termsDisplay.getBounds().getCentre().toFloat());
    EXPECT_FALSE (popup.acceptButton.isVisible());
    popup.scrollButton.triggerClick();
    corvane::test::PeerMouseWindow::pump();
    EXPECT_TRUE (popup.acceptButton.isVisible() && popup.acceptButton.isEnabled());
}

TEST (MonetizationTermsResult, AcceptGivesOneAndTheCrossZero)
{
    DiscoverRig rig;
    for (const int expected : { 1, 0 })
    {
        // A new popup for each result, because an accept button once offered stays offered.
        MonetizationTermsPopup popup ("terms");
        HostedPopup hosted (*rig.editor, popup);
        // The accept button starts hidden and disabled, so the end has to be reached before it can
        // be clicked. The pass that closes with the cross takes the same step, which shows that 0
        // is given even when accepting was possible.
        popup.scrollButton.triggerClick();
        DiscoverRig::pump();
        (expected == 1 ? static_cast<juce::Button&> (popup.acceptButton) : popup.closeButton).triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return hosted.result.has_value(); }));
        EXPECT_EQ (hosted.result, expected);
    }
}
} // namespace
