#include "gui/library/RatingColumnComponent.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/browsers/BrowserTable.h"

namespace
{
std::unique_ptr<juce::Drawable> starIcon()
{
    return CorvaneResourceLoader::getDrawable ("IconStar.svg");
}
} // namespace

RatingColumnComponent::RatingColumnComponent (std::function<void (int row, int rating)> rateRowToUse)
    : slider (starIcon().get(), 0xff000000, 0xff000000, "RatingSlider"), rateRow (std::move (rateRowToUse))
{
    slider.setRange (0.0, 5.0, 1.0);
    slider.onValueChange = [this] { rateRow (row, (int) slider.getValue()); };
    addAndMakeVisible (slider);
}

void RatingColumnComponent::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
}

void RatingColumnComponent::setCurrent (bool current)
{
    const auto colour = current ? BrowserTable::getAccentColour() : BrowserTable::getTextColour();
    slider.setColour (IconStripSlider::litIconColourId, colour);
    slider.setColour (IconStripSlider::unlitIconColourId, colour.withAlpha ((juce::uint8) 0x33));
}

void RatingColumnComponent::resized()
{
    slider.setBounds (getLocalBounds());
}
