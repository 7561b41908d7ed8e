/*
 * Runs the footer bar: knobs, view selectors, lock switches, meters and a tuner button. User
 * actions go out by two routes, as host parameters for the output level, the gate and the section
 * switches, and as session or program metadata for input level, transpose, routing and the locks.
 * On a tick, refresh reads both stores back into the controls without notifying, so the stores
 * decide what is shown and no echo is written. View changes pass through selectViewButton for the
 * lit button and showEditorView for the editor itself. A change of colour scheme swaps the images
 * and then runs the layout again.
 */
#include "gui/editor/FooterComponent.h"

#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "common/images/CorvaneResourceLoader.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/MainViewHost.h"
#include "gui/editor/TunerComponent.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"
#include "gui/host/EditorState.h"
#include "gui/host/RigMonitor.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "gui/panels/PedalPanelFrame.h"
#include "gui/views/SideViewsHost.h"

#include <array>
#include <cmath>

namespace
{
constexpr int stompsStatusIndex = ControlMap::hostIndex ("Stomps Status");
constexpr int eqStatusIndex = ControlMap::hostIndex ("PostEq Status");
constexpr int effectsStatusIndex = ControlMap::hostIndex ("Effects Status");
constexpr int gateIndex = ControlMap::hostIndex ("Noise Gate Threshold");
constexpr int outputLevelIndex = ControlMap::hostIndex ("Output Level");
constexpr int tunerView = 5;
// One past the tuner's number, so it matches neither a selector nor the tuner and selectViewButton
// lights nothing for it.
constexpr int noEditorView = 6;
constexpr float dimmed = 0.2f;
constexpr int footerButtonRowY = 24;
constexpr int controlRowY = 48;
constexpr int readoutRowY = 13;
constexpr int captionRowY = 84;

// The position in this list is also the column the caption stands in, and mouseUp maps clicks by
// the same position. Reordering the names therefore moves captions and changes which view they
// open.
const char* const sectionNames[] = { "INPUT", "TRANSPOSE", "GATE", "TUNER",   "STOMPS", "AMP & CAB",
                                     "EQ",    "EFFECTS",   "MIDI", "ROUTING", "OUTPUT" };
const char* const routingNames[] = { "MONO", "M->S", "STEREO" };
// The caption of the first view selector (STOMPS); the next four name the others, in their order.
constexpr int firstViewCaption = 4;

// "OFF" at the very bottom of the knob, then -92 to 0 dB. The label's plain span leaves out its ends,
// so a typed "0 dB" reads as the top of the range rather than as OFF.
Norvex::ParameterTextToValueMapper gateThresholdMapper()
{
    // The two slices meet at 1.0e-9, so in practice only a knob at its lowest stop falls into the
    // OFF slice.
    std::vector<std::unique_ptr<Norvex::ParameterRangeSlice<float>>> slices;
    Norvex::ParameterRange offRange (0.0f, 1.0f);
    offRange.includesMinimum = false;
    offRange.includesMaximum = false;
    slices.push_back (std::make_unique<Norvex::LabeledParameterRangeSlice<float>> (0.0f, 1.0e-9f, false, offRange,
                                                                                   Norvex::String ("OFF")));
    slices.push_back (std::make_unique<Norvex::NumericParameterRangeSlice<float>> (
        1.0e-9f, 1.0f, true, Norvex::ParameterRange (-92.0f, 0.0f), Norvex::String ("dB"), Norvex::String ("%.1f")));
    return Norvex::ParameterTextToValueMapper (Norvex::String ("dB"), std::move (slices));
}

// Metadata can hold other types, so the type is checked before the string is read. Text other than
// the three routing values is refused as well.
bool isRoutingText (const Norvex::Variant& value)
{
    return value.isString()
           && (value.getString() == routingMono || value.getString() == routingMonoStereo
               || value.getString() == routingStereo);
}

// The refresh calls this on each tick, mostly with the alpha the component already has, so the
// comparison keeps the setter from being called for nothing.
void setAlphaIfChanged (juce::Component& component, float alpha)
{
    if (component.getAlpha() != alpha)
        component.setAlpha (alpha);
}

// The icon recoloured from black; null when the archive lacks it.
std::unique_ptr<juce::Drawable> icon (const char* name, juce::Colour colour)
{
    auto drawable = CorvaneResourceLoader::getDrawable (name);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}
} // namespace

// Hands out the level of meter 0 as the rig reports it; refresh shows the same meter at half that
// level and on a curve, so the two readings differ.
float ProcessorInputLevels::getInputLevel() const noexcept
{
    return processor.getRigMonitor().getMeterLevel (0);
}

float ProcessorInputLevels::getInputPeak() const noexcept
{
    return processor.getRigMonitor().getInputPeak();
}

