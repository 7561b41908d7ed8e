#include "gui/panels/PedalCompressorComponent.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

// Knobs in member order: Threshold, Ratio, Attack, Release, Makeup.
const PedalTable& compressorPedalTable()
{
    static const PedalTable table {
        .background = "PedalCompressor.png",
        .statusIndex = ControlMap::hostIndex ("Comp Status"),
        .knobs = {
            { .x = fromCentre (-38), .y = 59, .parameter = ControlMap::hostIndex ("Comp Threshold"), .mapper = { 0, 1, "dB", -24, 6 },
              .labelX = fromCentre (-38), .labelY = 19 },
            { .scale = 0.19f, .x = fromCentre (0), .y = 100, .parameter = ControlMap::hostIndex ("Comp Ratio"), .mapper = { 0, 1, ": 1", 1, 4 },
              .labelX = fromCentre (0), .labelY = 72 },
            { .x = fromCentre (-38), .y = 135, .parameter = ControlMap::hostIndex ("Comp Attack"), .mapper = { 0, 0, "ms", 1, 20 },
              .labelX = fromCentre (-38), .labelY = 95 },
            { .x = fromCentre (38), .y = 135, .parameter = ControlMap::hostIndex ("Comp Release"), .mapper = { 0, 0, "ms", 50, 500 },
              .labelX = fromCentre (38), .labelY = 95 },
            { .x = fromCentre (38), .y = 59, .parameter = ControlMap::hostIndex ("Comp MakeupGain"), .mapper = { 0, 1, "dB", -18, 18 },
              .labelX = fromCentre (38), .labelY = 19 },
        },
        .bindOrder = { 0, 4, 2, 3, 1 },
        .labelOrder = { 0, 4, 1, 2, 3 },
        .midiOrder = { 0, 4, 1, 2, 3 },
    };
    return table;
}
