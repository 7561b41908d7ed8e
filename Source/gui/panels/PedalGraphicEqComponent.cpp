/*
 * Builds one pedal from two halves: the picture, lamp and footswitch that the shared frame helpers
 * run from a table, and six faders that the panel creates, binds and places itself. The band
 * number ties the second half together, picking the fader, its readout, its column and its
 * parameter. The constructor binds the controls, refresh copies parameter values into them, and
 * layout positions them once a design size exists.
 */
#include "gui/panels/PedalGraphicEqComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

using namespace PedalPanelFrame;

namespace
{
// Fader columns from the pedal's centre: not a regular grid.
constexpr float bandOffsets[PedalGraphicEqComponent::bandCount] = { -53, -33, -13, 12, 32, 53 };
constexpr int faderY = 114;
constexpr int readoutY = 27;
constexpr float faderScale = 0.4f;
constexpr NumericMapper bandMapper { 0, 1, "dB", -18, 18 };
} // namespace

const PedalTable& PedalGraphicEqComponent::getTable()
{
    static const PedalTable table {
        .background = "PedalGraphicEQ.png",
        .statusIndex = ControlMap::hostIndex ("Boost2 Status"),
    };
    return table;
}

PedalGraphicEqComponent::PedalGraphicEqComponent (EditorHost& processor, const juce::String& componentName)
    : AudioApplicationEditor (applicationOf (processor), componentName), parts (getTable())
{
    for (auto& fader : faders)
        fader = std::make_unique<ImageSlider> (CorvaneResourceLoader::getImage ("FaderBoost.png"), juce::String());

    addLed (*this, parts);
    bindFootswitch (*this, parts);
    // Band 0 takes firstBandIndex and band 5 takes firstBandIndex + 5, so the six level parameters
    // must stay consecutive in the control map.
    for (int band = 0; band < bandCount; ++band)
        addMakeVisibleAndBind (*faders[(size_t) band], firstBandIndex + band, -1);
    for (int band = 0; band < bandCount; ++band)
        faders[(size_t) band]->setValueLabel (&faderLabels[(size_t) band], numericMapper (bandMapper));
    // Hidden until a drag of their fader shows them.
    for (auto& label : faderLabels)
        addChildComponent (label, -1);
    learnFootswitch (parts, processor.getLearnListener());
    for (int band = 0; band < bandCount; ++band)
        faders[(size_t) band]->setMidiLearnListener (&processor.getLearnListener(),
                                                     learnTargetFor (firstBandIndex + band));
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalGraphicEqComponent::~PedalGraphicEqComponent() = default;

void PedalGraphicEqComponent::paint (juce::Graphics& g)
{
    PedalPanelFrame::paint (g, *this, parts);
}

void PedalGraphicEqComponent::refresh()
{
    PedalPanelFrame::refresh (*this, parts);
    // Silent, because the value has just been read from the parameter; a notification would send
    // it back as if the user had moved the fader.
    for (int band = 0; band < bandCount; ++band)
        faders[(size_t) band]->setValue (valueOf (*this, firstBandIndex + band), juce::dontSendNotification);
}

void PedalGraphicEqComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    PedalPanelFrame::layout (*this, parts);
    // Setting a transform replaces the previous one, so repeated layouts do not multiply the
    // scale.
    for (auto& fader : faders)
        fader->setTransform (juce::AffineTransform::scale (faderScale));
    for (int band = 0; band < bandCount; ++band)
        placeAt (*this, *faders[(size_t) band], fromCentre (bandOffsets[band]), faderY);
    const float c = designCentre (*this);
    // Fader and readout share one offset, so changing a column in bandOffsets moves both: band 3
    // uses 12 for each.
    for (int band = 0; band < bandCount; ++band)
        centreReadout (*this, faderLabels[(size_t) band], fromCentre (bandOffsets[band]).resolve (c), readoutY);
}