void ProcessorInputLevels::resetInputPeak() noexcept
{
    processor.getRigMonitor().clearInputPeak();
}

// The tuner button needs its starting mode at construction, so the stored flag is read here with
// the same rule as sessionFlag: a value that is not a bool counts as off. The two dialog contents
// are members of the footer and are built with it, long before a dialog is opened.
FooterComponent::FooterComponent (EditorHost& owner, const juce::String& name)
    : EditorPanel (owner, name, designWidth, designHeight, false),
      buttonViewStomps (getButtonStompsViewSelectorImage(), true, {}),
      buttonViewAmpCab (getButtonAmpCabViewSelectorImage(), true, {}),
      buttonViewEq (getButtonEqViewSelectorImage(), true, {}),
      buttonViewEffects (getButtonFxViewSelectorImage(), true, {}), buttonViewMidi (getButtonMidiImage(), true, {}),
      buttonTuner (owner, getButtonTunerImage(),
                   owner.programState().getSessionMetadata (miniTunerStatusKey).isBool()
                       && owner.programState().getSessionMetadata (miniTunerStatusKey).getBool()),
      buttonRouting (getButtonThreeWayToggleImage(), 3, false, {}), knobInput (getKnobFooterImage(), 111, false, {}),
      knobOutput (getKnobFooterImage(), 111, false, {}), knobGate (getKnobFooterImage(), 111, false, {}),
      knobTranspose (getKnobFooterImage(), 111, false, {}),
      knobTransposeSemitones (getKnobTransposeImage(), 25, false, {}), inputLevels (owner),
      inputLevelListener (applicationOf (owner), &inputLevels), transposeSettings (owner)
{
    for (auto* selector : { &buttonViewStomps, &buttonViewAmpCab, &buttonViewEq, &buttonViewEffects, &buttonViewMidi })
        addAndMakeVisibleAndListen (*selector);
    addAndMakeVisibleAndListen (buttonTuner);
    addAndMakeVisibleAndListen (buttonRouting);
    // Listened to and not bound, because the input level is session metadata; its changes arrive
    // in sliderValueChanged. The output and gate knobs below are bound to host parameters and have
    // no branch there.
    addAndMakeVisibleAndListen (knobInput);
    addMakeVisibleAndBind (knobOutput, outputLevelIndex, -1);
    addMakeVisibleAndBind (knobGate, gateIndex, -1);
    addAndMakeVisibleAndListen (knobTranspose);
    addAndMakeVisibleAndListen (knobTransposeSemitones);

    const auto smallButton = [this] (juce::DrawableButton& button, const char* tooltip)
    {
        addAndMakeVisibleAndListen (button);
        button.setEdgeIndent (0);
        // The button flips its own state before buttonClicked runs, so the lock handlers can read
        // getToggleState as the new state.
        button.setClickingTogglesState (true);
        button.setTooltip (tooltip);
        button.setSize (13, 13);
    };
    smallButton (buttonViewInputLevelListener, "Configure input level with input signal");
    smallButton (buttonViewTransposeSettings, "Configure transpose settings");

    knobGate.setValueLabel (&labelGateValue, gateThresholdMapper());
    knobTranspose.setValueLabel (&labelTransposeValue,
                                 Norvex::ParameterTextToValueMapper (0, 2, Norvex::String (""), -12.0f, 12.0f));
    // The semitone knob needs its own text function, since its 25 steps are whole semitones, while
    // the free knob shows two decimals between -12 and 12.
    knobTransposeSemitones.setValueLabel (&labelTransposeSemitonesValue, semitoneValueText);
    const Norvex::ParameterTextToValueMapper levelMapper (0, 1, Norvex::String ("dB"), -24.0f, 24.0f);
    knobInput.setValueLabel (&labelInputValue, levelMapper);
    knobOutput.setValueLabel (&labelOutputValue, levelMapper);
    // Added without being made visible, so the readouts start hidden. The input readout joins
    // further down in the same way.
    for (auto* label : { &labelOutputValue, &labelGateValue, &labelTransposeValue, &labelTransposeSemitonesValue })
        addChildComponent (label);

    for (auto* meter : { &meterInputLeft, &meterInputRight, &meterOutputLeft, &meterOutputRight })
    {
        addAndMakeVisible (meter);
        meter->setEnabled (false);
        meter->setOpaque (true);
        meter->setSize (4, 78);
    }

    // The array owns the label; the returned reference lets a caller adjust it further, as the
    // routing captions do. The width of 91 equals the column pitch in columnCentreX, so
    // neighbouring section captions touch without overlapping.
    const auto addCaption = [this] (juce::OwnedArray<AutoResizableLabel>& captions, const char* text,
                                    float heightShare) -> AutoResizableLabel&
    {
        auto* caption = captions.add (new AutoResizableLabel());
        caption->setText (text, juce::dontSendNotification);
        caption->setSize (91, 26);
        caption->setFontHeightProportion (CorvaneFonts::interBold (26.0f), heightShare);
        // The longest names narrow a little rather than lose letters.
        caption->setMinimumHorizontalScale (0.85f);
        caption->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (caption);
        return *caption;
    };
    // Capitals of at least 7 pixels at the smallest size.
    for (const char* text : sectionNames)
        addCaption (sectionLabels, text, 0.58f);
    // Captions 4 to 8 report their clicks to the footer's mouseUp, which passes them to the five
    // view selectors.
    for (int i = firstViewCaption; i < firstViewCaption + 5; ++i)
        sectionLabels[i]->addMouseListener (this, false);
    // The switch's captions let clicks through to it.
    for (const char* text : routingNames)
        addCaption (routingLabels, text, 0.4f).setInterceptsMouseClicks (false, true);

    smallButton (buttonLockStomps, "Lock all Stomps parameters when loading pack presets or Merged Traces");
    smallButton (buttonLockEq, "Lock all EQ parameters when loading pack presets or Merged Traces");
    smallButton (buttonLockEffects, "Lock all Effects parameters when loading pack presets or Merged Traces");
    smallButton (buttonLockRouting, "Lock Routing value when loading My Presets");
    smallButton (buttonEnableMiniTuner, "Enable mini tuner display");

    MidiLearnListener& listener = processor.getLearnListener();
    // Only controls with a host parameter, and the tuner button with its own show/hide target, are
    // offered for MIDI learn here. The input and transpose knobs work on metadata and get no
    // listener.
    buttonViewStomps.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (stompsStatusIndex));
    buttonViewEffects.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (effectsStatusIndex));
    buttonViewEq.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (eqStatusIndex));
    knobGate.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (gateIndex));
    knobOutput.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (outputLevelIndex));
    buttonTuner.setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (Norvex::MidiBinding::tunerShowHide));
    buttonTuner.setMenuItemStatusChecker (MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());

    addChildComponent (labelInputValue);
    addChildComponent (inputLevelListener);
    addChildComponent (transposeSettings);

    // The view the previous window showed (0 before any).
    selectViewButton (static_cast<int> (processor.getEditorState().values[EditorState::mainViewValue]));

    // This has to come before applyColourScheme, which runs the layout; without a resize helper
    // the layout returns early and places nothing.
    enableResizing (designWidth, designHeight);
    applyColourScheme();
}

