// A user picture of an item card drawn as the card draws it (83 units at a card width of 684, so 75
// pixels, at a display scale of 1.25): with a picture (a 256 x 256 photo resampled once, then drawn
// from the wrapper's store) and without one (the default drawing, parsed once per process).

#include "BenchProduct.h"
#include "gui/discover/browser/UserImageHelper.h"
#include "gui/flows/TavrelManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
struct PictureButton : UserImageHelperButton
{
    explicit PictureButton (TavrelManager& manager) : UserImageHelperButton (manager, "picture") {}
};

void drawPicture (benchmark::State& state, bool withPicture)
{
    TavrelManager manager (std::make_unique<BenchProduct>());
    PictureButton button (manager);
    if (withPicture)
    {
        juce::Image photo (juce::Image::ARGB, 256, 256, true);
        juce::Graphics photoGraphics (photo);
        photoGraphics.setGradientFill (
            juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::navy, 256.0f, 256.0f, false));
        photoGraphics.fillAll();
        button.setImageOnce (photo);
    }
    else
        button.requestUserImage ({}, {});

    juce::Image canvas (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (1.25f));
    const juce::Rectangle<float> area (27.05f, 37.35f, 75.29f, 75.29f);
    for (auto _ : state)
    {
        button.drawUserImage (g, juce::Colours::transparentBlack, area);
        benchmark::ClobberMemory();
    }
}

void DrawUserImageWithPicture (benchmark::State& state)
{
    drawPicture (state, true);
}
BENCHMARK (DrawUserImageWithPicture)->Unit (benchmark::kMicrosecond);

void DrawUserImageDefault (benchmark::State& state)
{
    drawPicture (state, false);
}
BENCHMARK (DrawUserImageDefault)->Unit (benchmark::kMicrosecond);
} // namespace
