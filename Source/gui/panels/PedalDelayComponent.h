#pragma once

#include "gui/panels/PedalModelSelector.h"
#include "gui/panels/PedalPanelComponent.h"

#include <cstdint>
#include <functional>
#include <memory>

// The delay pedal of the effects board: status 75, Time 76 (milliseconds) or Tempo 77 (note
// divisions) by BPM sync 78, Feedback 79, Mix 80, HP 81 and LP 82 filters, modulation rate 83 and
// depth 84, position 85 (before or after the amplifier) and three assignable knobs 183 to 185. The
// model ("DelayModel" of the program) decides which knobs show and what the assignables do; the
// tap button sets the delay time from the interval between two taps.
class PedalDelayComponent : public PedalPanel
{
public:
    using ModelMapper = PedalModelMapper;
    // Wall-clock milliseconds.
    using Clock = std::function<int64_t()>;

    // Knob positions in the frame's parts (member order).
    enum Knob
    {
        mix,
        time,
        tempo,
        feedback,
        modDepth,
        modRate,
        hpFilter,
        lpFilter,
        assignable1,
        assignable2,
        assignable3
    };
    // Caption positions (creation order).
    enum Caption
    {
        titleCaption,
        mixCaption,
        timeCaption,
        feedbackCaption,
        modDepthCaption,
        modRateCaption,
        hpFilterCaption,
        lpFilterCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption,
        bpmSyncCaption,
        positionCaption,
        powerCaption,
        tapCaption,
        syncWordCaption,
        postWordCaption
    };

    PedalDelayComponent (EditorHost& processor, const juce::String& componentName);
    ~PedalDelayComponent() override;

    void buttonClicked (juce::Button* button) override;
    void refresh() override;
    void layoutComponents() override;

    // Places every child for the program's model (knobs of a model the pedal does not offer go to
    // the origin).
    void layoutForCurrentModel();
    // The model selector's change handler.
    void onModelChanged();
    // The Tempo readout's text: the division of parameter 77, whatever the knob's position.
    juce::String getTempoValueText (float) const;

    static const PedalPanelFrame::PedalTable& getTable();
    FilmStripKickButton& getTapButton() noexcept { return tapButton; }
    FilmStripToggleButton& getBpmSyncSwitch() noexcept { return bpmSyncSwitch; }
    FilmStripToggleButton& getPositionSwitch() noexcept { return positionSwitch; }
    AutoResizableLabel& getTimeDisplay() noexcept { return timeDisplay; }
    AutoResizableLabel& getTempoDisplay() noexcept { return tempoDisplay; }
    juce::ComboBox& getModelSelector() noexcept { return models.selector; }
    PedalModelSelector& getModels() noexcept { return models; }
    int64_t getLastTapTime() const noexcept { return lastTapTime; }

    // Replaces the tap's clock (tests step time with it).
    void setClock (Clock newClock) { clock = std::move (newClock); }

private:
    EditorHost& processor;
    FilmStripKickButton tapButton;
    FilmStripToggleButton bpmSyncSwitch;
    FilmStripToggleButton positionSwitch;
    AutoResizableLabel timeDisplay;
    AutoResizableLabel tempoDisplay;
    PedalModelSelector models;
    int64_t lastTapTime = -1;
    Clock clock;

    void showDelayTime();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalDelayComponent)
};