FooterComponent::~FooterComponent() = default;

// Columns are 91 design units apart and column 0 is centred at 90, so column 10 lies at 1000.
// Fractions put small buttons beside a control: column 0.36 gives 122.76, cut to 122.
int FooterComponent::columnCentreX (float column)
{
    return static_cast<int> (91.0f * column + 45.0f + 45.0f);
}

// Splits the knob's travel into 25 equal steps from -12 to 12. Position 0 gives -12 and 0.5 gives
// step 12, shown as 0.
juce::String FooterComponent::semitoneValueText (float position)
{
    int step = static_cast<int> (25.0f * position);
    // Position 1.0 would give step 25, one past the last, so it shares step 24 and reads 12.
    if (step >= 25)
        step -= 1;
    return juce::String (step - 12);
}

// Bends the peak so that quiet signals stay visible while 0 and 1 keep their places: 0.1 becomes
// 0.9 / 1.8 = 0.5, and 0.5 becomes 4.5 / 5 = 0.9. Peaks above 1 are held at 1, and negative or NaN
// input fails the comparison and gives 0.
float FooterComponent::meterLevel (float peak)
{
    const float v = peak > 0.0f ? std::min (peak, 1.0f) : 0.0f;
    return 9.0f * v / (8.0f * v + 1.0f);
}

// Null when no editor is open or when the open one is not a MainViewHost, so callers must check
// the result.
MainViewHost* FooterComponent::activeMainViews (EditorHost& owner)
{
    return dynamic_cast<MainViewHost*> (owner.hostWindow().getActiveEditor());
}

SideViewsHost* FooterComponent::activeSideViews (EditorHost& owner)
{
    return dynamic_cast<SideViewsHost*> (owner.hostWindow().getActiveEditor());
}

int FooterComponent::getEditorMainView (EditorHost& owner)
{
    const auto* views = activeMainViews (owner);
    return views != nullptr ? views->getMainView() : noEditorView;
}

// Does nothing unless the active editor offers both interfaces, so a view is not switched without
// the side views being dealt with too.
void FooterComponent::showEditorView (EditorHost& owner, int view)
{
    auto* views = activeMainViews (owner);
    auto* sideViews = activeSideViews (owner);
    if (views == nullptr || sideViews == nullptr)
        return;
    views->showMainView (view);
    auto& traceBrowser = sideViews->getSideView (SideViewsHost::View::traceBrowser);
    if (traceBrowser.isVisible())
    {
        // The browser is hidden before the main area is laid out again, so the layout runs with it
        // already gone.
        traceBrowser.setVisible (false);
        sideViews->updateMainAreaLayout();
        sideViews->getSideView (SideViewsHost::View::neuralTracer).setVisible (false);
    }
}

