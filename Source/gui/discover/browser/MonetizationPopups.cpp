/*
 * Builds the creator programme's two dialogs and the call-out with its questions and answers. Each
 * dialog sits directly inside a host window and reports its outcome through finishHost, which ends
 * the host's modal state with 1 or 0. Markdown goes through showMarkdown, and laidOutArea reads
 * the resulting text size back: the FAQ fits its call-out to it, and the terms use it to work out
 * how far there is to scroll. The terms arrive ready in the constructor, while the FAQ is fetched
 * on a worker thread and handed back to the message thread.
 */
#include "gui/discover/browser/MonetizationPopups.h"

#include "gui/dialogs/Alerts.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/DialogLookAndFeel.h"
#include "online/client/TavrelRequests.h"

namespace
{
const char* const fontProportionProperty = "TextButtonFontProportion";
constexpr double buttonFontProportion = 0.622;

// Ends the modal state of the alert window that holds the popup.
void finishHost (juce::Component& popup, int result)
{
    // Only the direct parent is asked, so the popup must be an immediate child of the modal
    // window. Without a parent the call does nothing.
    if (auto* host = popup.getParentComponent())
        host->exitModalState (result);
}

// Both texts of the programme: white Inter at 14 with a margin of 10, given as Markdown.
void showMarkdown (BarelyMLDisplay& display, const juce::String& markdown)
{
    display.setFont (CorvaneFonts::interRegular (14.0f));
    display.setMargin (10);
    juce::StringPairArray colours;
    colours.set ("default", "#FFF");
    display.setColours (colours);
    // Comes last, so that the blocks are built with the font, margin and colours already in place.
    display.buildBlocksFromMarkup (BarelyMLDisplay::convertMarkdownToMarkup (markdown));
}

juce::Rectangle<int> laidOutArea (BarelyMLDisplay& display)
{
    const auto* text = display.getViewport()->getViewedComponent();
    // With no content the area is empty, so getTextHeight() gives 0 and the mouse listener finds
    // nothing to scroll.
    return text != nullptr ? text->getBounds() : juce::Rectangle<int>();
}

DialogLookAndFeel& darkButtonStyle()
{
    auto& style = DialogLookAndFeel::getInstance();
    // The flag is set on the shared instance and stays set, so it reaches whatever else is drawn
    // with that instance, not just the caller's button.
    style.darkTextButtons = true;
    return style;
}
} // namespace

MonetizationSignupPopup::MonetizationSignupPopup (TavrelManager& managerToUse)
    : manager (managerToUse), dialogLookAndFeel (DialogLookAndFeel::getInstance())
{
    bodyLabel.setText ("Turn your presets into a new income stream today.\nEarn royalties every time your sounds are "
                       "used and enjoy\nseamless automatic payouts.\n\nSigning up is free, secure, and only takes a "
                       "few minutes.",
                       juce::dontSendNotification);
    for (auto* child : std::initializer_list<juce::Component*> { &titleLabel, &bodyLabel, &startButton, &declineButton,
                                                                 &learnMoreLink })
        addAndMakeVisible (child);

    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setFont (CorvaneFonts::interBold (22.0f));
    bodyLabel.setJustificationType (juce::Justification::centred);
    bodyLabel.setFont (CorvaneFonts::interBold (12.0f));

    startButton.onClick = [this] { finishHost (*this, 1); };
    declineButton.onClick = [this] { finishHost (*this, 0); };
    learnMoreLink.onClick = [this] { onLearnMore(); };
    // The shortcut triggers the button itself, so Escape runs the same onClick as a mouse click.
    declineButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    for (auto* button : { &startButton, &declineButton })
        button->getProperties().set (fontProportionProperty, buttonFontProportion);
    declineButton.setLookAndFeel (&darkButtonStyle());

    learnMoreLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (linkColour));
    learnMoreLink.setFont (juce::Font (12.0f, juce::Font::underlined), false, juce::Justification::centred);

    setSize (popupWidth, popupHeight);
}

