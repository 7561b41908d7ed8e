/*
 * Runs the heart cell of a favourites column. Binding a row asks the browser for its state, and a
 * click sends the toggled state back with the same row and strings. The heart images are loaded
 * from resources, tinted and handed to the button, whose toggle is the cell's only copy of the
 * state.
 */
#include "gui/browsers/PresetBrowserUtils.h"

#include "common/images/CorvaneResourceLoader.h"

namespace PresetBrowserUtils
{
FavouriteColumnComponent::FavouriteColumnComponent (BrowserInterface& browserToUse) : browser (browserToUse)
{
    addChildComponent (heartButton);
    heartButton.onClick = [this] { heartClicked(); };
    heartButton.setEdgeIndent (0);
    heartButton.setClickingTogglesState (true);
    heartButton.setWantsKeyboardFocus (false);
}

void FavouriteColumnComponent::resized()
{
    // A 4 pixel margin all round: a 20 by 22 cell gives a 12 by 14 heart, and a cell under 8
    // pixels gives 0, not a negative size.
    heartButton.setBounds (4, 4, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 8, 0));
}

void FavouriteColumnComponent::setRowAndItem (int newRow, const juce::String& newFirst, const juce::String& newSecond)
{
    row = newRow;
    first = newFirst;
    second = newSecond;
    // A notification here would run heartClicked and write the state just read back to the
    // browser.
    heartButton.setToggleState (browser.isFavourite (row, first, second), juce::dontSendNotification);
    heartButton.setVisible (heartButton.getToggleState());
}

void FavouriteColumnComponent::heartClicked()
{
    // The button has already toggled itself; the owner stores the new state and broadcasts it.
    browser.setFavourite (row, first, second, heartButton.getToggleState(), true);
}

std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>> makeHeartImages (juce::Colour tint)
{
    auto outline = CorvaneResourceLoader::getDrawable ("IconHeart.svg");
    auto filled = CorvaneResourceLoader::getDrawable ("IconHeartFilled.svg");
    // Both or neither: setHeartImages takes a null as the sign to keep the button's present
    // images.
    if (outline == nullptr || filled == nullptr)
        return {};
    outline->replaceColour (juce::Colours::black, tint);
    filled->replaceColour (juce::Colours::black, tint);
    return { std::move (outline), std::move (filled) };
}

void setHeartImages (FavouriteColumnComponent& cell, const juce::Drawable* outline, const juce::Drawable* filled)
{
    if (outline != nullptr && filled != nullptr)
        cell.heartButton.setImages (outline, nullptr, nullptr, nullptr, filled);
    cell.heartButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
}

void setHeartImages (FavouriteColumnComponent& cell, juce::Colour tint)
{
    const auto [outline, filled] = makeHeartImages (tint);
    setHeartImages (cell, outline.get(), filled.get());
}
} // namespace PresetBrowserUtils