void FooterComponent::mouseUp (const juce::MouseEvent& event)
{
    // The position is relative to the caption where the press began, so releasing outside it
    // cancels the click as it would on a button. Drags and popup clicks are dropped too.
    if (event.mods.isPopupMenu() || ! event.mouseWasClicked()
        || ! event.eventComponent->getLocalBounds().contains (event.getPosition()))
        return;
    const std::array<juce::Button*, 5> selectors { &buttonViewStomps, &buttonViewAmpCab, &buttonViewEq,
                                                   &buttonViewEffects, &buttonViewMidi };
    for (size_t k = 0; k < selectors.size(); ++k)
        if (event.eventComponent == sectionLabels[firstViewCaption + static_cast<int> (k)])
            selectors[k]->triggerClick();
}

// Clears the whole group first and then lights at most one button, without notifying, so that no
// click handler runs. View 2 lights EQ and 5 the tuner; a number outside 0 to 5 leaves them dark.
void FooterComponent::selectViewButton (int view)
{
    std::array<juce::Button*, 5> selectors { &buttonViewStomps, &buttonViewAmpCab, &buttonViewEq, &buttonViewEffects,
                                             &buttonViewMidi };
    for (auto* selector : selectors)
        selector->setToggleState (false, juce::dontSendNotification);
    buttonTuner.setToggleState (false, juce::dontSendNotification);
    // The mini display follows its stored flag in the other views.
    buttonTuner.setDisplayMode (sessionFlag (miniTunerStatusKey));
    if (view >= 0 && view < 5)
    {
        selectors[(size_t) view]->setToggleState (true, juce::dontSendNotification);
    }
    else if (view == tunerView)
    {
        buttonTuner.setToggleState (true, juce::dontSendNotification);
        // With the full tuner on screen the button goes back to being a plain button, whatever the
        // flag says.
        buttonTuner.setDisplayMode (false);
    }
}

// Accepts both number types, so a position stored as the integer 1 reads as 1.0. A missing or
// non-numeric value gives 0, the knob's lowest position.
float FooterComponent::sessionPosition (const Norvex::String& key)
{
    const auto& value = processor.programState().getSessionMetadata (key);
    if (value.isInt())
        return static_cast<float> (value.getInt());
    if (value.isDouble())
        return static_cast<float> (value.getDouble());
    return 0.0f;
}

bool FooterComponent::sessionFlag (const Norvex::String& key)
{
    const auto& value = processor.programState().getSessionMetadata (key);
    return value.isBool() && value.getBool();
}

// A missing parameter reads as 0, which shows a section as switched off and its selector dimmed.
float FooterComponent::parameterValue (int index) const
{
    auto* parameter = getHostParameter (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void FooterComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &knobInput)
    {
        processor.programState().setSessionMetadata (inputLevelKey, Norvex::Variant (knobInput.getValue()));
    }
    else if (slider == &knobTranspose || slider == &knobTransposeSemitones)
    {
        // Both transpose knobs write the same key, and refresh feeds it back to both, so changing
        // the mode keeps the shift.
        processor.programState().setSessionMetadata (transposeShiftKey, Norvex::Variant (slider->getValue()));
    }
    else if (slider == &buttonRouting)
    {
        const double v = buttonRouting.getValue();
        // The switch rests at 0, 0.5 and 1, and 0.5 is exact in binary, so these comparisons
        // separate the three positions without a tolerance.
        const auto& text = v < 0.5 ? routingMono : (v > 0.5 ? routingStereo : routingMonoStereo);
        processor.programState().setProgramMetadata (routingKey, Norvex::Variant (text));
    }
}

