#include "gui/panels/PedalReverbComponent.h"

#include "common/core/ControlMap.h"
#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplication.h"
#include "gui/controls/CorvaneResourceLoader.h"
#include "plugin/ProcessorAccess.h"

using namespace PedalPanelFrame;

namespace
{
constexpr int positionIndex = ControlMap::hostIndex ("Reverb Position");
constexpr const char* algorithmKey = "ReverbAlgorithm";
constexpr const char* longPlate = "LongPlate";
constexpr const char* hall = "Hall";

} // namespace

const PedalTable& PedalReverbComponent::getTable()
{
    // Knobs in member order: wet, dry, pre-delay, time, modulation depth and rate, high-pass, low-pass.
    static const PedalTable table {
        .background = "PedalReverb.png",
        .statusIndex = ControlMap::hostIndex ("Reverb Status"),
        .knobs =
            wideReverbKnobs (ControlMap::hostIndex ("Reverb Wet Level"), ControlMap::hostIndex ("Reverb Dry Level"),
                             ControlMap::hostIndex ("Reverb Pre Delay"), ControlMap::hostIndex ("Reverb Time"),
                             ControlMap::hostIndex ("Reverb Mod Depth"), ControlMap::hostIndex ("Reverb Mod Rate"),
                             ControlMap::hostIndex ("Reverb HPF"), ControlMap::hostIndex ("Reverb LPF")),
        .layoutOrder = { 3, 0, 1, 2, 4, 5, 6, 7 },
    };
    return table;
}

PedalReverbComponent::PedalReverbComponent (CorvaneProfilerAudioProcessor& processor, const juce::String& componentName)
    : PedalPanel (processor, componentName, getTable()), application (applicationOf (processor)),
      positionSwitch (CorvaneResourceLoader::getImage ("ButtonMetalToggleHorizontal.png"), true, {}),
      algorithmKnob (CorvaneResourceLoader::getImage ("KnobPedal2StepsV3.png"), 2, false, {})
{
    addLed (*this, parts);
    bindFootswitch (*this, parts);
    addMakeVisibleAndBind (positionSwitch, positionIndex, -1);
    // The algorithm is program metadata, not a parameter: the panel listens to the knob itself.
    addAndMakeVisibleAndListen (algorithmKnob, -1);
    bindKnobs (*this, parts);
    attachValueLabels (parts);
    addValueLabels (*this, parts);
    algorithmKnob.setMouseDragSensitivity (40);
    learnFootswitch (parts, ProcessorAccess::learnListener (processor));
    positionSwitch.setMidiLearnListener (&ProcessorAccess::learnListener (processor), learnTargetFor (positionIndex));
    learnKnobs (parts, ProcessorAccess::learnListener (processor));
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalReverbComponent::~PedalReverbComponent() = default;

void PedalReverbComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &algorithmKnob)
        return;
    int half = static_cast<int> (algorithmKnob.getValue() * 2.0);
    if (half >= 2)
        half -= 1;
    const Norvex::String name (half == 1 ? hall : longPlate);
    // Every move of a drag arrives here: only a change of algorithm is stored (one undo step, and the
    // reverbs are switched once).
    if (application.getProgramMetadata (algorithmKey).getString() != name)
        application.setProgramMetadata (algorithmKey, Norvex::Variant (name));
}

void PedalReverbComponent::refresh()
{
    PedalPanel::refresh();
    positionSwitch.setToggleState (isOn (valueOf (*this, positionIndex)), juce::dontSendNotification);
    const Norvex::String algorithm = application.getProgramMetadata (algorithmKey).getString();
    // "Plate", which the pedal does not offer, and other texts leave the knob where it is.
    if (algorithm.isEmpty() || algorithm == longPlate)
        algorithmKnob.setValue (0.0, juce::dontSendNotification);
    else if (algorithm == hall)
        algorithmKnob.setValue (1.0, juce::dontSendNotification);
}

void PedalReverbComponent::layoutComponents()
{
    if (! hasDesign (*this))
        return;
    PedalPanelFrame::layout (*this, parts);
    positionSwitch.setTransform (juce::AffineTransform::scale (0.35f));
    algorithmKnob.setTransform (juce::AffineTransform::scale (0.35f));
    placeAt (*this, positionSwitch, fromCentre (-2), 52);
    placeAt (*this, algorithmKnob, fromCentre (0), 118);
}