void MonetizationSignupPopup::resized()
{
    const double w = getWidth();
    // Side margin and usable width as shares of the popup: 2 * 0.058 + 0.884 = 1, which keeps the
    // column centred. At a width of 350 they are about 20 and 309.
    const double b = 0.058 * w;
    const double d = 0.884 * w;
    titleLabel.setBounds (static_cast<int> (b), 40, static_cast<int> (d), 30);
    bodyLabel.setBounds (static_cast<int> (b), 90, static_cast<int> (d), 100);
    // The two buttons of 85 and the gap of 10 are centred as one block of 180, which starts at
    // about 85 in a popup 350 wide.
    declineButton.setBounds (static_cast<int> ((d - 180.0) * 0.5 + b), 210, 85, 30);
    startButton.setBounds (static_cast<int> ((d - 180.0) * 0.5 + b + 10.0 + 85.0), 210, 85, 30);
    learnMoreLink.setBounds (static_cast<int> (0.5 * d + b - 100.0), 255, 200, 20);
}

void MonetizationSignupPopup::onLearnMore()
{
    const juce::Component::SafePointer<MonetizationSignupPopup> safe (this);
    // Taken by value on the message thread, so the worker needs neither the manager nor this
    // popup, which may be gone before the reply comes.
    const TavrelClient::ServiceContext context = manager.serviceContext;
    MyThreadWithProgressWindowSelfDestruct::launch (
        "Loading",
        [safe, context]
        {
            juce::String error;
            TavrelClient::EulaResult result;
            TavrelClient::requestEula (error, context, faqDocumentName, result);
            // Components are touched and deleted on the message thread, so the SafePointer is
            // tested there and not in the worker. The text is converted here, by its explicit byte
            // count, because `result` ends with the worker's function.
            juce::MessageManager::callAsync (
                [safe, error,
                 contents = juce::String::fromUTF8 (result.contents.data(), static_cast<int> (result.contents.size()))]
                {
                    if (safe != nullptr)
                        safe->showFaq (error, contents);
                });
        },
        this);
}

void MonetizationSignupPopup::showFaq (const juce::String& error, const juce::String& contents)
{
    // The error text alone decides between failure and success; the request's outcome is not
    // passed on in any other way.
    if (error.isNotEmpty())
    {
        AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                        "Failed to load FAQ content. " + error, &OnlineFlowHost::findEditor (*this),
                                        "OK");
        return;
    }
    auto content = std::make_unique<MonetizationFAQContent> (contents);
    // A provisional size: the text needs a width to wrap at before it can be measured. The next
    // line then takes the measured area as the final size, so 540 is a starting height and not a
    // limit.
    content->setSize (350, 540);
    content->setSize (content->getTextArea().getWidth(), content->getTextArea().getHeight());
    // The box takes ownership of the content. With no parent component it is placed on the
    // desktop, which is why the link's bounds are given in screen coordinates.
    juce::CallOutBox::launchAsynchronously (std::move (content), learnMoreLink.getScreenBounds(), nullptr);
}

MonetizationFAQContent::MonetizationFAQContent (const juce::String& markdown)
{
    addAndMakeVisible (display);
    showMarkdown (display, markdown);
}

void MonetizationFAQContent::resized()
{
    display.setBounds (getLocalBounds());
}

juce::Rectangle<int> MonetizationFAQContent::getTextArea()
{
    return laidOutArea (display);
}

