#pragma once

#include "gui/browsers/BrowserInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace PresetBrowserUtils
{
// The heart toggle of a table's favourite column. It asks and tells its owner's BrowserInterface;
// the owning table supplies the heart images and reveals the outline heart while the mouse is over
// the row. Hidden until bound to an item.
class FavouriteColumnComponent : public juce::Component
{
public:
    explicit FavouriteColumnComponent (BrowserInterface& browser);
    ~FavouriteColumnComponent() override = default;

    void resized() override;

    // Binds the cell to an item and shows its state without any notification: a favourite shows the
    // filled heart, anything else hides the heart.
    void setRowAndItem (int row, const juce::String& first, const juce::String& second);

    juce::DrawableButton heartButton { "favourite button", juce::DrawableButton::ImageFitted };

private:
    void heartClicked();

    BrowserInterface& browser;
    int row = -1;
    juce::String first, second;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavouriteColumnComponent)
};

// Gives the cell's heart its outline and filled images ("IconHeart.svg", "IconHeartFilled.svg")
// drawn in the tint, loaded again at each call so a colour change reaches them; a heart whose
// images cannot be loaded keeps the ones it had. The filled heart's background stays clear.
void setHeartImages (FavouriteColumnComponent& cell, juce::Colour tint);
// The outline and filled hearts drawn in the tint; both null when either cannot be loaded.
std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>> makeHeartImages (juce::Colour tint);
// The same with hearts made beforehand (copied into the button); null images keep the ones it had.
void setHeartImages (FavouriteColumnComponent& cell, const juce::Drawable* outline, const juce::Drawable* filled);
} // namespace PresetBrowserUtils
