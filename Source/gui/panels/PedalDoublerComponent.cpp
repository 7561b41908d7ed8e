#include "gui/panels/PedalDoublerComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

// Knobs in member order: Balance, Tightness, Focus, Stability, Spread.
const PedalTable& doublerPedalTable()
{
    const NumericMapper percent { 0, 0, "%", 0, 100 };
    static const PedalTable table {
        .background = "PedalDoubler.png",
        .statusIndex = ControlMap::hostIndex ("Doubler Status"),
        .knobs = { { .x = fromCentre (-38),
                     .y = 59,
                     .parameter = ControlMap::hostIndex ("Doubler Balance"),
                     .mapper = percent,
                     .labelX = fromCentre (-38),
                     .labelY = 19 },
                   { .x = fromCentre (38),
                     .y = 59,
                     .parameter = ControlMap::hostIndex ("Doubler Tightness"),
                     .mapper = percent,
                     .labelX = fromCentre (38),
                     .labelY = 19 },
                   { .x = fromCentre (-38),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Doubler Focus"),
                     .mapper = percent,
                     .labelX = fromCentre (-38),
                     .labelY = 95 },
                   { .x = fromCentre (38),
                     .y = 135,
                     .parameter = ControlMap::hostIndex ("Doubler Stability"),
                     .mapper = percent,
                     .labelX = fromCentre (38),
                     .labelY = 95 },
                   { .scale = 0.19f,
                     .x = fromCentre (0),
                     .y = 100,
                     .parameter = ControlMap::hostIndex ("Doubler Spread"),
                     .mapper = percent,
                     .labelX = fromCentre (0),
                     .labelY = 72 } },
        .bindOrder = { 0, 2, 3, 1, 4 },
        .labelOrder = { 0, 2, 4, 3, 1 },
        .midiOrder = { 0, 2, 4, 3, 1 },
        .layoutOrder = { 0, 2, 4, 3, 1 },
    };
    return table;
}
