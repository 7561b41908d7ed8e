/*
 * Runs the same checks over a list of pedals whose panels are built from tables, comparing each
 * table with the panel made from it and with the control map. Each list entry pairs a name for
 * failure messages with a function that shows the panel, and both tests walk the whole list. The
 * first test looks at which parameters the controls bind, the second at where the controls lie. A
 * pedal added to the list gets both checks without further code.
 */
#include "StandInPanelFixture.h"
#include "common/core/ControlMap.h"
#include "gui/panels/PedalCompressorComponent.h"
#include "gui/panels/PedalDoublerComponent.h"
#include "gui/panels/PedalFlangerPhaserComponents.h"
#include "gui/panels/PedalFuzzComponent.h"
#include "gui/panels/PedalOctaverComponent.h"
#include "gui/panels/PedalOverdriveComponents.h"
#include "gui/panels/PedalReverbComponent.h"
#include "gui/panels/PedalSpaceverbComponent.h"
#include "gui/panels/PedalTreadleComponents.h"

#include <map>
#include <set>

using corvane::test::StandInPanelFixture;
using PedalPanelFrame::Parts;

namespace
{
// Every pedal whose panel is its table alone: the rows themselves, checked on the panels they make.
class ModelPedalTables : public StandInPanelFixture
{
protected:
    // Holds a member function pointer because the panel has to be created by the running test's
    // own fixture; it is called as (this->*row.show)().
    struct Row
    {
        const char* name;
        ModelPedalPanel& (ModelPedalTables::*show)();
    };

    // Returns the common base type, so the instantiations for all the panel classes share one
    // signature and fit into Row.
    template <typename Panel>
    ModelPedalPanel& showPanel()
    {
        return show<Panel>();
    }

    static const std::vector<Row>& rows()
    {
        static const std::vector<Row> all {
            { "compressor", &ModelPedalTables::showPanel<PedalCompressorComponent> },
            { "od1", &ModelPedalTables::showPanel<PedalOd1Component> },
            { "od2", &ModelPedalTables::showPanel<PedalOd2Component> },
            { "od3", &ModelPedalTables::showPanel<PedalOd3Component> },
            { "od4", &ModelPedalTables::showPanel<PedalOd4Component> },
            { "od5", &ModelPedalTables::showPanel<PedalOd5Component> },
            { "od6", &ModelPedalTables::showPanel<PedalOd6Component> },
            { "fuzz", &ModelPedalTables::showPanel<PedalFuzzComponent> },
            { "flanger", &ModelPedalTables::showPanel<PedalFlangerComponent> },
            { "phaser", &ModelPedalTables::showPanel<PedalPhaserComponent> },
            { "doubler", &ModelPedalTables::showPanel<PedalDoublerComponent> },
            { "spaceverb", &ModelPedalTables::showPanel<PedalSpaceverbComponent> },
            { "volume", &ModelPedalTables::showPanel<PedalVolumeComponent> },
            { "wah", &ModelPedalTables::showPanel<PedalWahComponent> },
            { "reverb", &ModelPedalTables::showPanel<PedalReverbComponent> },
            { "octaver", &ModelPedalTables::showPanel<PedalOctaverComponent> },
        };
        return all;
    }

    // Two knobs of one table that take turns in one place: shown by opposite states of one switch.
    static bool takeTurns (const PedalPanelFrame::KnobRow& a, const PedalPanelFrame::KnobRow& b)
    {
        // A shownBy below zero means that no switch governs the knob, so such a knob never takes
        // turns. For a matching pair, one row has shownWhenOn true and the other false with the
        // same shownBy, x and y: one knob is hidden exactly when the other shows.
        return a.shownBy >= 0 && a.shownBy == b.shownBy && a.shownWhenOn != b.shownWhenOn && a.x.value == b.x.value
               && a.x.fromCentre == b.x.fromCentre && a.y == b.y;
    }
};
} // namespace

