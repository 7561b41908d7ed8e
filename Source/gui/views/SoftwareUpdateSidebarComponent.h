#pragma once

#include "gui/views/CustomConcertinaPanel.h"
#include "gui/views/PluginVersionChecker.h"

#include <memory>

// The sidebar's "Update" entry: an entry header that adds a two-line badge while an update is
// available or a beta build is installed. It follows every check of the shared version checker,
// whether the update view shows or not. Message thread only.
class SoftwareUpdateSidebarComponent : public CustomConcertinaPanel::PanelHeader, public juce::AsyncUpdater
{
public:
    SoftwareUpdateSidebarComponent();
    ~SoftwareUpdateSidebarComponent() override;

    // Reloads the two icons for the main look-and-feel's scheme.
    void updateIcons();

    UpdateState getUpdateState() const noexcept { return updateState; }
    const juce::String& getBadgeText() const noexcept { return badgeText; }
    const ImageSlot& getOffIcon() const noexcept { return offIcon; }
    const ImageSlot& getOnIcon() const noexcept { return onIcon; }

    void paint (juce::Graphics&) override;
    void handleAsyncUpdate() override;

private:
    std::shared_ptr<PluginVersionChecker> checker;
    UpdateState updateState = UpdateState::upToDate;
    juce::String badgeText;
    ImageSlot offIcon;
    ImageSlot onIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoftwareUpdateSidebarComponent)
};