void FooterComponent::buttonClicked (juce::Button* button)
{
    // Runs ahead of the dispatch for whichever footer button was clicked, and is skipped when the
    // active editor has no side views.
    if (auto* sideViews = activeSideViews (processor))
        sideViews->showDiscover (0);

    if (button == &buttonViewStomps)
        viewSelectorClicked (0, stompsStatusIndex);
    else if (button == &buttonViewAmpCab)
        viewSelectorClicked (1, -1);
    else if (button == &buttonViewEq)
        viewSelectorClicked (2, eqStatusIndex);
    else if (button == &buttonViewEffects)
        viewSelectorClicked (3, effectsStatusIndex);
    else if (button == &buttonViewMidi)
    {
        selectViewButton (4);
        showEditorView (processor, 4);
    }
    else if (button == &buttonTuner)
        tunerButtonClicked();
    else if (button == &buttonViewInputLevelListener)
        openDialog (inputLevelListenerWindow, "Input Level Listener", inputLevelListener);
    else if (button == &buttonViewTransposeSettings)
        openDialog (transposeSettingsWindow, "Transpose Settings", transposeSettings);
    else if (button == &buttonLockStomps)
        processor.programState().setSessionMetadata (sectionLockStompsKey,
                                                     Norvex::Variant (buttonLockStomps.getToggleState()));
    else if (button == &buttonLockEq)
        processor.programState().setSessionMetadata (sectionLockEqKey, Norvex::Variant (buttonLockEq.getToggleState()));
    else if (button == &buttonLockEffects)
        processor.programState().setSessionMetadata (sectionLockEffectsKey,
                                                     Norvex::Variant (buttonLockEffects.getToggleState()));
    else if (button == &buttonLockRouting)
        routingLockClicked();
    else if (button == &buttonEnableMiniTuner)
        miniTunerSwitchClicked();
}

// The first click on a selector opens its view; a click while that view is already open and
// uncovered switches the section on or off instead. If something covers the main area, the click
// brings the view forward and leaves the section's state alone.
void FooterComponent::viewSelectorClicked (int view, int sectionParameter)
{
    if (sectionParameter >= 0 && getEditorMainView (processor) == view && ! mainAreaCovered)
    {
        if (auto* parameter = getHostParameter (sectionParameter))
        {
            // Uses the same 0.5 threshold as the dimming in refresh, so a dimmed section turns on:
            // 0.3 goes to 1 and 0.5 goes to 0.
            const float next = parameter->getValue() < 0.5f ? 1.0f : 0.0f;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (next);
            parameter->endChangeGesture();
        }
        // The view has not changed, but the click may have altered the button's own state, so the
        // selector is lit again.
        selectViewButton (view);
        return;
    }
    selectViewButton (view);
    showEditorView (processor, view);
}

// Works as a switch between the tuner and the view before it. While the main area is covered the
// click always leads to the tuner, and no earlier view is remembered.
void FooterComponent::tunerButtonClicked()
{
    int view = tunerView;
    if (! mainAreaCovered)
    {
        processor.rememberEditorView();
        if (getEditorMainView (processor) == tunerView)
            view = processor.getViewBeforeTuner();
    }
    selectViewButton (view);
    showEditorView (processor, view);
}

void FooterComponent::openDialog (DialogWindowHolder& window, const juce::String& title, juce::Component& content)
{
    // Without a SideViewsHost above the footer there is no editor to centre on, and the dialog
    // gets a null centre component.
    auto* editor = findParentComponentOfClass<SideViewsHost>();
    juce::Component* centre = editor != nullptr ? &editor->getHostEditor() : nullptr;
    // Escape closes it; a fixed size with the dialog's own title bar. A window manager's frame would
    // move the dialog down by its title bar once mapped, and the editor's window below kept a copy
    // of that first title bar painted above the dialog.
    window.showDialog (title, &content, centre, juce::Colour (0xff000000), true, false, false, false);
    // One refresh right away fills the content with current values, so it need not wait for the
    // footer's next tick.
    if (content.isVisible())
        if (auto* panel = dynamic_cast<Norvex::juce_ext::AudioApplicationEditor*> (&content))
            panel->refresh();
}

// Locking copies the program's routing into the session; unlocking writes that copy back. If the
// routing was stereo when locked and a preset then brings mono, unlocking returns the program to
// stereo.
void FooterComponent::routingLockClicked()
{
    if (buttonLockRouting.getToggleState())
    {
        processor.programState().setSessionMetadata (lockedRoutingKey,
                                                     processor.programState().getProgramMetadata (routingKey));
        return;
    }
    // Only a routing the processor knows goes back into the program; the lock clears either way.
    const Norvex::Variant locked = processor.programState().getSessionMetadata (lockedRoutingKey);
    if (isRoutingText (locked))
        processor.programState().setProgramMetadata (routingKey, locked);
    processor.programState().setSessionMetadata (lockedRoutingKey, Norvex::Variant (lockedRoutingNone));
}

void FooterComponent::miniTunerSwitchClicked()
{
    // The stored flag decides the new state, not the button's toggle, which refresh sets from the
    // same flag.
    const bool on = ! sessionFlag (miniTunerStatusKey);
    processor.programState().setSessionMetadata (miniTunerStatusKey, Norvex::Variant (on));
    // In the tuner view the button stays plain; selectViewButton applies the new flag when that
    // view is left.
    if (getEditorMainView (processor) != tunerView)
        buttonTuner.setDisplayMode (on);
}

