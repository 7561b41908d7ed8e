/*
 * Shows a picture scaled to fit a dark rounded panel and darkens another component meanwhile.
 * Painting takes its geometry from getImageArea(), while onVisibilityChanged() moves the dimmer
 * into and out of componentToDim. The close cross just hides the panel and leaves the dimmer's
 * removal to that handler.
 */
#include "gui/tracer/NeuralTracerGraphicComponent.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"
#include "gui/tracer/NeuralTracerComponentCommons.h"

void NeuralTracerGraphicComponent::BackgroundDimmer::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));
}

NeuralTracerGraphicComponent::NeuralTracerGraphicComponent (EditorHost& owner, const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (owner), componentName), closeButton ("Close Diagram")
{
    addAndMakeVisible (closeButton);
    closeButton.onClick = [this] { setVisible (false); };
    closeButton.setSize (24, 24);

    addAndMakeVisible (titleLabel);
    titleLabel.setSize (400, 30);
    titleLabel.setFontHeightProportion (juce::Font (CorvaneFonts::getInterBoldTypeface()), 0.8f);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setMinimumHorizontalScale (1.0f);

    // paint() leaves the outer tenth on each side and the rounded corners untouched, so what lies
    // behind must still be drawn.
    setOpaque (false);
    enableResizing (NeuralTracerComponentCommons::pageDesignWidth, NeuralTracerComponentCommons::pageDesignHeight);
}

NeuralTracerGraphicComponent::~NeuralTracerGraphicComponent()
{
    // The dimmer is a member: it must not stay behind in the dimmed component.
    if (auto* parent = backgroundDimmer.getParentComponent())
        parent->removeChildComponent (&backgroundDimmer);
}

juce::Rectangle<float> NeuralTracerGraphicComponent::getImageArea() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    if (! image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
        return {};
    // The smaller of the two ratios keeps the proportions and fits both sides. At 1089 x 517 the
    // box is about 827.6 x 413.6, so a 1000 x 1000 picture gets scale 0.4136 and is centred at
    // (544.5, 258.5).
    const juce::Rectangle<float> box (0.12f * w, 0.1f * h, 0.76f * w, 0.8f * h);
    const float scale = juce::jmin (box.getWidth() / static_cast<float> (image.getWidth()),
                                    box.getHeight() / static_cast<float> (image.getHeight()));
    return juce::Rectangle<float> (static_cast<float> (image.getWidth()) * scale,
                                   static_cast<float> (image.getHeight()) * scale)
        .withCentre (box.getCentre());
}

void NeuralTracerGraphicComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    g.setColour (juce::Colour (0xff2f2f2f));
    g.fillRoundedRectangle (0.1f * w, 0.0f, 0.8f * w, static_cast<float> (getHeight()), 10.0f);
    const auto area = getImageArea();
    // An empty area also stands for an invalid picture, whose width would otherwise be the divisor
    // below.
    if (area.isEmpty() || g.getClipBounds().isEmpty())
        return;
    const float scale = area.getWidth() / static_cast<float> (image.getWidth());
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale).translated (area.getX(), area.getY()));
}

void NeuralTracerGraphicComponent::layoutComponents()
{
    if (auto* helper = getResizeHelper())
    {
        helper->setScaledCentre (&titleLabel, NeuralTracerComponentCommons::pageDesignWidth / 2, 20);
        // 0.87 * 1089 truncates to 947, inside the panel's right edge at 0.9 * 1089 = 980.1.
        helper->setScaledBounds (&closeButton, static_cast<int> (0.87 * NeuralTracerComponentCommons::pageDesignWidth),
                                 8);
    }
}

void NeuralTracerGraphicComponent::onVisibilityChanged()
{
    if (componentToDim == nullptr)
        return;
    // isShowing() also requires visible parents, so a panel made visible inside a hidden parent
    // takes the removal path below.
    if (isShowing())
    {
        backgroundDimmer.setVisible (true);
        // Adding it again to the same parent changes nothing, so repeated calls are harmless;
        // toFront() then restores its place above the siblings.
        componentToDim->addChildComponent (backgroundDimmer);
        backgroundDimmer.toFront (false);
        backgroundDimmer.setSize (componentToDim->getWidth(), componentToDim->getHeight());
        backgroundDimmer.setCentrePosition (componentToDim->getLocalBounds().getCentre());
        // Raised after the dimmer: if this parent is a child of the dimmed component too, the
        // reverse order would leave the panel darkened.
        if (auto* parent = getParentComponent())
            parent->toFront (true);
        return;
    }
    if (auto* parent = backgroundDimmer.getParentComponent())
    {
        const int index = parent->getIndexOfChildComponent (&backgroundDimmer);
        if (index >= 0)
            parent->removeChildComponent (index);
    }
}
