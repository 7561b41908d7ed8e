/*
 * Gives alert popups buttons 35 high and a bold 14-high font, both unscaled.
 */
#include "gui/lookandfeel/TavrelLookAndFeel.h"

#include "gui/fonts/CorvaneFonts.h"

int PopupAlertsLookAndFeel::getAlertWindowButtonHeight()
{
    return 35;
}

juce::Font PopupAlertsLookAndFeel::getAlertWindowFont()
{
    return CorvaneFonts::interBold (14.0f);
}
