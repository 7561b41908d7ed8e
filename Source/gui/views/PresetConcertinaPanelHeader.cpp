/*
 * Hands painting and resizing straight on to the base PanelHeader, adding nothing.
 */
#include "gui/views/PresetConcertinaPanelHeader.h"

void PresetConcertinaPanelHeader::paint (juce::Graphics& g)
{
    PanelHeader::paint (g);
}

void PresetConcertinaPanelHeader::resized()
{
    PanelHeader::resized();
}