void FooterComponent::refresh()
{
    if (activeMainViews (processor) != nullptr)
    {
        const int view = getEditorMainView (processor);
        // Catches views changed elsewhere than in the footer. Acting only on a difference avoids
        // resetting the selectors and the tuner's display on each tick, and with no active editor
        // the last selection stays.
        if (view != lastSeenMainView)
        {
            lastSeenMainView = view;
            selectViewButton (view);
        }
    }

    setAlphaIfChanged (buttonViewStomps, parameterValue (stompsStatusIndex) < 0.5f ? dimmed : 1.0f);
    setAlphaIfChanged (buttonViewEq, parameterValue (eqStatusIndex) < 0.5f ? dimmed : 1.0f);
    setAlphaIfChanged (buttonViewEffects, parameterValue (effectsStatusIndex) < 0.5f ? dimmed : 1.0f);

    // Without dontSendNotification this would come back through sliderValueChanged and write the
    // value just read.
    knobInput.setValue (sessionPosition (inputLevelKey), juce::dontSendNotification);
    knobOutput.setValue (parameterValue (outputLevelIndex), juce::dontSendNotification);
    knobGate.setValue (parameterValue (gateIndex), juce::dontSendNotification);

    const bool semitones = sessionFlag (transposeSemitoneModeKey);
    // The two knobs share one place in the layout, so exactly one of them is visible at a time.
    knobTranspose.setVisible (! semitones);
    knobTransposeSemitones.setVisible (semitones);
    const float shift = sessionPosition (transposeShiftKey);
    knobTranspose.setValue (shift, juce::dontSendNotification);
    knobTransposeSemitones.setValue (shift, juce::dontSendNotification);

    const auto& rig = processor.getRigMonitor();
    // Input is halved before the curve and output is not: a level of 0.2 shows as 0.5 on an input
    // meter and as about 0.69 on an output meter.
    meterInputLeft.setLevel (meterLevel (0.5f * rig.getMeterLevel (0)));
    meterInputRight.setLevel (meterLevel (0.5f * rig.getMeterLevel (1)));
    meterOutputLeft.setLevel (meterLevel (rig.getMeterLevel (2)));
    meterOutputRight.setLevel (meterLevel (rig.getMeterLevel (3)));

    // The button follows whether the content is really showing, so closing the dialog with Escape
    // puts it out at the next refresh. The content is ticked only while it shows.
    const bool listening = inputLevelListener.isShowing();
    buttonViewInputLevelListener.setToggleState (listening, juce::dontSendNotification);
    if (listening)
        inputLevelListener.relayTick (false);
    const bool transposing = transposeSettings.isShowing();
    buttonViewTransposeSettings.setToggleState (transposing, juce::dontSendNotification);
    if (transposing)
        transposeSettings.relayTick (false);

    // Reading the locks back from the session also shows changes that were not made with these
    // buttons.
    buttonLockStomps.setToggleState (sessionFlag (sectionLockStompsKey), juce::dontSendNotification);
    buttonLockEq.setToggleState (sessionFlag (sectionLockEqKey), juce::dontSendNotification);
    buttonLockEffects.setToggleState (sessionFlag (sectionLockEffectsKey), juce::dontSendNotification);

    refreshRouting();
    refreshTuner();
    buttonEnableMiniTuner.setToggleState (sessionFlag (miniTunerStatusKey), juce::dontSendNotification);
}

// Decides what the routing switch shows and whether it can be moved. With one output it shows mono
// and both switch and lock are disabled, with a lock it shows the held routing, and otherwise the
// program's own. The stored routing is not altered here.
void FooterComponent::refreshRouting()
{
    const Norvex::Variant& locked = processor.programState().getSessionMetadata (lockedRoutingKey);
    // Only the stored "none" text means unlocked; another value, or a missing one, is treated as a
    // lock.
    const bool unlocked = locked.isString() && locked.getString() == lockedRoutingNone;
    const bool singleOutput = processor.hostWindow().getOutputChannelCount() <= 1;
    const bool switchable = ! singleOutput && unlocked;

    buttonRouting.setEnabled (switchable);
    setAlphaIfChanged (buttonRouting, switchable ? 1.0f : dimmed);
    for (auto* caption : routingLabels)
        setAlphaIfChanged (*caption, switchable ? 1.0f : dimmed);
    buttonLockRouting.setEnabled (! singleOutput);

    const Norvex::Variant shown = singleOutput
                                      ? Norvex::Variant (routingMono)
                                      : (unlocked ? processor.programState().getProgramMetadata (routingKey) : locked);
    // Stereo is the fallback as well, so a value that is not a known routing text also puts the
    // switch at 1.0.
    double position = 1.0;
    if (shown.isString() && shown.getString() == routingMono)
        position = 0.0;
    else if (shown.isString() && shown.getString() == routingMonoStereo)
        position = 0.5;
    buttonRouting.setValue (position, juce::dontSendNotification);
    buttonLockRouting.setToggleState (! unlocked, juce::dontSendNotification);
}

