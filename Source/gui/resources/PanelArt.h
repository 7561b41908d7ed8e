#pragma once

#include "common/core/ControlMap.h"

#include <cctype>
#include <span>
#include <string>
#include <string_view>

// What the generator prints on the panels' pictures: each panel's model name and the caption of each
// of its controls, placed under the control's centre. Centres are in the panel's design space (the
// picture's pixel size times designScale), x as an offset from the design's centre c unless fixed,
// exactly as the panels place their controls. A caption is the name the processor declares for the
// control's parameter, less the model's own words: "Overdrive 2 Treble" on the panel whose status
// is "Overdrive 2 Status" reads "TREBLE".
namespace CorvaneResources
{
struct CaptionSpot
{
    int parameter = -1; // whose name is the caption (-1: a control without a parameter)
    float x = 0.0f;     // the control's centre
    int y = 0;
    float reach = 0.0f;     // from the centre down to the control's lower edge
    const char* text = "";  // printed instead of the parameter's name (non-empty only)
    bool fromCentre = true; // x counts from c
    bool above = false;     // the caption stands above the control instead of below it
    bool slot = false;      // a fader: its slot is drawn reach above and below the centre
    float height = 0.0f;    // the caption's height (0: the panel's)
    int status = -1;        // the status parameter of the control's own model (-1: the panel's)
};

struct PanelArt
{
    const char* picture;
    int statusParameter; // the model's parameter "<Model> Status": names the model
    const char* title;   // printed instead of the model's name (non-empty only)
    float designScale;   // design units per picture pixel
    float titleX;        // the model name's centre, x from c
    int titleY;
    float titleHeight;   // design units
    float captionHeight; // design units
    std::span<const CaptionSpot> spots;
    bool panelPrintsCaptions = false; // the panel draws its title and captions itself
};

// A standard pedal knob (scale 0.35) and the small one (0.19): the strip's face is 0.42 of its frame.
constexpr float knobReach (float scale)
{
    return scale * 100.0f * 0.42f;
}

inline std::string upperCase (std::string_view text)
{
    std::string result (text);
    for (auto& character : result)
        character = static_cast<char> (std::toupper (static_cast<unsigned char> (character)));
    return result;
}

// The model's words: the status parameter's name less " Status".
inline std::string_view modelWords (int statusParameter)
{
    std::string_view name = ControlMap::shownName (statusParameter);
    constexpr std::string_view suffix = " Status";
    if (name.ends_with (suffix))
        name.remove_suffix (suffix.size());
    return name;
}

// The caption of a parameter on the panel of that status: its name less the model's words, in capitals.
inline std::string captionFor (int parameter, int statusParameter)
{
    std::string_view name = ControlMap::shownName (parameter);
    const auto model = modelWords (statusParameter);
    if (name.starts_with (model) && name.size() > model.size() && name[model.size()] == ' ')
        name.remove_prefix (model.size() + 1);
    return upperCase (name);
}

inline std::string captionOf (const PanelArt& panel, const CaptionSpot& spot)
{
    if (spot.text[0] != '\0' || spot.parameter < 0)
        return spot.text;
    return captionFor (spot.parameter, spot.status >= 0 ? spot.status : panel.statusParameter);
}

inline std::string titleOf (const PanelArt& panel)
{
    if (panel.title[0] != '\0')
        return panel.title;
    return upperCase (modelWords (panel.statusParameter));
}

namespace PanelSpots
{
constexpr float large = knobReach (0.35f);
constexpr float small = knobReach (0.19f);

// A pedal knob; the standard ones stand in two rows at c - 38 and c + 38 (y 59 and 135), the small
// one between them at (c, 100).
constexpr CaptionSpot knob (int parameter, float x, int y, float reach = large)
{
    return { .parameter = parameter, .x = x, .y = y, .reach = reach };
}

inline constexpr CaptionSpot compressor[] = { knob (12, -38, 59), knob (13, 0, 100, small), knob (14, -38, 135),
                                              knob (15, 38, 135), knob (16, 38, 59) };
inline constexpr CaptionSpot overdrive1[] = { knob (22, -38, 135), knob (23, 0, 59), knob (24, 38, 135) };
inline constexpr CaptionSpot overdrive2[] = { knob (26, -38, 59), knob (27, 38, 135), knob (28, 38, 59),
                                              knob (29, -38, 135) };
inline constexpr CaptionSpot overdrive3[] = { knob (18, 38, 59), knob (19, -38, 59), knob (20, 0, 135) };
inline constexpr CaptionSpot overdrive4[] = { knob (115, 0, 108) };
inline constexpr CaptionSpot overdrive5[] = { knob (124, 38, 135), knob (125, 38, 59), knob (126, -38, 135),
                                              knob (127, -38, 59) };
inline constexpr CaptionSpot overdrive6[] = { knob (129, 38, 135), knob (130, -38, 59), knob (131, 38, 59),
                                              knob (132, -38, 135) };
// The fuzz prints the captions of its three small footer knobs itself.
inline constexpr CaptionSpot fuzz[] = { knob (193, -38, 59), knob (194, 38, 59), knob (196, -38, 135),
                                        knob (195, 0, 100, small), knob (197, 38, 135) };
inline constexpr CaptionSpot flanger[] = { knob (101, -38, 59), knob (102, 38, 59), knob (103, -38, 135),
                                           knob (105, 38, 135) };
inline constexpr CaptionSpot phaser[] = { knob (107, -38, 59), knob (108, 38, 59), knob (109, 0, 135) };
inline constexpr CaptionSpot doubler[] = { knob (159, -38, 59), knob (157, 38, 59), knob (160, -38, 135),
                                           knob (161, 38, 135), knob (158, 0, 100, small) };
// The tracer stomps share one face: the first slot's parameters name the captions of all three.
inline constexpr CaptionSpot tracer[] = { knob (163, 38, 59), knob (164, -38, 59),
                                          knob (166, -48, 142, knobReach (0.25f)),
                                          knob (167, 0, 142, knobReach (0.25f)),
                                          knob (165, 48, 142, knobReach (0.25f)) };
inline constexpr CaptionSpot reverb[] = {
    knob (87, -128, 46),
    knob (88, -65, 46),
    knob (89, 65, 46),
    knob (90, 128, 46),
    knob (94, -128, 163),
    knob (93, -65, 163),
    knob (91, 65, 163),
    knob (92, 128, 163),
    // The position switch and the algorithm knob (program metadata, not a parameter).
    knob (95, -2, 52, 7),
    { .x = 0, .y = 118, .reach = large, .text = "PLATE / HALL", .above = true },
};
inline constexpr CaptionSpot spaceverb[] = {
    knob (134, -128, 46),        knob (135, -65, 46),       knob (136, 65, 46),         knob (137, 128, 46),
    knob (141, -128, 163),       knob (140, -65, 163),      knob (138, 65, 163),        knob (139, 128, 163),
    knob (142, -65, 105, small), knob (144, 0, 105, small), knob (143, 65, 105, small),
};
// The graphic EQ's faders (0.4 of 250 long around y 114) carry their bands' centre frequencies.
inline constexpr CaptionSpot graphicEq[] = {
    { .parameter = 117, .x = -53, .y = 114, .reach = 50, .text = "100", .slot = true },
    { .parameter = 118, .x = -33, .y = 114, .reach = 50, .text = "200", .slot = true },
    { .parameter = 119, .x = -13, .y = 114, .reach = 50, .text = "400", .slot = true },
    { .parameter = 120, .x = 12, .y = 114, .reach = 50, .text = "800", .slot = true },
    { .parameter = 121, .x = 32, .y = 114, .reach = 50, .text = "1.6K", .slot = true },
    { .parameter = 122, .x = 53, .y = 114, .reach = 50, .text = "3.2K", .slot = true },
};
inline constexpr CaptionSpot octaver[] = { knob (154, -38, 59), knob (155, 38, 59), knob (152, 0, 135),
                                           // The mode switch: 0.42 of a 90 pixel lever.
                                           knob (153, 45, 139, 19) };
// The treadles (0.285 of 500 pixels) around H / 2 - 5 of a 399 unit design.
inline constexpr CaptionSpot volume[] = { knob (146, 0, 194, 72) };
inline constexpr CaptionSpot wah[] = { knob (148, 0, 194, 72), knob (149, 73, 241, 16) };

// The amplifier's face: eight knobs in a row at y 194 (0.46 of the strip), Bias and Sag small on the right.
constexpr CaptionSpot ampKnob (int parameter, float x)
{
    return { .parameter = parameter, .x = x, .y = 194, .reach = knobReach (0.46f), .fromCentre = false };
}
// The single cabinet's knobs under it (0.36 of the strip), named as the cabinet's ("Cab1 ...") and
// smaller for the close columns.
constexpr CaptionSpot cabinetKnob (int parameter, float x, int y)
{
    return { .parameter = parameter,
             .x = x,
             .y = y,
             .reach = knobReach (0.36f),
             .fromCentre = false,
             .height = 9,
             .status = 50 };
}
// The single cabinet's five knobs, the amplifier's eight, then Bias and Sag: a traced amplifier hides
// Bias and Sag, and one traced without its cabinet shows the dual cabinet view, which names its own.
inline constexpr CaptionSpot circuitAmp[] = {
    cabinetKnob (43, 759, 451),
    cabinetKnob (44, 693, 451),
    cabinetKnob (45, 726, 580),
    cabinetKnob (46, 693, 516),
    cabinetKnob (47, 759, 516),
    ampKnob (30, 261),
    ampKnob (31, 341),
    ampKnob (32, 422),
    ampKnob (33, 503),
    ampKnob (36, 584),
    ampKnob (35, 666),
    ampKnob (34, 747),
    ampKnob (39, 828),
    { .parameter = 37, .x = 895, .y = 176, .reach = knobReach (0.26f), .fromCentre = false },
    { .parameter = 38, .x = 895, .y = 223, .reach = knobReach (0.26f), .fromCentre = false },
};
inline constexpr auto tracedAmpWithCabinet = std::span (circuitAmp).first (13);
inline constexpr auto tracedAmpAlone = std::span (circuitAmp).subspan (5, 8);

// The EQ view's knobs (0.55 of the strip) in two rows, the normal layout's y 260 and 368.
constexpr CaptionSpot eqKnob (int parameter, float x, int row)
{
    return {
        .parameter = parameter, .x = x, .y = row == 0 ? 260 : 368, .reach = knobReach (0.55f), .fromCentre = false
    };
}
inline constexpr CaptionSpot postEq[] = {
    eqKnob (62, 271, 0),
    eqKnob (63, 372, 0),
    eqKnob (64, 372, 1),
    eqKnob (65, 477, 0),
    eqKnob (66, 582, 0),
    eqKnob (67, 694, 0),
    eqKnob (68, 477, 1),
    eqKnob (69, 582, 1),
    eqKnob (70, 694, 1),
    eqKnob (71, 798, 0),
    eqKnob (72, 798, 1),
    eqKnob (73, 271, 1),
    eqKnob (74, 904, 0),
    // The on/off switch (0.5 of 80 pixels) under the level knob.
    { .parameter = 9, .x = 904, .y = 368, .reach = 20, .text = "ON / OFF", .fromCentre = false },
};

// The tuner's controls, which are settings rather than parameters: sensitivity knob, mute button and
// the reference pitch, in the normal layout.
inline constexpr CaptionSpot tuner[] = {
    { .x = 912, .y = 318, .reach = 15, .text = "SENSITIVITY", .fromCentre = false },
    { .x = 283, .y = 356, .reach = 16, .text = "MUTE", .fromCentre = false },
    { .x = 789, .y = 356, .reach = 16, .text = "REFERENCE", .fromCentre = false },
};
} // namespace PanelSpots

// Every panel picture that carries printed names.
inline constexpr PanelArt panelArt[] = {
    { "PedalCompressor.png", 11, "", 0.35f, 0, 200, 16, 9, PanelSpots::compressor },
    { "PedalOD1.png", 21, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive1 },
    { "PedalOD2.png", 25, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive2 },
    { "PedalOD3.png", 17, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive3 },
    { "PedalOD4.png", 114, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive4 },
    { "PedalOD5.png", 123, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive5 },
    { "PedalOD6.png", 128, "", 0.35f, 0, 200, 16, 9, PanelSpots::overdrive6 },
    { "PedalFuzz.png", 192, "", 0.35f, 0, 183, 16, 9, PanelSpots::fuzz },
    { "PedalFlanger.png", 100, "", 0.35f, 0, 200, 16, 9, PanelSpots::flanger },
    { "PedalPhaser.png", 106, "", 0.35f, 0, 200, 16, 9, PanelSpots::phaser },
    { "PedalDoubler.png", 156, "", 0.35f, 0, 200, 16, 9, PanelSpots::doubler },
    { "PedalTracer5Knobs.png", 162, "TRACER STOMP", 0.35f, 0, 200, 14, 9, PanelSpots::tracer },
    { "PedalReverb.png", 86, "", 0.35f, 0, 212, 16, 9, PanelSpots::reverb },
    { "PedalSpaceverb.png", 133, "", 0.35f, 0, 212, 16, 9, PanelSpots::spaceverb },
    { "PedalGraphicEQ.png", 116, "", 0.35f, 0, 200, 16, 7, PanelSpots::graphicEq },
    { "PedalOctaver.png", 151, "", 0.35f, 0, 200, 16, 9, PanelSpots::octaver },
    { "PedalVolume.png", 145, "", 0.285f, 0, 40, 18, 10, PanelSpots::volume },
    { "PedalWah.png", 147, "", 0.285f, 0, 40, 18, 10, PanelSpots::wah },
    { "PedalDelayBlank.png", 75, "", 0.35f, 0, 0, 0, 0, {}, true },
    { "PedalChorusBlank.png", 96, "", 0.35f, 0, 0, 0, 0, {}, true },
    { "PedalTremoloBlank.png", 110, "", 0.35f, 0, 0, 0, 0, {}, true },
    { "Amp&CabViewDarkMode.png", 40, "AMPLIFIER", 1.0f, -210, 118, 20, 13, PanelSpots::circuitAmp },
    { "Amp&CabViewLightMode.png", 40, "AMPLIFIER", 1.0f, -210, 118, 20, 13, PanelSpots::circuitAmp },
    { "Amp&CabViewDarkModeNeuralTracer.png", 40, "NEURAL TRACER", 1.0f, -210, 118, 20, 13,
      PanelSpots::tracedAmpWithCabinet },
    { "Amp&CabViewLightModeNeuralTracer.png", 40, "NEURAL TRACER", 1.0f, -210, 118, 20, 13,
      PanelSpots::tracedAmpWithCabinet },
    { "Amp&CabViewDarkModeNeuralTracer2.png", 40, "NEURAL TRACER", 1.0f, -210, 118, 20, 13,
      PanelSpots::tracedAmpAlone },
    { "Amp&CabViewLightModeNeuralTracer2.png", 40, "NEURAL TRACER", 1.0f, -210, 118, 20, 13,
      PanelSpots::tracedAmpAlone },
    { "PostEqViewOn.png", 9, "EQUALIZER", 1.0f, 0, 176, 20, 13, PanelSpots::postEq },
    { "PostEqViewOff.png", 9, "EQUALIZER", 1.0f, 0, 176, 20, 13, PanelSpots::postEq },
    { "TunerView.png", 1, "TUNER", 1.0f, 0, 176, 20, 13, PanelSpots::tuner },
};

// The panel art of a picture, or null.
inline const PanelArt* panelArtFor (std::string_view picture)
{
    for (const auto& panel : panelArt)
        if (picture == panel.picture)
            return &panel;
    return nullptr;
}
} // namespace CorvaneResources
