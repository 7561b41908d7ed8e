#include "TracerWizardFixture.h"

#include "gui/tracer/CallOutBoxLabelComponent.h"
#include "gui/tracer/NeuralTracerGraphicComponent.h"

// This file's names stay its own when the program's files compile in batches.
namespace tracer_popup_tests
{

namespace
{
using corvane::test::pumpMessages;
using corvane::test::TracerWizard;
} // namespace

TEST_F (TracerWizard, DiagramPopupDimsTheHostUntilItsCrossIsClicked)
{
    auto* page = host->getCurrentPage();
    NeuralTracerGraphicComponent popup (plugin, "routingDiagramPopup");
    page->addChildComponent (popup);
    popup.setBounds (page->getLocalBounds());
    popup.image = juce::Image (juce::Image::RGB, 100, 1000, true);
    popup.titleLabel.setText ("Amp + Cab", juce::dontSendNotification);

    // Without a component to dim the panel shows alone.
    const int children = host->getNumChildComponents();
    popup.setVisible (true);
    EXPECT_EQ (host->getNumChildComponents(), children);
    popup.setVisible (false);

    popup.componentToDim = host.get();
    popup.setVisible (true);
    auto& dimmer = popup.backgroundDimmer;
    ASSERT_EQ (dimmer.getParentComponent(), host.get());
    EXPECT_EQ (dimmer.getBounds(), host->getLocalBounds());
    // The page with the popup stays above the dimmer, everything else of the host lies under it.
    EXPECT_EQ (host->getIndexOfChildComponent (page), host->getNumChildComponents() - 1);
    EXPECT_EQ (host->getIndexOfChildComponent (&dimmer), host->getNumChildComponents() - 2);
    const auto shown = host->createComponentSnapshot (host->getLocalBounds());
    EXPECT_EQ (shown.getPixelAt (5, 30), juce::Colours::black);
    // The dimmed forward button: half of its colour.
    const auto forward = host->forwardButton.getBounds().getCentre();
    EXPECT_LT (shown.getPixelAt (forward.x, forward.y).getBrightness(), 0.55f);

    // A tall picture is limited by 0.8 of the height and centred in its box.
    const auto area = popup.getImageArea();
    EXPECT_FLOAT_EQ (area.getHeight(), 0.8f * 517.0f);
    EXPECT_FLOAT_EQ (area.getWidth(), 0.8f * 517.0f / 10.0f);
    EXPECT_FLOAT_EQ (area.getCentreX(), 0.5f * 1089.0f);
    EXPECT_FLOAT_EQ (area.getCentreY(), 0.5f * 517.0f);
    popup.image = juce::Image (juce::Image::RGB, 1000, 10, true);
    EXPECT_FLOAT_EQ (popup.getImageArea().getWidth(), 0.76f * 1089.0f);
    EXPECT_EQ (popup.titleLabel.getBounds().getCentre(), juce::Point<int> (544, 20));
    EXPECT_EQ (popup.closeButton.getBounds(), juce::Rectangle<int> (947, 8, 24, 24));

    popup.closeButton.triggerClick();
    pumpMessages();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (dimmer.getParentComponent(), nullptr);
    EXPECT_EQ (host->getNumChildComponents(), children);
    // Hiding again changes nothing.
    popup.setVisible (false);
    EXPECT_EQ (host->getNumChildComponents(), children);
}

TEST (CallOutBoxLabel, MarginIsFivePercentOfTheHeightTruncated)
{
    struct Case
    {
        int width;
        int height;
        juce::Rectangle<int> label;
    };
    const Case cases[] = {
        { 100, 20, { 1, 1, 98, 18 } },
        { 100, 19, { 0, 0, 100, 19 } },
        { 653, 103, { 5, 5, 643, 93 } },
        { 10, 200, { 10, 10, 0, 180 } },
    };
    for (const auto& c : cases)
    {
        CallOutBoxLabelComponent content ("Help", 0.06);
        content.setSize (c.width, c.height);
        EXPECT_EQ (content.getLabel().getBounds(), c.label);
        EXPECT_FLOAT_EQ (content.getLabel().getFont().getHeight(), juce::jmax (0.1f, 0.06f * c.label.getHeight()));
        EXPECT_EQ (content.getLabel().getJustificationType(), juce::Justification::centredTop);
        EXPECT_EQ (content.getLabel().getText(), "Help");
    }
}

} // namespace tracer_popup_tests