TEST_F (ModelPedalTables, EveryRowBindsDistinctParametersOfItsOwnPedal)
{
    // Collects the pedals met so far across the whole list, so two entries that lead to the same
    // control map panel fail at the second one.
    std::set<ControlMap::Panel> pedals;
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        Parts& parts = (this->*row.show)().getParts();
        const auto& table = parts.table;

        // The pedal's own panel in the control map, one per row.
        const auto* status = ControlMap::atHost (table.statusIndex);
        // An assertion, since the next line reads through the pointer. Failing it ends the test
        // for the remaining pedals too.
        ASSERT_NE (status, nullptr);
        const ControlMap::Panel pedal = status->gui;
        EXPECT_NE (pedal, ControlMap::Panel::None);
        EXPECT_TRUE (pedals.insert (pedal).second);

        // Each control carries its row's parameter, and each parameter is one control's, but for knobs
        // that take turns in one place.
        std::map<int, std::vector<const PedalPanelFrame::KnobRow*>> knobsOf;
        // Holds the parameters that may be used once only: the status first, then each switch.
        // Knobs are gathered apart because two of them may share a parameter.
        std::set<int> others { table.statusIndex };
        EXPECT_EQ (parts.footswitch.getMidiLearnTarget().target, table.statusIndex);
        // The sizes must agree before the loop, which uses one index for both the panel's knobs
        // and the table's rows.
        ASSERT_EQ (parts.knobs.size(), table.knobs.size());
        for (size_t k = 0; k < table.knobs.size(); ++k)
        {
            knobsOf[table.knobs[k].parameter].push_back (&table.knobs[k]);
            EXPECT_EQ (parts.knobs[k]->getMidiLearnTarget().target, table.knobs[k].parameter) << k;
        }
        ASSERT_EQ (parts.switches.size(), table.switches.size());
        for (size_t s = 0; s < table.switches.size(); ++s)
        {
            // The insert fails if the parameter is already the status or an earlier switch, so one
            // line finds both kinds of duplicate.
            EXPECT_TRUE (others.insert (table.switches[s].parameter).second) << table.switches[s].parameter;
            EXPECT_EQ (parts.switches[s]->getMidiLearnTarget().target, table.switches[s].parameter) << s;
        }
        std::set<int> bound = others;
        for (const auto& [parameter, knobs] : knobsOf)
        {
            SCOPED_TRACE (parameter);
            EXPECT_EQ (others.count (parameter), 0u);
            // One knob for a parameter is always fine, and two are allowed only as a pair that
            // takes turns. Three or more fail whatever their places.
            EXPECT_TRUE (knobs.size() == 1 || (knobs.size() == 2 && takeTurns (*knobs[0], *knobs[1])));
            bound.insert (parameter);
        }
        // Every parameter used on the panel must belong to the pedal found through the status
        // index, which catches a row copied from another pedal with its old number.
        for (const int parameter : bound)
        {
            const auto* control = ControlMap::atHost (parameter);
            ASSERT_NE (control, nullptr) << parameter;
            EXPECT_EQ (control->gui, pedal) << parameter;
        }
    }
}

TEST_F (ModelPedalTables, EveryRowsControlsLieInsideThePanel)
{
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        auto& panel = (this->*row.show)();
        Parts& parts = panel.getParts();
        const int width = panel.getWidth();
        const int height = panel.getHeight();
        ASSERT_GT (width, 0);
        ASSERT_GT (height, 0);

        // The readouts, shown only during a drag, are not walked: the wide reverbs' upper ones rise a
        // few pixels above the top.
        std::vector<juce::Component*> controls { &parts.footswitch, &parts.led };
        for (auto& knob : parts.knobs)
            controls.push_back (knob.get());
        for (auto& caption : parts.captions)
            controls.push_back (caption.get());
        for (auto& flip : parts.switches)
            controls.push_back (flip.get());
        for (auto& knob : parts.choiceKnobs)
            controls.push_back (knob.get());
        for (const int r : { 1, 2 })
        {
            SCOPED_TRACE (r);
            // Checks the design size and then double, so a control that does not follow the
            // panel's scale is found as well. The size is taken before the loop, so the second
            // pass is twice the design size.
            panel.setSize (width * r, height * r);
            for (size_t i = 0; i < controls.size(); ++i)
            {
                const auto bounds = controls[i]->getBoundsInParent();
                // An empty rectangle is checked for separately, because a control that was never
                // laid out has no area to find outside the panel.
                EXPECT_FALSE (bounds.isEmpty()) << i;
                EXPECT_TRUE (panel.getLocalBounds().contains (bounds)) << i << ": " << bounds.toString();
            }
        }
    }
}
