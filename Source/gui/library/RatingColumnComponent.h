#pragma once

#include "gui/controls/ImageSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PackBrowserComponent;

// The My Rating cell of a pack browser row: five stars filling the cell. A click or drag rates the
// row's preset through the browser; the stars take the accent colour on the current preset's row.
class RatingColumnComponent : public juce::Component
{
public:
    explicit RatingColumnComponent (PackBrowserComponent& browser);

    void setRowAndColumn (int row, int columnId);
    // The lit stars in the accent colour (the current preset's row) or the text colour, the unlit
    // ones in the same colour at a fifth of full opacity.
    void setCurrent (bool current);
    void resized() override;

    IconStripSlider slider;
    int row = -1;
    int columnId = 13;

private:
    PackBrowserComponent& browser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RatingColumnComponent)
};
