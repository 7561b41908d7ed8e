/*
 * Runs the dialog that checks for updates, shows the result and opens the installer link in the
 * browser. Becoming visible clicks the check button, whose handler shows the busy indicator and
 * starts a check; the report reaches handleAsyncUpdate, which stores the state and calls
 * updateDisplay. There page picks between the result (0) and the changelog (1), and updateState
 * picks the result's height, texts and buttons. The height is applied before the buttons are
 * placed, because their positions are measured from the bottom edge. The checker is shared, so a
 * report can also stem from a check started elsewhere.
 */
#include "gui/views/SoftwareUpdateViewComponent.h"

#include "common/PluginProperties.h"
#include "common/ProductAddresses.h"
#include "common/desktop/DesktopOpener.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Fonts by the look-and-feel's typeface styles, which the dialog look-and-feel resolves to its faces.
juce::Font styledFont (float height, const char* style)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), style, height);
}

void styleVersionLabel (juce::Label& label, juce::Justification justification)
{
    label.setFont (styledFont (15.0f, "Regular"));
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff959595));
}

// The background is left to the caller: the summary's is transparent, the changelog's is set in
// paint. With the transparent highlight, selected text shows no mark.
void styleReadOnlyEditor (juce::TextEditor& editor, float fontHeight)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setPopupMenuEnabled (false);
    editor.setCaretVisible (false);
    // setFont applies to text inserted afterwards, so it has to run before the first setText.
    editor.setFont (styledFont (fontHeight, "Regular"));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
}

juce::String productName()
{
    return PluginProperties::getProductName();
}
} // namespace

void SoftwareUpdateViewComponent::BackgroundDimmer::paint (juce::Graphics& g)
{
    // withAlpha has overloads for uint8 and float; the cast picks the 0 to 255 scale, where 0x80
    // is about half opaque.
    g.fillAll (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x80)));
}

SoftwareUpdateViewComponent::SoftwareUpdateViewComponent()
    : juce::Component ("SoftwareUpdateView"), checker (PluginVersionChecker::getInstance())
{
    closeButton.setAlwaysOnTop (true);
    closeButton.onClick = [this]
    {
        exitModalState (0);
        // Hiding leads to visibilityChanged, which takes the dimmer off the editor.
        setVisible (false);
    };
    backButton.setAlwaysOnTop (true);
    backButton.onClick = [this]
    {
        // Goes back to the last reported result, still held in updateState, without a new check.
        page = 0;
        updateDisplay();
    };

    titleLabel.setFont (styledFont (28.0f, "Bold"));
    titleLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setFont (styledFont (16.0f, "Regular"));
    messageLabel.setJustificationType (juce::Justification::centredTop);
    whatsNewLabel.setText ("What's new:", juce::dontSendNotification);
    whatsNewLabel.setFont (styledFont (20.0f, "Bold"));
    whatsNewLabel.setJustificationType (juce::Justification::centred);

    styleReadOnlyEditor (summaryEditor, 16.0f);
    summaryEditor.setJustification (juce::Justification::centredTop);
    summaryEditor.setLineSpacing (1.5f);
    summaryEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);

    // Serves both captions of this button, "Update for free" and "Downgrade": either way the link
    // is for the latest release.
    updateButton.onClick = [this] { openInstallerLink(); };
    checkButton.onClick = [this]
    {
        // The busy indicator is not among the children hidden here, so it then shows alone.
        setChildrenVisible (false);
        progressIndicator.setVisible (true);
        checker->asyncRefresh();
    };

    changelogLink.setButtonText ("View the full changelog");
    changelogLink.setFont (styledFont (14.0f, "Regular").withStyle (juce::Font::underlined), false,
                           juce::Justification::centred);
    changelogLink.setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);
    changelogLink.onClick = [this]
    {
        page = 1;
        updateDisplay();
    };

    styleReadOnlyEditor (changelogEditor, 14.0f);

    progressIndicator.setTextToDisplay ("Checking...");
    progressIndicator.setPercentageDisplay (false);
    progressIndicator.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xff43fe65));

    installedCaption.setText ("Installed version:", juce::dontSendNotification);
    latestCaption.setText ("Latest version:", juce::dontSendNotification);
    styleVersionLabel (installedCaption, juce::Justification::centredRight);
    styleVersionLabel (latestCaption, juce::Justification::centredRight);
    styleVersionLabel (installedValue, juce::Justification::centredLeft);
    styleVersionLabel (latestValue, juce::Justification::centredLeft);
    // Set once, while updateDisplay renews the latest version with each result.
    installedValue.setText (checker->getInstalledVersion(), juce::dontSendNotification);

    // The order counts, as later children lie in front. The boxes of messageLabel and
    // summaryEditor can reach under the buttons, which are added after them and so stay visible
    // and clickable.
    for (auto* child : std::initializer_list<juce::Component*> {
             &closeButton, &backButton, &titleLabel, &messageLabel, &whatsNewLabel, &summaryEditor, &updateButton,
             &checkButton, &changelogLink, &changelogEditor, &installedCaption, &latestCaption, &installedValue,
             &latestValue })
        addAndMakeVisible (child);
    addChildComponent (progressIndicator);

    setSize (viewWidth, 360);
    // Triggered at once while no check runs, so the last result shows without a new one.
    checker->addListener (this);
}

