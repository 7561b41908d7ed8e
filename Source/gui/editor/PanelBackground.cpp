#include "gui/editor/PanelBackground.h"

#include "gui/controls/CorvaneResourceLoader.h"

void PanelBackground::draw (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& pictureName,
                            bool middleHalf)
{
    if (bounds.isEmpty())
        return;
    const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt (static_cast<float> (bounds.getWidth()) * deviceScale);
    const int height = juce::roundToInt (static_cast<float> (bounds.getHeight()) * deviceScale);
    if (! scaled.isValid() || name != pictureName || middle != middleHalf || scaled.getWidth() != width
        || scaled.getHeight() != height)
    {
        auto source = CorvaneResourceLoader::getImage (pictureName);
        if (! source.isValid())
            return;
        if (middleHalf)
            source = source.getClippedImage ({ 0, source.getHeight() / 4, source.getWidth(), source.getHeight() / 2 });
        scaled = source.rescaled (width, height, juce::Graphics::highResamplingQuality);
        name = pictureName;
        middle = middleHalf;
    }
    g.drawImage (scaled, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
}
