#pragma once

#include "framework/program/TapTempo.h"
#include "gui/panels/PedalModelSelector.h"
#include "gui/panels/PedalPanelComponent.h"

#include <cstdint>
#include <functional>
#include <memory>

// The tremolo pedal of the effects board: status 110, Rate 111 (hertz) or Tempo 186 (note divisions)
// by BPM sync 188, Depth 112, Phase 187 and the assignable knobs 189 to 191. The model
// ("TremoloModel" of the program) decides which knobs show; Pump turns Phase into an A/B/C switch,
// Vintage and Doppler turn the first assignable knob into a type or direction switch. The tap
// button sets the rate from the mean of the last two intervals of three taps.
class PedalTremoloComponent : public PedalPanel
{
public:
    using ModelMapper = PedalModelMapper;
    using Clock = std::function<int64_t()>;

    enum Knob
    {
        rate,
        depth,
        tempo,
        phase,
        assignable1,
        assignable2,
        assignable3
    };
    enum Caption
    {
        titleCaption,
        rateCaption,
        depthCaption,
        phaseCaption,
        assignable1Caption,
        assignable2Caption,
        assignable3Caption,
        bpmSyncCaption,
        powerCaption,
        tapCaption,
        syncWordCaption
    };

    PedalTremoloComponent (EditorHost& processor, const juce::String& componentName);
    ~PedalTremoloComponent() override;

    void buttonClicked (juce::Button* button) override;
    void refresh() override;
    void layoutComponents() override;

    void layoutForCurrentModel();
    void onModelChanged();

    static const PedalPanelFrame::PedalTable& getTable();
    FilmStripKickButton& getTapButton() noexcept { return tapButton; }
    FilmStripToggleButton& getBpmSyncSwitch() noexcept { return bpmSyncSwitch; }
    juce::ComboBox& getModelSelector() noexcept { return models.selector; }
    // Null until the first tap.
    const Norvex::TapTempo* getTapTempo() const noexcept { return tapTempo.get(); }

    void setClock (Clock newClock) { clock = std::move (newClock); }

private:
    EditorHost& processor;
    FilmStripKickButton tapButton;
    FilmStripToggleButton bpmSyncSwitch;
    PedalModelSelector models;
    // This panel's own tap history, made at its first tap: taps on other instances never mix in.
    std::unique_ptr<Norvex::TapTempo> tapTempo;
    Clock clock;

    void showRateOrTempo();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalTremoloComponent)
};