SoftwareUpdateViewComponent::~SoftwareUpdateViewComponent()
{
    // Unregistering first keeps another report from being queued after the pending one is
    // cancelled.
    checker->removeListener (this);
    cancelPendingUpdate();
}

// The list has to match the constructor's: a child left out would stay on screen during a check.
void SoftwareUpdateViewComponent::setChildrenVisible (bool shouldBeVisible)
{
    for (auto* child : std::initializer_list<juce::Component*> {
             &closeButton, &backButton, &titleLabel, &messageLabel, &whatsNewLabel, &summaryEditor, &updateButton,
             &checkButton, &changelogLink, &changelogEditor, &installedCaption, &latestCaption, &installedValue,
             &latestValue })
        child->setVisible (shouldBeVisible);
}

void SoftwareUpdateViewComponent::handleAsyncUpdate()
{
    // The report of an earlier check, heard while a newer one runs: that one reports when it ends, and
    // until then the busy indicator stays.
    if (checker->isRefreshing())
        return;
    updateState = checker->getUpdateState();
    // closeButton and titleLabel come back only through this call, since updateDisplay never shows
    // them. It does hide again whatever the state has no use for.
    setChildrenVisible (true);
    progressIndicator.setVisible (false);
    page = 0;
    updateDisplay();
}

void SoftwareUpdateViewComponent::applyHeight (int height)
{
    setSize (viewWidth, height);
    // setSize calls resized only when the size changes; this call covers a height that stays the
    // same.
    resized();
    if (auto* parent = getParentComponent())
        setCentrePosition (parent->getWidth() / 2, parent->getHeight() / 2);
}

