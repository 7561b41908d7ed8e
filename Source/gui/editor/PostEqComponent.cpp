/*
 * Builds the post EQ panel from one table of places. The constructor, refresh and layout walk that
 * table by the same index as the knobs and labels, so an entry's position ties a parameter to its
 * knob and readout. The constructor binds the controls to their parameters, and refresh carries
 * the current values back into them. The on/off parameter picks the background picture, while the
 * compact flag picks both the row centres and the part of the picture shown.
 */
#include "gui/editor/PostEqComponent.h"

#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "gui/host/EditorHost.h"
#include "gui/panels/PedalPanelFrame.h"

namespace
{
constexpr int designWidth = 1089;
constexpr int designHeight = 637;
constexpr int labelRise = 50;
constexpr float bandKnobScale = 0.55f;
constexpr float switchScale = 0.5f;
constexpr int switchX = 904;
constexpr int switchRow = 1;
// Row centres: normal, then compact.
constexpr int rowCentres[2][2] = { { 260, 368 }, { 100, 209 } };
} // namespace

// Built on the first call and shared afterwards. An entry holds parameter, centre x, row,
// decimals, unit and range: "Post Eq P1 Freq" sits at x 477 in row 0 and reads 10 to 4000 Hz
// without decimals. A table shorter than knobCount would still compile, with zeroed places at its
// end, so the two must change together.
const std::array<PostEqComponent::KnobPlace, PostEqComponent::knobCount>& PostEqComponent::getKnobPlaces()
{
    // The low shelf's gain unit carries a leading blank, so its readout reads "9.0  dB".
    static const std::array<KnobPlace, knobCount> places { {
        { ControlMap::hostIndex ("Post Eq Hp Freq"), 271, 0, 0, "Hz", 10.0f, 400.0f },
        { ControlMap::hostIndex ("Post Eq Ls Freq"), 372, 0, 0, "Hz", 40.0f, 1000.0f },
        { ControlMap::hostIndex ("Post Eq Ls Gain"), 372, 1, 1, " dB", -18.0f, 18.0f },
        { ControlMap::hostIndex ("Post Eq P1 Freq"), 477, 0, 0, "Hz", 10.0f, 4000.0f },
        { ControlMap::hostIndex ("Post Eq P1 Gain"), 582, 0, 1, "dB", -18.0f, 18.0f },
        { ControlMap::hostIndex ("Post Eq P1 Q"), 694, 0, 1, "", 0.1f, 5.0f },
        { ControlMap::hostIndex ("Post Eq P2 Freq"), 477, 1, 1, "KHz", 1.0f, 22.0f },
        { ControlMap::hostIndex ("Post Eq P2 Gain"), 582, 1, 1, "dB", -18.0f, 18.0f },
        { ControlMap::hostIndex ("Post Eq P2 Q"), 694, 1, 1, "", 0.1f, 5.0f },
        { ControlMap::hostIndex ("Post Eq Hs Freq"), 798, 0, 1, "KHz", 0.8f, 22.0f },
        { ControlMap::hostIndex ("Post Eq Hs Gain"), 798, 1, 1, "dB", -18.0f, 18.0f },
        { ControlMap::hostIndex ("Post Eq Lp Freq"), 271, 1, 1, "KHz", 2.0f, 22.0f },
        { ControlMap::hostIndex ("Post Eq Level"), 904, 0, 1, "dB", -18.0f, 18.0f },
    } };
    return places;
}

PostEqComponent::PostEqComponent (EditorHost& owner, const juce::String& name)
    : EditorPanel (owner, name, designWidth, designHeight, false),
      onOffSwitch (CorvaneResourceLoader::getImage ("ButtonEqV2.png"), false, juce::String())
{
    const auto knobStrip = CorvaneResourceLoader::getImage ("KnobEqV2.png");
    for (auto& knob : knobs)
        knob = std::make_unique<FilmStripKnob> (knobStrip, 111, false, juce::String());

    const auto& places = getKnobPlaces();
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        const auto& place = places[k];
        bindKnob (*knobs[k], place.parameter, labels[k],
                  Norvex::ParameterTextToValueMapper (0, place.decimals, Norvex::String (place.unit), place.minimum,
                                                      place.maximum));
    }

    addMakeVisibleAndBind (onOffSwitch, statusIndex, -1);
    // The picture follows the switch at once, not only at the next tick.
    onOffSwitch.onStateChange = [this] { repaint(); };
    MidiLearnListener& listener = processor.getLearnListener();
    onOffSwitch.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (statusIndex));

    setOpaque (false);
    enableResizing (designWidth, designHeight);
}

PostEqComponent::~PostEqComponent() = default;

void PostEqComponent::bindKnob (FilmStripKnob& knob, int parameterIndex, KnobListeningValueLabel& label,
                                const Norvex::ParameterTextToValueMapper& mapper)
{
    knob.setValueLabel (&label, mapper);
    addMakeVisibleAndBind (knob, parameterIndex, -1);
    // Unlike the call for the knob, this does not make the label visible; -1 puts it in front of
    // the children added so far.
    addChildComponent (label, -1);
    MidiLearnListener& listener = processor.getLearnListener();
    knob.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (parameterIndex));
}

// Gives the design centre y of a table row in the current layout: row 1 is at 368 normally and at
// 209 when compact. The compact rows lie about a quarter of the design height higher, matching the
// top quarter that the compact background leaves out. The row indexes the array directly, so it
// must be 0 or 1.
int PostEqComponent::rowY (int row) const noexcept
{
    return rowCentres[compactLayout ? 1 : 0][row];
}

void PostEqComponent::paint (juce::Graphics& g)
{
    // The parameter decides, not the switch: a host change shows before the next tick reaches the switch.
    const bool on = PedalPanelFrame::isOn (PedalPanelFrame::valueOf (*this, statusIndex));
    background.draw (g, getLocalBounds(), on ? "PostEqViewOn.png" : "PostEqViewOff.png", compactLayout);
}

void PostEqComponent::refresh()
{
    const auto& places = getKnobPlaces();
    // Set without notification, so a value read from the processor is not taken for a user's edit
    // and written back.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValue (PedalPanelFrame::valueOf (*this, places[k].parameter), juce::dontSendNotification);
    const bool on = PedalPanelFrame::isOn (PedalPanelFrame::valueOf (*this, statusIndex));
    if (onOffSwitch.getToggleState() != on)
    {
        onOffSwitch.setToggleState (on, juce::dontSendNotification);
        // The silent toggle above does not run onStateChange, so the background needs its own
        // repaint; an unchanged state skips both.
        repaint();
    }
}

void PostEqComponent::layoutComponents()
{
    // Without a helper that knows its original width there is no scale to place by, so the
    // controls stay where they are.
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    // setTransform replaces the previous transform, so repeated layouts do not compound the scale.
    for (auto& knob : knobs)
        knob->setTransform (juce::AffineTransform::scale (bandKnobScale));
    onOffSwitch.setTransform (juce::AffineTransform::scale (switchScale));

    const auto& places = getKnobPlaces();
    for (size_t k = 0; k < knobs.size(); ++k)
        helper->setScaledCentre (knobs[k].get(), places[k].x, rowY (places[k].row));
    helper->setScaledCentre (&onOffSwitch, switchX, rowY (switchRow));
    // The readout's centre goes 50 design units above its knob's: y 210 for a row 0 knob at 260,
    // or 50 in the compact layout.
    for (size_t k = 0; k < knobs.size(); ++k)
        PedalPanelFrame::centreReadout (*this, labels[k], places[k].x, rowY (places[k].row) - labelRise);
}
