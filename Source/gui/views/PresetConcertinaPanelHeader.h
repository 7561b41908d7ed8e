#pragma once

#include "gui/views/CustomConcertinaPanel.h"

// The sidebar's "My Library" entry header: painted as every entry header, its own class so the
// sidebar can tell the library entry apart.
class PresetConcertinaPanelHeader : public CustomConcertinaPanel::PanelHeader
{
public:
    using PanelHeader::PanelHeader;

    void paint (juce::Graphics& g) override;
    void resized() override;
};
