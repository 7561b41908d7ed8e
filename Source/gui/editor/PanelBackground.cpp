/*
 * Paints a panel's picture from a kept copy, then its captions on top. The copy is resampled only
 * when the picture's name, the half shown or the size in device pixels differs from the last one,
 * while the captions are laid out anew on each successful draw.
 */
#include "gui/editor/PanelBackground.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/panels/PanelCaptions.h"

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
        // Taken before the clip, because the caption rows below count in the whole picture, also
        // on draws that reuse the copy.
        pictureHeight = source.getHeight();
        if (middleHalf)
            source = source.getClippedImage ({ 0, source.getHeight() / 4, source.getWidth(), source.getHeight() / 2 });
        scaled = source.rescaled (width, height, juce::Graphics::highResamplingQuality);
        name = pictureName;
        middle = middleHalf;
    }
    g.drawImage (scaled, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
    // The picture's names and captions as text at the display's scale, over the rows it shows.
    const float top = middleHalf ? static_cast<float> (pictureHeight / 4) : 0.0f;
    const float shown = middleHalf ? static_cast<float> (pictureHeight / 2) : static_cast<float> (pictureHeight);
    // For a picture 1200 rows high, the middle half passes rows 300 to 900.
    captions = PanelCaptions::layout (pictureName, bounds.toFloat(), top, top + shown, deviceScale);
    PanelCaptions::draw (g, captions);
}
