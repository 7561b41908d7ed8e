#include "gui/panels/PedalOctaverComponent.h"

#include "common/core/ControlMap.h"
#include "plugin/ProcessorAccess.h"

using namespace PedalPanelFrame;

namespace
{
constexpr int modeIndex = ControlMap::hostIndex ("Octaver Semitone Mode");
} // namespace

juce::String PedalOctaverComponent::semitoneText (float position)
{
    auto step = static_cast<int> (position * 13.0f);
    if (step >= 13)
        step -= 1;
    return juce::String (step - 12);
}

const PedalTable& PedalOctaverComponent::getTable()
{
    constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
    // Knobs in member order: Dry, Wet, continuous shift, stepped shift (the last two in one place).
    static const PedalTable table {
        .background = "PedalOctaver.png",
        .statusIndex = ControlMap::hostIndex ("Octaver Status"),
        .knobs = { knobBelowReadout (-38, 59, ControlMap::hostIndex ("Octaver Dry Level"), percent),
                   knobBelowReadout (38, 59, ControlMap::hostIndex ("Octaver Wet Level"), percent),
                   { .image = "KnobOctaverShiftContinuousV3.png",
                     .x = fromCentre (0),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Octaver Shift"),
                     .mapper = { 0, 1, "", -12, 0 },
                     .labelX = fromCentre (0),
                     .labelY = 95 },
                   { .image = "KnobOctaverShiftSteppedV3.png",
                     .frames = 13,
                     .x = fromCentre (0),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Octaver Shift"),
                     .labelX = fromCentre (0),
                     .labelY = 95,
                     .valueText = semitoneText } },
        .layoutOrder = { dry, wet, steppedShift, continuousShift },
        // The mode switch's upper frame is continuous (off), its lower one semitones (on).
        .switches = { { .image = "ButtonMetalToggleVertical.png",
                        .onFrameOnTop = false,
                        .scale = 0.42f,
                        .x = fromCentre (45),
                        .y = 139,
                        .parameter = modeIndex } },
    };
    return table;
}

PedalOctaverComponent::PedalOctaverComponent (CorvaneProfilerAudioProcessor& processor,
                                              const juce::String& componentName)
    : PedalPanel (processor, componentName, getTable())
{
    addLed (*this, parts);
    bindFootswitch (*this, parts);
    bindSwitches (*this, parts);
    bindKnobs (*this, parts);
    // The stepped readout keeps the readouts' own 0 to 1 reading for typed values.
    attachValueLabels (parts);
    addValueLabels (*this, parts);
    learnFootswitch (parts, ProcessorAccess::learnListener (processor));
    learnSwitches (parts, ProcessorAccess::learnListener (processor));
    learnKnobs (parts, ProcessorAccess::learnListener (processor));
    PedalPanelFrame::enableResizing (*this, parts);
}

PedalOctaverComponent::~PedalOctaverComponent() = default;

void PedalOctaverComponent::refresh()
{
    const bool semitones = isOn (valueOf (*this, modeIndex));
    PedalPanel::refresh();
    parts.knobs[continuousShift]->setVisible (! semitones);
    parts.knobs[steppedShift]->setVisible (semitones);
    // The semitone text follows the shift even while the knob is not dragged.
    auto* stepped = parts.labels[steppedShift].get();
    if (stepped->getKnob() != nullptr && ! stepped->isBeingEdited())
        stepped->refreshText();
}
