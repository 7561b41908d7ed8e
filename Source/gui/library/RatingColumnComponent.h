#pragma once

#include "gui/controls/ImageSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The My Rating cell of a pack browser row: five stars filling the cell. A click or drag rates the
// row's preset through the browser (`rateRow`: the row and its new rating); the stars take the accent colour on the current preset's row.
class RatingColumnComponent : public juce::Component
{
public:
    explicit RatingColumnComponent (std::function<void (int row, int rating)> rateRow);

    void setRowAndColumn (int row, int columnId);
    // The lit stars in the accent colour (the current preset's row) or the text colour, the unlit
    // ones in the same colour at a fifth of full opacity.
    void setCurrent (bool current);
    void resized() override;

    IconStripSlider slider;
    int row = -1;
    int columnId = 13;

private:
    std::function<void (int row, int rating)> rateRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatingColumnComponent)
};
