#pragma once

#include "common/core/ControlMap.h"
#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/panels/CabinetMicPad.h"
#include "gui/panels/PedalChorusComponent.h"
#include "gui/panels/PedalDelayComponent.h"
#include "gui/panels/PedalDoublerComponent.h"
#include "gui/panels/PedalFlangerPhaserComponents.h"
#include "gui/panels/PedalReverbComponent.h"
#include "gui/panels/PedalSpaceverbComponent.h"
#include "gui/panels/PedalTremoloComponent.h"

#include <array>

class EditorHost;

// The effects rack (main view 3): the eight pedals after the amplifier in three rows on a black
// ground, 1089 x 927 at the Medium window size, and a drop-down icon in the corner whose menu
// switches the effects' tail spillover (host parameter 150). Everything else belongs to the pedals;
// the rack places and scales them and passes the editor's ticks on to those that are showing.
class EffectsComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int designWidth = 1089;
    static constexpr int designHeight = 927;
    static constexpr int pedalCount = 8;
    static constexpr int tailSpilloverIndex = ControlMap::hostIndex ("Effects Tail Spillover");
    static constexpr int tailSpilloverItem = 1;

    EffectsComponent (EditorHost& processor, const juce::String& componentName = "EffectsView");
    ~EffectsComponent() override;

    void paint (juce::Graphics& g) override;
    // A click between the pedals does nothing.
    void mouseUp (const juce::MouseEvent& event) override;
    void refresh() override;
    void layoutComponents() override;

    // The options menu of the drop-down icon: one item, ticked while the spillover is on; choosing it
    // switches the spillover the other way from how it was when the menu opened, in one gesture.
    void showOptionsMenu();
    // The menu's item height at the rack's current width.
    int menuItemHeight() const;
    // What choosing (or dismissing) the menu does, given whether the spillover was on when it opened.
    // It holds only the processor, so it stays safe after the rack is gone.
    static void applyOptionsChoice (EditorHost& processor, bool wasOn, int result);

    // The pedals in the order they refresh in.
    std::array<Norvex::juce_ext::AudioApplicationEditor*, pedalCount> refreshOrder();

    EditorHost& processor;
    PedalDelayComponent pedalDelay;
    PedalReverbComponent pedalReverb;
    PedalChorusComponent pedalChorus;
    PedalFlangerComponent pedalFlanger;
    PedalPhaserComponent pedalPhaser;
    PedalTremoloComponent pedalTremolo;
    PedalSpaceverbComponent pedalSpaceverb;
    PedalDoublerComponent pedalDoubler;
    juce::DrawableButton buttonOptions;

    // Shows the options menu; JUCE's asynchronous menu unless a test replaces it.
    CabinetMicPad::MenuPresenter showMenu = CabinetMicPad::asynchronousMenus();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsComponent)
};
