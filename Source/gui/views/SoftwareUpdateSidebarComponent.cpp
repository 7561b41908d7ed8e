/*
 * Paints an entry header and, over it, a badge for the update state last reported. The checker's
 * reports arrive through handleAsyncUpdate, which stores the state and the badge text; paint reads
 * only these two members and never asks the checker. Icons are loaded apart from that, on
 * construction and whenever updateIcons is called.
 */
#include "gui/views/SoftwareUpdateSidebarComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

SoftwareUpdateSidebarComponent::SoftwareUpdateSidebarComponent()
    : PanelHeader (&offIcon, &onIcon, "Update"), checker (PluginVersionChecker::getInstance())
{
    checker->addListener (this);
    updateIcons();
}

SoftwareUpdateSidebarComponent::~SoftwareUpdateSidebarComponent()
{
    checker->removeListener (this);
    // Comes after removeListener, so no new report can be queued once the pending one is dropped.
    cancelPendingUpdate();
}

void SoftwareUpdateSidebarComponent::updateIcons()
{
    const juce::String scheme = CorvaneLookAndFeel::getInstance().getColourScheme() != 0 ? "LightMode" : "DarkMode";
    offIcon = CachedResampledImage::create (CorvaneResourceLoader::getImage ("IconSidebarUpdateOff" + scheme + ".png"));
    onIcon = CachedResampledImage::create (CorvaneResourceLoader::getImage ("IconSidebarUpdateOn" + scheme + ".png"));
    repaint();
}

void SoftwareUpdateSidebarComponent::handleAsyncUpdate()
{
    updateState = checker->getUpdateState();
    // upToDate and connectionError both end in the last branch, so a connection error also removes
    // an earlier badge.
    if (updateState == UpdateState::updateAvailable)
        badgeText = "Update\navailable!";
    else if (updateState == UpdateState::betaInstalled)
        badgeText = "Beta\nversion";
    else
        badgeText.clear();
    repaint();
}

void SoftwareUpdateSidebarComponent::paint (juce::Graphics& g)
{
    PanelHeader::paint (g);
    if (badgeText.isEmpty())
        return;

    const bool light = CorvaneLookAndFeel::getInstance().getColourScheme() != 0;
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    if (updateState == UpdateState::updateAvailable)
        g.setColour (juce::Colour (light ? 0xff8216b1u : 0xff43fe65u));
    else
        g.setColour (light ? juce::Colours::black : juce::Colours::white);
    g.setFont (CorvaneFonts::interItalic (0.35f * height));
    // In a header of 182 by 35 the text column starts at x 109, is 67 wide and has its first
    // baseline at y 16.
    g.drawMultiLineText (badgeText, static_cast<int> (0.6f * width), static_cast<int> (0.47f * height),
                         static_cast<int> (0.37f * width), juce::Justification::right, 0.0f);
}