MonetizationTermsPopup::MonetizationTermsPopup (const juce::String& terms)
    : dialogLookAndFeel (DialogLookAndFeel::getInstance())
{
    // True includes nested children; otherwise moves over the text or the buttons would not reach
    // the listener.
    addMouseListener (&mouseListener, true);

    addAndMakeVisible (titleLabel);
    titleLabel.setJustificationType (juce::Justification::left);
    titleLabel.setFont (CorvaneFonts::interBold (22.0f));

    addAndMakeVisible (termsDisplay);
    showMarkdown (termsDisplay, terms);
    termsDisplay.getViewport()->setScrollBarsShown (true, false, false, false);
    termsDisplay.getViewport()->setViewPosition (0, 0);

    addAndMakeVisible (scrollButton);
    scrollButton.setLookAndFeel (&darkButtonStyle());
    scrollButton.getProperties().set (fontProportionProperty, buttonFontProportion);
    scrollButton.onClick = [this] { scrollButtonClicked(); };

    acceptButton.getProperties().set (fontProportionProperty, buttonFontProportion);
    // Both hidden and disabled at first; enableAccept() lifts the two together.
    acceptButton.setEnabled (false);
    addChildComponent (acceptButton);
    acceptButton.onClick = [this] { finishHost (*this, 1); };

    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] { finishHost (*this, 0); };

    setSize (popupWidth, popupHeight);
}

MonetizationTermsPopup::~MonetizationTermsPopup()
{
    // The listener is a member and is destroyed before the Component base, which must not be left
    // holding a pointer to it.
    removeMouseListener (&mouseListener);
    scrollButton.setLookAndFeel (nullptr);
}

int MonetizationTermsPopup::getTextHeight()
{
    return laidOutArea (termsDisplay).getHeight();
}

int MonetizationTermsPopup::getVisibleHeight()
{
    return termsDisplay.getViewport()->getHeight();
}

// One-way: no method here hides or disables the button again, so scrolling back up keeps it
// available.
void MonetizationTermsPopup::enableAccept()
{
    acceptButton.setEnabled (true);
    acceptButton.setVisible (true);
}

void MonetizationTermsPopup::scrollButtonClicked()
{
    // The listener sets this flag too, so after the user has scrolled to the end by hand and moved
    // the mouse, the first press goes to the top.
    reachedBottom = ! reachedBottom;
    enableAccept();
    scrollButton.setButtonText (reachedBottom ? scrollToTopText : scrollToBottomText);
    // The viewport limits the position to its scroll range, so passing the full text height lands
    // on the end: a text of 800 in a view of 210 stops at 590.
    termsDisplay.getViewport()->setViewPosition (0, reachedBottom ? getTextHeight() : 0);
    repaint();
}

void MonetizationTermsPopup::CustomMouseListener::mouseMove (const juce::MouseEvent&)
{
    const int overflow = popup->getTextHeight() - popup->getVisibleHeight();
    // With a text of 800 and a view of 210 the overflow is 590, and accepting unlocks from
    // position 585. A text that fits has no overflow, so there only the scroll button unlocks it.
    if (overflow <= 0 || popup->termsDisplay.getViewport()->getViewPositionY() < overflow - 5)
        return;
    popup->enableAccept();
    // Mouse moves come in quick succession, so the caption is changed and repainted only on first
    // arrival. Scrolling up by hand does not clear the flag; the button goes on offering the top.
    if (! popup->reachedBottom)
    {
        popup->reachedBottom = true;
        if (popup->scrollButton.getButtonText() != scrollToTopText)
        {
            popup->scrollButton.setButtonText (scrollToTopText);
            popup->scrollButton.repaint();
        }
    }
}

void MonetizationTermsPopup::resized()
{
    const double w = getWidth();
    const double b = 0.058 * w;
    const int c = static_cast<int> (0.884 * w);
    // Left edge shared by the two buttons of 110, centred in the column: about 120 at a width of
    // 350.
    const int x2 = static_cast<int> ((0.884 * w - 110.0) * 0.5 + b);
    titleLabel.setBounds (static_cast<int> (b - 5.0), 0, c, 30);
    termsDisplay.setBounds (static_cast<int> (b), 35, c, 210);
    scrollButton.setBounds (x2, 260, 110, 30);
    acceptButton.setBounds (x2, 295, 110, 30);
    closeButton.setBounds (getWidth() - 17, 0, 17, 17);
}
