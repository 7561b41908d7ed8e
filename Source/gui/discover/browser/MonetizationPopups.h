#pragma once

#include "gui/assistant/BarelyMLDisplay.h"
#include "gui/controls/CloseButtonX.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DialogLookAndFeel;
class TavrelManager;

// The creator programme's offer, shown as the custom component of an alert window: "Start
// earning" ends that window's modal state with 1, "No thanks" (also Escape) with 0, and the link
// below fetches the programme's questions and answers into a call-out box. Message thread only.
class MonetizationSignupPopup : public juce::Component
{
public:
    explicit MonetizationSignupPopup (TavrelManager& managerToUse);

    void paint (juce::Graphics&) override {}
    void resized() override;

    // Fetches the "ce_faq" text behind a "Loading" window over the popup and shows it in a call-out
    // box at the link, or the failure over the editor; a reply after the popup closed is dropped.
    void onLearnMore();

    static constexpr int popupWidth = 350;
    static constexpr int popupHeight = 340;
    static constexpr juce::uint32 linkColour = 0xff5bacd4;
    static constexpr const char* faqDocumentName = "ce_faq";

    TavrelManager& manager;
    DialogLookAndFeel& dialogLookAndFeel;
    juce::Label titleLabel { "Monetize your account?", "Monetize your account?" };
    juce::Label bodyLabel;
    juce::TextButton startButton { "Start earning" };
    juce::TextButton declineButton { "No thanks" };
    juce::HyperlinkButton learnMoreLink { "Click here to learn more", juce::URL() };

private:
    void showFaq (const juce::String& error, const juce::String& contents);
};

// The programme's questions and answers as laid-out markup, filling the component.
class MonetizationFAQContent : public juce::Component
{
public:
    // The display's text style; the content is Markdown.
    explicit MonetizationFAQContent (const juce::String& markdown);

    void paint (juce::Graphics&) override {}
    void resized() override;

    // The display's laid-out text area at its current width.
    juce::Rectangle<int> getTextArea();

    BarelyMLDisplay display;
};

// The programme's terms (Markdown) in a scrolling view. "Accept & Continue" (result 1) stays hidden
// and disabled until the scroll button was pressed once or the mouse moved while the text was
// within 5 pixels of its end; the cross closes with 0. Message thread only.
class MonetizationTermsPopup : public juce::Component
{
public:
    explicit MonetizationTermsPopup (const juce::String& terms);
    ~MonetizationTermsPopup() override;

    void resized() override;

    // Any mouse move over the popup or its children.
    class CustomMouseListener : public juce::MouseListener
    {
    public:
        explicit CustomMouseListener (MonetizationTermsPopup* popupToWatch) : popup (popupToWatch) {}
        void mouseMove (const juce::MouseEvent&) override;

    private:
        MonetizationTermsPopup* popup;
    };

    // Toggles between the end and the start of the text; shows and enables the accept button.
    void scrollButtonClicked();
    // Height of the laid-out text, and of the visible part of it.
    int getTextHeight();
    int getVisibleHeight();

    static constexpr int popupWidth = 350;
    static constexpr int popupHeight = 340;
    static constexpr const char* scrollToBottomText = "Scroll to Bottom";
    static constexpr const char* scrollToTopText = "Scroll to Top";

    DialogLookAndFeel& dialogLookAndFeel;
    CustomMouseListener mouseListener { this };
    juce::Label titleLabel { {}, "Terms of Service Agreement" };
    BarelyMLDisplay termsDisplay;
    juce::TextButton scrollButton { scrollToBottomText };
    juce::TextButton acceptButton { "Accept & Continue" };
    CloseButtonX closeButton { "Exit Settings" };
    bool reachedBottom = false;

private:
    void enableAccept();
};
