/*
 * Builds the tables of the two treadle pedals from one shared description and hands them out by
 * reference. Each table is a function-local static, built on the first call and constant
 * afterwards, so the reference stays valid for the parts that keep it.
 */
#include "gui/panels/PedalTreadleComponents.h"

#include "common/core/ControlMap.h"

using namespace PedalPanelFrame;

namespace
{
// What both treadle pedals share; the knob's picture and parameter come from the pedal.
PedalTable treadlePedal (const char* background, int status, const char* treadleImage, int treadle)
{
    // The knob's y of -5 counts from the design's vertical middle: in a design 400 units high it
    // would sit at 400 / 2 - 5 = 195. The lamp needs its own y of 80, or it would take the
    // footswitch's 292.
    return {
        .background = background,
        .statusIndex = status,
        .footswitchX = fromCentre (73),
        .ledX = fromCentre (73),
        .switchY = 292,
        .footswitchScale = 0.16f,
        .ledScale = 0.16f,
        .knobs = { { .image = treadleImage,
                     .frames = 10,
                     .scale = 0.285f,
                     .x = fromCentre (0),
                     .y = -5,
                     .parameter = treadle,
                     .mapper = { 0, 0, "%", 0, 100 },
                     .labelX = fromCentre (0),
                     .labelY = 42,
                     .yFromMiddle = true } },
        .footswitchImage = "ButtonFootswitchVolWahV2.png",
        .ledImage = "IndicatorRedLedVolWah.png",
        .ledOnFrameOnTop = false,
        .ledY = 80,
        .designScale = 0.285f,
    };
}
} // namespace

const PedalTable& volumePedalTable()
{
    static const PedalTable table = treadlePedal ("PedalVolume.png", ControlMap::hostIndex ("Volume Pedal Status"),
                                                  "KnobPedalVolume.png", ControlMap::hostIndex ("Volume Pedal Level"));
    return table;
}

const PedalTable& wahPedalTable()
{
    static const PedalTable table = []
    {
        // The shared table comes back by value, so the switch added to it belongs to the wah
        // alone.
        auto wah = treadlePedal ("PedalWah.png", ControlMap::hostIndex ("Wha1 Status"), "KnobPedalWah.png",
                                 ControlMap::hostIndex ("Wha1 Level"));
        wah.switches = { { .image = "ButtonMetalToggleVolWahV2.png",
                           .onFrameOnTop = false,
                           .scale = 0.08f,
                           .x = fromCentre (73),
                           .y = 241,
                           .parameter = ControlMap::hostIndex ("Wha1 AutoBypass") } };
        return wah;
    }();
    return table;
}