void SoftwareUpdateViewComponent::updateDisplay()
{
    // The changelog keeps the height of the result it was opened from, and its editor fills the
    // space that leaves.
    if (page == 1)
    {
        titleLabel.setText ("Changelog", juce::dontSendNotification);
        backButton.setVisible (true);
        changelogEditor.setVisible (true);
        changelogEditor.setText (checker->getChangelog(), false);
        for (auto* child : std::initializer_list<juce::Component*> {
                 &messageLabel, &whatsNewLabel, &summaryEditor, &updateButton, &checkButton, &changelogLink,
                 &installedCaption, &latestCaption, &installedValue, &latestValue })
            child->setVisible (false);
        return;
    }
    // A report can arrive while the dialog is closed. Nothing is laid out then, because the next
    // opening starts a check of its own.
    if (! isVisible())
        return;

    // Clears what the previous state or the changelog page left, so each case below only has to
    // show its own children.
    for (auto* child :
         std::initializer_list<juce::Component*> { &backButton, &changelogEditor, &messageLabel, &whatsNewLabel,
                                                   &summaryEditor, &updateButton, &checkButton, &changelogLink })
        child->setVisible (false);
    for (auto* label : { &installedCaption, &latestCaption, &installedValue, &latestValue })
        label->setVisible (true);
    latestValue.setText (updateState == UpdateState::connectionError ? juce::String ("-") : checker->getLatestVersion(),
                         juce::dontSendNotification);

    switch (updateState)
    {
        case UpdateState::upToDate:
            // At height 252 the button is centred at 116 and spans 96 to 136, the link spans 155
            // to 179, and the version lines start at 192.
            applyHeight (252);
            titleLabel.setText ("No new updates available", juce::dontSendNotification);
            messageLabel.setText ("You already have the latest version of " + productName() + " installed.",
                                  juce::dontSendNotification);
            for (auto* child : std::initializer_list<juce::Component*> { &messageLabel, &checkButton, &changelogLink })
                child->setVisible (true);
            checkButton.setCentrePosition (getWidth() / 2, getHeight() - 136);
            break;

        case UpdateState::updateAvailable:
        {
            // The text has to be in the editor before it is measured. The editor's width depends
            // only on viewWidth, so the line breaks found now still hold after applyHeight.
            summaryEditor.setText (checker->getLastUpdateSummary(), false);
            const auto text = summaryEditor.getText();
            // An empty summary counts as 0 without asking for the bounds of an empty range.
            const int textHeight =
                text.isEmpty() ? 0 : summaryEditor.getTextBounds ({ 0, text.length() }).getBounds().getHeight();
            // The editor is 120 high, which caps the view at 376; longer text scrolls. Text 60
            // high gives 316: it ends near 140, and the button, centred at 180, starts at 160.
            applyHeight (256 + std::min (textHeight, summaryEditor.getHeight()));
            titleLabel.setText ("A new " + productName() + " is available", juce::dontSendNotification);
            updateButton.setButtonText ("Update for free");
            for (auto* child : std::initializer_list<juce::Component*> { &whatsNewLabel, &summaryEditor, &updateButton,
                                                                         &changelogLink })
                child->setVisible (true);
            updateButton.setCentrePosition (getWidth() / 2, getHeight() - 136);
            break;
        }

        case UpdateState::betaInstalled:
            applyHeight (270);
            titleLabel.setText ("Beta Version", juce::dontSendNotification);
            messageLabel.setText ("You have a beta version of " + productName() + " installed.\nClick on \"Downgrade\""
                                      + " to get the latest release version.",
                                  juce::dontSendNotification);
            updateButton.setButtonText ("Downgrade");
            for (auto* child :
                 std::initializer_list<juce::Component*> { &messageLabel, &updateButton, &checkButton, &changelogLink })
                child->setVisible (true);
            // The buttons are 180 wide and their centres lie 0.4 of the width apart, so they do
            // not overlap from a width of 450 upwards.
            updateButton.setCentrePosition (static_cast<int> (0.3 * getWidth()), getHeight() - 136);
            checkButton.setCentrePosition (static_cast<int> (0.7 * getWidth()), getHeight() - 136);
            break;

        case UpdateState::connectionError:
            applyHeight (234);
            titleLabel.setText ("Connection Error", juce::dontSendNotification);
            messageLabel.setText ("There is an error connecting to the update server.\nPlease check your internet "
                                  "connection and try again.",
                                  juce::dontSendNotification);
            messageLabel.setVisible (true);
            checkButton.setVisible (true);
            // No changelog link shows in this state, so the button sits nearer the bottom than in
            // the others: at height 234 it spans 114 to 154.
            checkButton.setCentrePosition (getWidth() / 2, getHeight() - 100);
            break;
    }
}

