#pragma once

#include "gui/controls/CloseButtonX.h"
#include "gui/controls/ShownProgressBar.h"
#include "gui/views/PluginVersionChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The software update pop-up inside the editor window: the state of the last check with its texts
// and buttons, the current release's summary, the full changelog on a second page, the installed and
// latest versions, and the link to the current release's installer. Each opening starts a fresh
// check; while it runs only the busy indicator shows. While the view shows, a dimmer darkens the rest
// of the editor beneath it. Message thread only.
class SoftwareUpdateViewComponent : public juce::Component, public juce::AsyncUpdater
{
public:
    // Black at half alpha over the whole editor.
    class BackgroundDimmer : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    static constexpr int viewWidth = 530;

    SoftwareUpdateViewComponent();
    ~SoftwareUpdateViewComponent() override;

    // Lays out the current page for the update state.
    void updateDisplay();
    // Shows or hides every child but the busy indicator.
    void setChildrenVisible (bool shouldBeVisible);
    // Where the update button sends the browser for the checker's latest version.
    juce::String getInstallerLink() const;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleAsyncUpdate() override;

    int page = 0; // 0 the state's main page, 1 the changelog
    std::shared_ptr<PluginVersionChecker> checker;
    UpdateState updateState = UpdateState::upToDate;
    BackgroundDimmer dimmer;
    CloseButtonX closeButton { "Close Pop-up" };
    juce::TextButton backButton { "<" };
    juce::Label titleLabel;
    juce::Label messageLabel;
    juce::Label whatsNewLabel;
    juce::TextEditor summaryEditor;
    juce::TextButton updateButton;
    juce::TextButton checkButton { "Check For Updates" };
    juce::HyperlinkButton changelogLink;
    juce::TextEditor changelogEditor;
    double busyProgress = 100.0; // outside 0 to 1: the endless busy animation
    ShownProgressBar progressIndicator { busyProgress };
    juce::Label installedCaption;
    juce::Label latestCaption;
    juce::Label installedValue;
    juce::Label latestValue;

private:
    // Sets the view's height, lays it out again and centres it in its parent.
    void applyHeight (int height);
    void openInstallerLink();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftwareUpdateViewComponent)
};