// Keeps the tuner running only while someone can see it, in the full view or in the button's mini
// display, and then feeds the mini display.
void FooterComponent::refreshTuner()
{
    // The tuner is only read here; its status and mute go to the audio thread like any block setting.
    auto& rig = processor.getRigMonitor();
    const auto& tuner = rig.getTuner();
    const bool tunerShown = getEditorMainView (processor) == tunerView;
    const bool wanted = tunerShown || buttonTuner.isInDisplayMode();
    // Compares with the setting the tuner has applied, not the one last sent. A request is
    // therefore repeated on each tick until it has taken effect, and nothing is sent once they
    // agree.
    const float status = tuner.getAppliedSetting (Norvex::GuitarTuner::StatusParameter);
    if (status >= 0.5f && ! wanted)
        rig.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 0.0f);
    else if (status < 0.5f && wanted)
        rig.handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 1.0f);

    if (sessionFlag (tunerMuteKey))
        rig.handOverTunerParameter (Norvex::GuitarTuner::MuteParameter, tunerShown ? 1.0f : 0.0f);

    // This exit must stay below the status handling above, or closing the mini display would never
    // turn the tuner off.
    if (! buttonTuner.isInDisplayMode())
        return;
    Norvex::TuningInfo info;
    tuner.getTuningInfo (info);
    // The call moves the position on, so it is made once per refresh and its result serves both
    // the needle and the colour.
    const double position = rig.advanceTuningPosition();
    buttonTuner.tuningPosition = position;
    buttonTuner.hearsPitch = TunerComponent::hearsPitch (info);
    buttonTuner.noteLabel.setText (TunerComponent::shownNote (info), juce::dontSendNotification);
    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const juce::Colour text (dark ? 0xffffffff : 0xff000000);
    // The accent colour needs both a heard pitch and a position in the in-tune zone, so a centred
    // needle without a signal keeps the plain text colour.
    buttonTuner.noteLabel.setColour (juce::Label::textColourId, buttonTuner.hearsPitch
                                                                        && TunerDisplayButton::zoneOf (position)
                                                                               == TunerDisplayButton::Zone::inTune
                                                                    ? getThemeAccentColour (false)
                                                                    : text);
    buttonTuner.repaint();
}

// Sets the image scales and places the children at design coordinates, which the helper converts
// to the current size. Until enableResizing has supplied a helper with a valid width there is
// nothing to convert with, so it returns.
void FooterComponent::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    const auto scale = [] (juce::Component& child, float factor)
    { child.setTransform (juce::AffineTransform::scale (factor)); };
    // The factors bring the film strip images down to footer size; the two transpose knobs use
    // different strips and so need different factors to share one place.
    scale (buttonViewStomps, 0.35f);
    scale (buttonViewAmpCab, 0.35f);
    for (auto* child :
         std::initializer_list<juce::Component*> { &buttonViewEq, &buttonViewEffects, &buttonViewMidi, &buttonTuner })
        scale (*child, 0.4f);
    scale (buttonRouting, 0.35f);
    scale (knobInput, 0.33f);
    scale (knobOutput, 0.33f);
    scale (knobGate, 0.26f);
    scale (knobTranspose, 0.26f);
    scale (knobTransposeSemitones, 0.345f);

    helper->setScaledCentre (&meterInputLeft, 19, 52);
    helper->setScaledCentre (&meterInputRight, 25, 52);
    helper->setScaledCentre (&meterOutputLeft, 1068, 52);
    helper->setScaledCentre (&meterOutputRight, 1074, 52);

    const auto place = [helper] (juce::Component& child, float column, int y)
    { helper->setScaledCentre (&child, columnCentreX (column), y); };
    const auto placeReadout = [this] (juce::Component& readout, float column)
    { PedalPanelFrame::centreReadout (*this, readout, columnCentreX (column), readoutRowY); };

    place (knobInput, 0.0f, controlRowY);
    placeReadout (labelInputValue, 0.0f);
    place (buttonViewInputLevelListener, 0.36f, footerButtonRowY);
    place (knobTranspose, 1.0f, controlRowY);
    place (knobTransposeSemitones, 1.0f, controlRowY);
    placeReadout (labelTransposeValue, 1.0f);
    placeReadout (labelTransposeSemitonesValue, 1.0f);
    place (buttonViewTransposeSettings, 1.26f, footerButtonRowY);
    place (knobGate, 2.0f, controlRowY);
    placeReadout (labelGateValue, 2.0f);
    place (buttonTuner, 3.0f, controlRowY);
    place (buttonEnableMiniTuner, 3.33f, footerButtonRowY);
    place (buttonViewStomps, 4.0f, controlRowY);
    place (buttonLockStomps, 4.21f, footerButtonRowY);
    place (buttonViewAmpCab, 5.0f, controlRowY);
    place (buttonViewEq, 6.0f, controlRowY);
    place (buttonLockEq, 6.33f, footerButtonRowY);
    place (buttonViewEffects, 7.0f, controlRowY);
    place (buttonLockEffects, 7.33f, footerButtonRowY);
    place (buttonViewMidi, 8.0f, controlRowY);
    place (buttonRouting, 8.82f, controlRowY);
    // The switch's three captions stand close: each as high as a caption reads at the smallest size.
    for (int i = 0; i < routingLabels.size(); ++i)
    {
        // The captions are centred at 35, 48 and 61, so the middle one is level with the switch at
        // 48.
        place (*routingLabels[i], 9.11f, 35 + 13 * i);
        PedalPanelFrame::keepReadable (*this, *routingLabels[i]);
    }
    place (buttonLockRouting, 9.37f, footerButtonRowY);
    place (knobOutput, 10.0f, controlRowY);
    placeReadout (labelOutputValue, 10.0f);
    for (int i = 0; i < sectionLabels.size(); ++i)
        place (*sectionLabels[i], static_cast<float> (i), captionRowY);

    helper->setScaledCentre (&inputLevelListener, designWidth / 2, designHeight / 2);
    helper->setScaledCentre (&transposeSettings, designWidth / 2, designHeight / 2);
}