// Built anew on each call from the checker's current latest version, not from the text in
// latestValue.
juce::String SoftwareUpdateViewComponent::getInstallerLink() const
{
    return VersionCheck::installerLink (checker->getLatestVersion(), VersionCheck::currentPlatform(),
                                        ProductAddresses::macInstallerUrl(), ProductAddresses::windowsInstallerUrl(),
                                        ProductAddresses::webShopUrl());
}

void SoftwareUpdateViewComponent::openInstallerLink()
{
    // The browser downloads the installer; the plug-in itself never fetches or runs one.
    DesktopOpener::openWebLink (getInstallerLink());
}

// triggerClick posts the click as a message, so the check starts only after this method has
// returned and the dimmer is in place.
void SoftwareUpdateViewComponent::visibilityChanged()
{
    if (isVisible())
    {
        // Every opening starts a fresh check.
        checkButton.triggerClick();
        juce::AudioProcessorEditor* editor = nullptr;
        // The loop does not stop at the first match, so with nested editors the outermost one gets
        // the dimmer. With no editor among the parents there is no dimmer, but the check still
        // runs.
        for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
            if (auto* found = dynamic_cast<juce::AudioProcessorEditor*> (parent))
                editor = found;
        if (editor != nullptr)
        {
            editor->addAndMakeVisible (dimmer);
            dimmer.setSize (editor->getWidth(), editor->getHeight());
            dimmer.setCentrePosition (editor->getWidth() / 2, editor->getHeight() / 2);
        }
    }
    else if (auto* parent = dimmer.getParentComponent())
    {
        // The parent comes from the dimmer itself, so removal does not depend on where the dialog
        // sits by now.
        parent->removeChildComponent (&dimmer);
    }
}

void SoftwareUpdateViewComponent::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    // Scales a channel to about 5/7 and drops the fraction: 255 becomes 182 and 100 becomes 71.
    const auto darker = [] (juce::uint8 channel)
    { return static_cast<juce::uint8> (static_cast<int> (channel * 0.71428573f)); };
    // Set on each paint, so the colour follows the look-and-feel. setColour reacts only to a
    // changed value, so painting again on the same background asks for no further repaint.
    changelogEditor.setColour (juce::TextEditor::backgroundColourId,
                               juce::Colour (darker (background.getRed()), darker (background.getGreen()),
                                             darker (background.getBlue()), background.getAlpha()));
}

// Titles and texts hang from the top edge, the changelog link and version lines from the bottom,
// so a new height moves only the latter group, recentres the busy indicator and stretches the
// changelog.
void SoftwareUpdateViewComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    progressIndicator.setSize (64, 64);
    progressIndicator.setCentrePosition (w / 2, h / 2);
    closeButton.setBounds (w - 24 - 16, 16, 24, 24);
    backButton.setBounds (16, 16, 24, 24);
    titleLabel.setBounds (0, 8, w, 40);
    // The left edge works out as 25, half of the 50 taken off the width; summaryEditor gets its 50
    // the same way.
    messageLabel.setBounds ((w - (w - 50)) / 2, 56, w - 50, 100);
    whatsNewLabel.setBounds (0, 48, w, 40);
    summaryEditor.setBounds ((w - (w - 100)) / 2, 80, w - 100, 120);
    // Only the size of the two buttons is set here. Their position depends on the state, and
    // updateDisplay sets it after applyHeight.
    updateButton.setSize (180, 40);
    checkButton.setSize (180, 40);
    changelogLink.setSize (w - 50, 24);
    changelogLink.setCentrePosition (w / 2, h - 85);
    // Leaves 60 above and 32 below: at height 252 the editor is 160 high.
    changelogEditor.setBounds (32, 60, w - 64, h - 92);
    // The right-aligned captions end at the middle, where the left-aligned values begin; the two
    // lines are 20 apart.
    installedCaption.setBounds (w / 2 - 240, h - 60, 240, 24);
    latestCaption.setBounds (w / 2 - 240, h - 40, 240, 24);
    installedValue.setBounds (w / 2, h - 60, 240, 24);
    latestValue.setBounds (w / 2, h - 40, 240, 24);
}