// Run from the constructor and written to be run again: it replaces images and colours and adds no
// children or listeners.
void FooterComponent::applyColourScheme()
{
    buttonViewStomps.setFilmStrip (getButtonStompsViewSelectorImage());
    buttonViewAmpCab.setFilmStrip (getButtonAmpCabViewSelectorImage());
    buttonViewEq.setFilmStrip (getButtonEqViewSelectorImage());
    buttonViewEffects.setFilmStrip (getButtonFxViewSelectorImage());
    buttonViewMidi.setFilmStrip (getButtonMidiImage());
    buttonTuner.setFilmStrip (getButtonTunerImage());
    buttonRouting.setFilmStrip (getButtonThreeWayToggleImage(), 3);
    for (auto* knob : { &knobInput, &knobOutput, &knobGate, &knobTranspose })
        knob->setFilmStrip (getKnobFooterImage(), 111);
    knobTransposeSemitones.setFilmStrip (getKnobTransposeImage(), 25);

    // Follows the strip changes, so the placement is worked out with the new images in place.
    layoutComponents();

    const bool dark = CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
    const juce::Colour text (dark ? 0xffffffff : 0xff000000);
    // Alpha 0x33 is 51 of 255, or 20 percent, the same share as the dimmed alpha used for inactive
    // sections.
    const juce::Colour faint = text.withAlpha ((juce::uint8) 0x33);
    const juce::Colour accent (dark ? 0xff43fe65 : 0xff8216b1);
    const juce::Colour clear (dark ? 0x00000000 : 0x00ffffff);
    for (auto* caption : sectionLabels)
        caption->setColour (juce::Label::textColourId, text);
    for (auto* caption : routingLabels)
        caption->setColour (juce::Label::textColourId, text);

    for (auto* button : { &buttonViewInputLevelListener, &buttonViewTransposeSettings })
    {
        auto normal = icon ("IconInputLevelListener.svg", text);
        auto on = icon ("IconInputLevelListener.svg", accent);
        // The fifth image is the one for the toggled-on state. The states left null fall back to
        // the images given, and the button's copies outlive these locals.
        button->setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
        // A fully transparent colour removes the background JUCE would paint behind a button that
        // is on.
        button->setColour (juce::DrawableButton::backgroundOnColourId, clear);
    }
    for (auto* button : { &buttonLockStomps, &buttonLockEq, &buttonLockEffects, &buttonLockRouting })
    {
        auto open = icon ("IconLock2Open.svg", faint);
        auto closed = icon ("IconLock2Closed.svg", text);
        auto closedDisabled = icon ("IconLock2Closed.svg", faint);
        // An open lock looks the same enabled or disabled, since it is faint already. A closed one
        // has its own faint image, so a lock that is held while disabled still shows as closed.
        button->setImages (open.get(), nullptr, nullptr, open.get(), closed.get(), nullptr, nullptr,
                           closedDisabled.get());
        button->setColour (juce::DrawableButton::backgroundOnColourId, clear);
    }
    auto powerOff = icon ("IconPowerButton.svg", faint);
    auto powerOn = icon ("IconPowerButton.svg", text);
    buttonEnableMiniTuner.setImages (powerOff.get(), nullptr, nullptr, nullptr, powerOn.get());
    buttonEnableMiniTuner.setColour (juce::DrawableButton::backgroundOnColourId, clear);
    repaint();
}
