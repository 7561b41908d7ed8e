#pragma once

#include <cstdint>

// The pictures of the resource archive, drawn by the generator from this one table. Film strips
// stack their frames vertically, frame 0 on top (two-frame buttons: on or pressed on top, except
// the online views' action icons and the rows marked off on top). Dark and light variants differ in their face
// colour. SVG icons are filled in their face colour: black so the GUI can recolour them, grey for
// the one drawn as it is.
namespace CorvaneResources
{
enum class Recipe
{
    knob,       // a round face with a pointer sweeping from -135 to +135 degrees over the frames
    treadle,    // a rocking treadle plate whose accent bar climbs from the heel over the frames
    footswitch, // a round metal switch, frame 0 pressed
    toggle,     // a two-position lever, frame 0 on
    selector,   // n lit positions in a row, frame i lights position i
    button,     // a rounded button, frame 0 lit with the accent colour
    spinner,    // an arc turning once over the frames
    faderThumb, // a fader cap with its centre line
    logo,       // the product mark in white
    badge,      // a padlock over a rounded plate
    folder,     // a folder, frame 0 in the accent colour
    pedalBody,  // a flat pedal body of the face colour, bodyWidth wide and centred, transparent sides
    led,        // a round lamp, frame 0 lit in the accent colour, frame 1 dark in the face colour
    sendArrow,  // a white arrow on a disc of the face colour, frame 1's disc in the accent colour
    dots,       // three dots of the face colour in a row, frame k lighting dot k in the accent colour
    iconFilter, // SVG icons below
    iconReset,
    iconResetArrow,
    iconSearch,
    iconStar,
    iconHeart,       // outline, its centre transparent
    iconHeartFilled, // covers its centre
    iconAddFolder,   // the manager buttons and folder rows below: shapes covering the centre
    iconAddFile,
    iconSave,
    iconFile,
    iconFolder,
    iconFolderOpen,
    iconDice,                 // a die showing five, its pips cut out
    iconChecked,              // a badge with a tick cut out
    iconArtistPack,           // a person, drawn as it is
    iconTraceModeDefault,     // the tracer's modes: one disc for a single trace,
    iconTraceModeAdvanced,    // three discs for a batch
    iconTraceTypeAmp,         // the tracer's trace types: an amplifier head,
    iconTraceTypeAmpCab,      // a head on its cabinet,
    iconTraceTypeStomp,       // a pedal,
    iconTraceTypeStompAmp,    // a pedal beside a head,
    iconTraceTypeStompAmpCab, // a pedal beside a head on its cabinet
    iconWarning,              // a triangle with "!" cut out
    iconInfo,                 // a disc with "i" cut out
    iconArrowLeft,            // the cycle buttons' chevrons
    iconArrowRight,
    iconNull,         // the phase buttons' slashed ring
    iconPower,        // the cabinet status buttons' power sign
    iconDropDown,     // the effects rack's options: a downward triangle
    iconSpeaker,      // the tuner's mute button: a loudspeaker sounding (mute off)
    iconSpeakerMuted, // and crossed out (mute on)
    iconLevelSliders, // the footer's dialog buttons: three level sliders
    iconLockOpen,     // the footer's section locks: a padlock with its shackle raised,
    iconLockClosed,   // and closed
    iconUndo,         // the sidebar's history buttons: a hooked arrow pointing left,
    iconRedo,         // and right
    iconSave2,        // the sidebar's save button: a disk with its label cut out
    actionBookmark,   // the online views' action icons: white glyphs on a transparent ground, frame 0
    actionDownload,   // (off) an outline, frame 1 (on) filled
    actionAudition,
    actionFollow,
    actionTrash,
    backChevron,    // a white chevron pointing left
    coin,           // a coin in the face colour with a white mark
    background,     // the editor's background: the face colour over the whole picture (JPEG entries)
    speakerCone,    // a speaker seen from the front: basket, surround, ridged cone, the dust cap in the face colour
    routingDiagram, // the tracer's wiring: guitar, interface out, bodyWidth gear boxes in the face colour,
                    // interface in, joined by arrows in the accent colour on a dark ground
    bands,          // the face colour over the middle half, the accent over the top and bottom quarters
    cabinetFront,   // a cabinet seen from the front, its speaker (as speakerCone, edged in the accent colour) of
                    // radius 357 around (364, 526), cut by the picture's bottom edge
    // The sidebar's entries: the face colour over the whole frame and a symbol drawn in the accent
    // colour around the centre, which keeps the face colour.
    sidebarDiscover,  // a globe
    sidebarLibrary,   // a list of three rows
    sidebarFavorites, // a heart
    sidebarTracer,    // a microphone
    sidebarAccount,   // a person
    sidebarAssistant, // a speech bubble
    sidebarUpdate,    // a circling arrow
    // The footer's buttons: a button as above with a symbol left of the centre instead of its dot.
    footerStomps,  // a pedal
    footerAmpCab,  // a head on its cabinet
    footerEq,      // three level sliders
    footerEffects, // a wave
    footerTuner,   // a needle over its scale
    footerMidi     // a five-pin socket
};

struct ResourceRow
{
    const char* name;
    bool svg;
    int frameWidth;
    int frameHeight;
    int frames;
    Recipe recipe;
    std::uint32_t face;   // ARGB of the face (the probe colour at the centre of frame 0)
    std::uint32_t accent; // ARGB of pointers, lit parts and edges
    int bodyWidth = 0;    // pedal bodies: the body's width and height from the top (0: the whole frame)
    int bodyHeight = 0;
    bool offOnTop = false; // footswitches, toggles and lamps: the off (dark) frame on top
};

constexpr std::uint32_t darkFace = 0xff2b2b2b;
constexpr std::uint32_t lightFace = 0xffe4e4e4;
constexpr std::uint32_t pedalFace = 0xff1c1c1c;
constexpr std::uint32_t ampFace = 0xff3a3128;
constexpr std::uint32_t white = 0xffffffff;
constexpr std::uint32_t black = 0xff000000;
constexpr std::uint32_t orange = 0xffe58a2e;

inline constexpr ResourceRow resourceTable[] = {
    // The editor's backgrounds by colour scheme, at the editor's design size.
    { "BackgroundDarkMode.jpg", false, 1308, 843, 1, Recipe::background, 0xff202020, 0xff202020 },
    { "BackgroundLightMode.jpg", false, 1308, 843, 1, Recipe::background, 0xffc8c8c8, 0xffc8c8c8 },
    // The main views at their design size; the bands let a probe tell the compact middle half apart.
    { "PostEqViewOn.png", false, 1089, 637, 1, Recipe::bands, 0xff2e4a3a, 0xff1a2a20 },
    { "PostEqViewOff.png", false, 1089, 637, 1, Recipe::bands, 0xff3a3a3a, 0xff242424 },
    { "TunerView.png", false, 1089, 637, 1, Recipe::bands, 0xff1d2430, 0xff10141b },
    // The amplifier view by colour scheme and amplifier: circuit model, trace with its cabinet, and
    // trace of an amplifier alone (the "2" pair); one flat colour each, so a probe tells them apart.
    { "Amp&CabViewDarkMode.png", false, 1089, 637, 1, Recipe::background, 0xff2a2420, 0xff2a2420 },
    { "Amp&CabViewLightMode.png", false, 1089, 637, 1, Recipe::background, 0xffd8cfc4, 0xffd8cfc4 },
    { "Amp&CabViewDarkModeNeuralTracer.png", false, 1089, 637, 1, Recipe::background, 0xff1c2630, 0xff1c2630 },
    { "Amp&CabViewLightModeNeuralTracer.png", false, 1089, 637, 1, Recipe::background, 0xffc4d2de, 0xffc4d2de },
    { "Amp&CabViewDarkModeNeuralTracer2.png", false, 1089, 637, 1, Recipe::background, 0xff2a1e30, 0xff2a1e30 },
    { "Amp&CabViewLightModeNeuralTracer2.png", false, 1089, 637, 1, Recipe::background, 0xffd6c4de, 0xffd6c4de },
    // Knobs of the pedals, amplifier, microphones and footer.
    { "KnobPedalV3.png", false, 100, 100, 111, Recipe::knob, pedalFace, white },
    { "KnobPedal2StepsV3.png", false, 100, 100, 2, Recipe::knob, pedalFace, white },
    { "KnobOctaverShiftContinuousV3.png", false, 100, 100, 111, Recipe::knob, pedalFace, orange },
    { "KnobOctaverShiftSteppedV3.png", false, 100, 100, 13, Recipe::knob, pedalFace, orange },
    // The treadles of the volume and wah pedals, 0.285 of their size on a pedal of 285 x 399.
    { "KnobPedalVolume.png", false, 360, 500, 10, Recipe::treadle, 0xff303030, white },
    { "KnobPedalWah.png", false, 360, 500, 10, Recipe::treadle, 0xff303030, orange },
    { "KnobAmpGainV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpBassV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpMidsV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpTrebleV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpMasterV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpPresenceV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpResonanceV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpBiasV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpSagV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobAmpLevelV2.png", false, 100, 100, 129, Recipe::knob, ampFace, white },
    { "KnobMicrophone.png", false, 100, 100, 16, Recipe::knob, darkFace, orange },
    { "KnobMicrophonePointer.png", false, 100, 100, 45, Recipe::knob, darkFace, orange },
    { "KnobCabV2.png", false, 100, 100, 111, Recipe::knob, darkFace, white },
    // The dual cabinet view's microphones seen from above, one tint each.
    { "KnobMicrophonePointerSM57Tilted.png", false, 100, 100, 45, Recipe::knob, 0xff3a3a3a, 0xffd8d8d8 },
    { "KnobMicrophonePointerU87.png", false, 100, 100, 45, Recipe::knob, 0xffa8a89a, 0xff303030 },
    { "KnobMicrophonePointerR121.png", false, 100, 100, 45, Recipe::knob, 0xff5c2f2a, 0xffe0c080 },
    { "KnobMicrophonePointerMD421Tilted.png", false, 100, 100, 45, Recipe::knob, 0xff1f2a3a, 0xff9ec8ff },
    { "KnobMicrophonePointerKM184Tilted.png", false, 100, 100, 45, Recipe::knob, 0xff6e6e74, 0xff101010 },
    { "KnobMicrophonePointerD112.png", false, 100, 100, 45, Recipe::knob, 0xff8a1f1f, 0xfff0f0f0 },
    { "KnobMicrophonePointerB52.png", false, 100, 100, 45, Recipe::knob, 0xff2d4a2d, 0xffb8f0a0 },
    { "KnobFooterDarkMode.png", false, 100, 100, 111, Recipe::knob, darkFace, white },
    { "KnobFooterLightMode.png", false, 100, 100, 111, Recipe::knob, lightFace, black },
    { "KnobTransposeDarkMode.png", false, 100, 100, 25, Recipe::knob, darkFace, white },
    { "KnobTransposeLightMode.png", false, 100, 100, 25, Recipe::knob, lightFace, black },
    { "KnobEqV2.png", false, 100, 100, 111, Recipe::knob, 0xff262626, white },
    { "KnobTuner.png", false, 100, 100, 129, Recipe::knob, 0xff262626, 0xffc78bd5 },

    // Footer buttons and selectors by colour scheme.
    { "ButtonAmpCabViewSelectorDarkMode.png", false, 120, 40, 2, Recipe::footerAmpCab, darkFace, orange },
    { "ButtonAmpCabViewSelectorLightMode.png", false, 120, 40, 2, Recipe::footerAmpCab, lightFace, orange },
    { "ButtonEqViewSelectorDarkMode.png", false, 120, 40, 2, Recipe::footerEq, darkFace, orange },
    { "ButtonEqViewSelectorLightMode.png", false, 120, 40, 2, Recipe::footerEq, lightFace, orange },
    { "ButtonFxViewSelectorDarkMode.png", false, 120, 40, 2, Recipe::footerEffects, darkFace, orange },
    { "ButtonFxViewSelectorLightMode.png", false, 120, 40, 2, Recipe::footerEffects, lightFace, orange },
    { "ButtonStompsViewSelectorDarkMode.png", false, 120, 40, 2, Recipe::footerStomps, darkFace, orange },
    { "ButtonStompsViewSelectorLightMode.png", false, 120, 40, 2, Recipe::footerStomps, lightFace, orange },
    { "ButtonTunerDarkMode.png", false, 80, 40, 2, Recipe::footerTuner, darkFace, orange },
    { "ButtonTunerLightMode.png", false, 80, 40, 2, Recipe::footerTuner, lightFace, orange },
    { "ButtonMidiDarkMode.png", false, 80, 40, 2, Recipe::footerMidi, darkFace, orange },
    { "ButtonMidiLightMode.png", false, 80, 40, 2, Recipe::footerMidi, lightFace, orange },
    { "ButtonThreeWayToggleDarkMode.png", false, 90, 36, 3, Recipe::selector, darkFace, orange },
    { "ButtonThreeWayToggleLightMode.png", false, 90, 36, 3, Recipe::selector, lightFace, orange },

    // The sidebar's update entry by colour scheme, off and on (selected): one flat tint each.
    { "IconSidebarUpdateOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarUpdate, 0xff303030, 0xff959595 },
    { "IconSidebarUpdateOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarUpdate, 0xff1f3f27, 0xff43fe65 },
    { "IconSidebarUpdateOffLightMode.png", false, 80, 80, 1, Recipe::sidebarUpdate, 0xffd4d4d4, 0xff6b6b6b },
    { "IconSidebarUpdateOnLightMode.png", false, 80, 80, 1, Recipe::sidebarUpdate, 0xffe2cdea, 0xffba4fec },

    // The sidebar's six navigation entries by colour scheme, off and on: a tint of their own each,
    // so a probe at the centre tells every picture apart.
    { "IconSidebarDiscoverOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarDiscover, 0xff34302c, 0xff959595 },
    { "IconSidebarDiscoverOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarDiscover, 0xff1f3f2b, 0xff43fe65 },
    { "IconSidebarDiscoverOffLightMode.png", false, 80, 80, 1, Recipe::sidebarDiscover, 0xffd8d4d0, 0xff6b6b6b },
    { "IconSidebarDiscoverOnLightMode.png", false, 80, 80, 1, Recipe::sidebarDiscover, 0xffe6cdea, 0xffba4fec },
    { "IconSidebarPresetsOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarLibrary, 0xff2c3034, 0xff959595 },
    { "IconSidebarPresetsOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarLibrary, 0xff1f3f33, 0xff43fe65 },
    { "IconSidebarPresetsOffLightMode.png", false, 80, 80, 1, Recipe::sidebarLibrary, 0xffd0d4d8, 0xff6b6b6b },
    { "IconSidebarPresetsOnLightMode.png", false, 80, 80, 1, Recipe::sidebarLibrary, 0xffdecdea, 0xffba4fec },
    { "IconSidebarFavoritesOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarFavorites, 0xff342c30, 0xff959595 },
    { "IconSidebarFavoritesOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarFavorites, 0xff273f1f, 0xff43fe65 },
    { "IconSidebarFavoritesOffLightMode.png", false, 80, 80, 1, Recipe::sidebarFavorites, 0xffd8d0d4, 0xff6b6b6b },
    { "IconSidebarFavoritesOnLightMode.png", false, 80, 80, 1, Recipe::sidebarFavorites, 0xffe2d1ea, 0xffba4fec },
    { "IconSidebarTracerOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarTracer, 0xff2c3430, 0xff959595 },
    { "IconSidebarTracerOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarTracer, 0xff1f3f3b, 0xff43fe65 },
    { "IconSidebarTracerOffLightMode.png", false, 80, 80, 1, Recipe::sidebarTracer, 0xffd0d8d4, 0xff6b6b6b },
    { "IconSidebarTracerOnLightMode.png", false, 80, 80, 1, Recipe::sidebarTracer, 0xffe2c9ea, 0xffba4fec },
    { "IconSidebarAccountOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarAccount, 0xff30342c, 0xff959595 },
    { "IconSidebarAccountOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarAccount, 0xff2b3f1f, 0xff43fe65 },
    { "IconSidebarAccountOffLightMode.png", false, 80, 80, 1, Recipe::sidebarAccount, 0xffd4d8d0, 0xff6b6b6b },
    { "IconSidebarAccountOnLightMode.png", false, 80, 80, 1, Recipe::sidebarAccount, 0xffeacde6, 0xffba4fec },
    { "IconSidebarMixAssistantOffDarkMode.png", false, 80, 80, 1, Recipe::sidebarAssistant, 0xff302c34, 0xff959595 },
    { "IconSidebarMixAssistantOnDarkMode.png", false, 80, 80, 1, Recipe::sidebarAssistant, 0xff1f3a3f, 0xff43fe65 },
    { "IconSidebarMixAssistantOffLightMode.png", false, 80, 80, 1, Recipe::sidebarAssistant, 0xffd4d0d8, 0xff6b6b6b },
    { "IconSidebarMixAssistantOnLightMode.png", false, 80, 80, 1, Recipe::sidebarAssistant, 0xffdacdea, 0xffba4fec },

    // Switches, faders and animations.
    { "ButtonFootswitchV3.png", false, 110, 110, 2, Recipe::footswitch, 0xff8c8c8c, white },
    { "ButtonEqV2.png", false, 80, 80, 2, Recipe::button, 0xff3a3a3a, orange, 0, 0, true },
    { "ButtonMetalToggleHorizontal.png", false, 90, 40, 2, Recipe::toggle, 0xffb4b4b4, 0xff303030 },
    { "ButtonMetalToggleVertical.png", false, 40, 90, 2, Recipe::toggle, 0xffb4b4b4, 0xff303030, 0, 0, true },
    // The treadle pedals' switches, drawn large for their small scales (footswitch 0.16, toggle 0.08).
    { "ButtonFootswitchVolWahV2.png", false, 200, 200, 2, Recipe::footswitch, 0xff8c8c8c, white },
    { "ButtonMetalToggleVolWahV2.png", false, 180, 400, 2, Recipe::toggle, 0xffb4b4b4, 0xff303030, 0, 0, true },
    { "AnimationLoading.png", false, 64, 64, 24, Recipe::spinner, 0x00000000, orange },
    { "FaderBoost.png", false, 40, 24, 1, Recipe::faderThumb, 0xff4a4a4a, white },

    // Pedal bodies: 0.35 of their pixel size is a pedal panel's design size (860 x 800: 301 x 280). The
    // bodies leave the sides transparent, so pedals placed side by side never cover each other.
    { "PedalCompressor.png", false, 860, 800, 1, Recipe::pedalBody, 0xff2f6fb5, white, 740 },
    { "PedalOD1.png", false, 860, 800, 1, Recipe::pedalBody, 0xff3f9b4a, white, 740 },
    { "PedalOD2.png", false, 860, 800, 1, Recipe::pedalBody, 0xffd8c21f, black, 740 },
    { "PedalOD3.png", false, 860, 800, 1, Recipe::pedalBody, 0xffc0392b, white, 740 },
    { "PedalOD4.png", false, 860, 800, 1, Recipe::pedalBody, 0xffb8b8b8, black, 740 },
    { "PedalOD5.png", false, 860, 800, 1, Recipe::pedalBody, 0xff7d4ca0, white, 740 },
    { "PedalOD6.png", false, 860, 800, 1, Recipe::pedalBody, 0xffe07b24, black, 740 },
    { "PedalFuzz.png", false, 860, 800, 1, Recipe::pedalBody, 0xff5a3a22, white, 740 },
    { "PedalDelayBlank.png", false, 860, 800, 1, Recipe::pedalBody, 0xff5d8a90, black, 820 },
    { "PedalTremoloBlank.png", false, 860, 800, 1, Recipe::pedalBody, 0xff6f9a3c, black, 740 },
    { "PedalChorusBlank.png", false, 860, 800, 1, Recipe::pedalBody, 0xffa88a3a, black, 740 },
    { "PedalFlanger.png", false, 860, 800, 1, Recipe::pedalBody, 0xff4f4a8c, white, 740 },
    { "PedalPhaser.png", false, 860, 800, 1, Recipe::pedalBody, 0xffc2562e, white, 740 },
    { "PedalDoubler.png", false, 858, 800, 1, Recipe::pedalBody, 0xff3e6e8e, white, 740 },
    // The tracer stomps: faces for three, four and five knobs (only the five-knob face is drawn).
    { "PedalTracer3Knobs.png", false, 860, 800, 1, Recipe::pedalBody, 0xff23434f, white, 740 },
    { "PedalTracer4Knobs.png", false, 860, 800, 1, Recipe::pedalBody, 0xff4f2a3d, white, 740 },
    { "PedalTracer5Knobs.png", false, 860, 800, 1, Recipe::pedalBody, 0xff33363d, white, 740 },
    { "PedalReverb.png", false, 1144, 800, 1, Recipe::pedalBody, 0xff2f4f6f, white, 1100 },
    { "PedalSpaceverb.png", false, 1144, 800, 1, Recipe::pedalBody, 0xff3b2f6b, white, 1100 },
    { "PedalGraphicEQ.png", false, 860, 800, 1, Recipe::pedalBody, 0xffdcdcdc, black, 740 },
    { "PedalOctaver.png", false, 860, 800, 1, Recipe::pedalBody, 0xff8a2f5a, white, 740 },
    // The treadle pedals: 0.285 of 1000 x 1400 is 285 x 399; the board's bottom edge cuts them lower.
    { "PedalVolume.png", false, 1000, 1400, 1, Recipe::pedalBody, 0xff2a3a4a, white, 900, 1200 },
    { "PedalWah.png", false, 1000, 1400, 1, Recipe::pedalBody, 0xff242424, white, 900, 1200 },

    // The single cabinet view's speaker, seen from the front.
    { "CabSpeakerFull.png", false, 900, 900, 1, Recipe::speakerCone, 0xff3c3c3c, 0xff9a9a9a },
    // The tracer settings page's cabinet: its speaker is the microphone pointer's disc.
    { "TracerCabSettingsBackground.png", false, 1500, 760, 1, Recipe::cabinetFront, 0xff3c3c3c, 0xff9a9a9a },

    // Lamps of the pedals.
    { "IndicatorGreenLed.png", false, 40, 40, 2, Recipe::led, 0xff1f3a24, 0xff3cff5a },
    { "IndicatorRedLedVolWah.png", false, 100, 100, 2, Recipe::led, 0xff3a1f1f, 0xffff3c3c, 0, 0, true },

    // Pack and product pictures.
    { "CVLogoWhite.png", false, 160, 160, 1, Recipe::logo, 0x00000000, white },
    { "CVLockedPack.png", false, 128, 128, 1, Recipe::badge, 0xcc000000, white },
    { "QX_Folder_Icon_Filmstrip.png", false, 64, 64, 2, Recipe::folder, 0xff9a9a9a, orange },

    // The tone assistant's send button and its waiting indicator.
    { "Assistant_Send_Filmstrip.png", false, 56, 56, 2, Recipe::sendArrow, 0xff2a2a2a, orange },
    { "Assistant_Responding_Filmstrip.png", false, 80, 40, 3, Recipe::dots, 0xff808080, white },

    // Icons, filled black.
    { "IconBrowserFilter.svg", true, 24, 24, 1, Recipe::iconFilter, black, black },
    { "IconResetArrow.svg", true, 24, 24, 1, Recipe::iconResetArrow, black, black },
    { "IconReset.svg", true, 24, 24, 1, Recipe::iconReset, black, black },
    { "IconSearch.svg", true, 24, 24, 1, Recipe::iconSearch, black, black },
    { "IconStar.svg", true, 24, 24, 1, Recipe::iconStar, black, black },
    { "IconHeart.svg", true, 24, 24, 1, Recipe::iconHeart, black, black },
    { "IconHeartFilled.svg", true, 24, 24, 1, Recipe::iconHeartFilled, black, black },
    { "IconAddFolder.svg", true, 24, 24, 1, Recipe::iconAddFolder, black, black },
    { "IconAddFile.svg", true, 24, 24, 1, Recipe::iconAddFile, black, black },
    { "IconSave.svg", true, 24, 24, 1, Recipe::iconSave, black, black },
    { "IconFile.svg", true, 24, 24, 1, Recipe::iconFile, black, black },
    { "IconFolder.svg", true, 24, 24, 1, Recipe::iconFolder, black, black },
    { "IconFolderOpen.svg", true, 24, 24, 1, Recipe::iconFolderOpen, black, black },
    { "IconDice.svg", true, 24, 24, 1, Recipe::iconDice, black, black },
    { "checked.svg", true, 24, 24, 1, Recipe::iconChecked, black, black },
    { "IconTraceModeDefault.svg", true, 24, 24, 1, Recipe::iconTraceModeDefault, black, black },
    { "IconTraceModeAdvanced.svg", true, 24, 24, 1, Recipe::iconTraceModeAdvanced, black, black },
    { "IconArrowLeft.svg", true, 24, 24, 1, Recipe::iconArrowLeft, black, black },
    { "IconArrowRight.svg", true, 24, 24, 1, Recipe::iconArrowRight, black, black },
    { "IconNull.svg", true, 24, 24, 1, Recipe::iconNull, black, black },
    { "IconPower.svg", true, 24, 24, 1, Recipe::iconPower, black, black },
    { "IconDropDown.svg", true, 24, 24, 1, Recipe::iconDropDown, black, black },
    { "IconTunerMuteOff.svg", true, 24, 24, 1, Recipe::iconSpeaker, black, black },
    { "IconTunerMuteOn.svg", true, 24, 24, 1, Recipe::iconSpeakerMuted, black, black },
    { "IconInputLevelListener.svg", true, 24, 24, 1, Recipe::iconLevelSliders, black, black },
    { "IconUndo.svg", true, 24, 24, 1, Recipe::iconUndo, black, black },
    { "IconRedo.svg", true, 24, 24, 1, Recipe::iconRedo, black, black },
    { "IconSave2.svg", true, 24, 24, 1, Recipe::iconSave2, black, black },
    { "IconLock2Open.svg", true, 24, 24, 1, Recipe::iconLockOpen, black, black },
    { "IconLock2Closed.svg", true, 24, 24, 1, Recipe::iconLockClosed, black, black },
    { "IconPowerButton.svg", true, 24, 24, 1, Recipe::iconPower, black, black },
    { "IconTraceTypeAmp.svg", true, 24, 24, 1, Recipe::iconTraceTypeAmp, black, black },
    { "IconTraceTypeAmpCab.svg", true, 24, 24, 1, Recipe::iconTraceTypeAmpCab, black, black },
    { "IconTraceTypeStomp.svg", true, 24, 24, 1, Recipe::iconTraceTypeStomp, black, black },
    { "IconTraceTypeStompAmp.svg", true, 24, 24, 1, Recipe::iconTraceTypeStompAmp, black, black },
    { "IconTraceTypeStompAmpCab.svg", true, 24, 24, 1, Recipe::iconTraceTypeStompAmpCab, black, black },
    { "IconWarning.svg", true, 24, 24, 1, Recipe::iconWarning, black, black },
    { "IconInfo.svg", true, 24, 24, 1, Recipe::iconInfo, black, black },
    { "Artist Pack Icon.svg", true, 24, 24, 1, Recipe::iconArtistPack, 0xff7a7a7a, 0xff7a7a7a },

    // The online views' action icons and navigation.
    { "QX_Bookmark_Icon_Filmstrip.png", false, 96, 96, 2, Recipe::actionBookmark, 0x00000000, white },
    { "QX_Download_Icon_Filmstrip.png", false, 96, 96, 2, Recipe::actionDownload, 0x00000000, white },
    { "QX_Audition_Icon_Filmstrip.png", false, 96, 96, 2, Recipe::actionAudition, 0x00000000, white },
    { "QX_Follow_Icon_Filmstrip.png", false, 96, 96, 2, Recipe::actionFollow, 0x00000000, white },
    { "Trash_Icon.png", false, 96, 96, 2, Recipe::actionTrash, 0x00000000, white },
    { "QX_Browser_Back_Icon.png", false, 96, 96, 1, Recipe::backChevron, 0x00000000, white },
    { "QX_Monetization_Icon.png", false, 64, 64, 1, Recipe::coin, 0xffd9a521, white },

    // The tracer's routing diagrams by trace type (bodyWidth: how many pieces of gear).
    { "TracerHardwareSetupAmp.png", false, 1200, 600, 1, Recipe::routingDiagram, 0xffd98c3a, white, 1 },
    { "TracerHardwareSetupAmpCab.png", false, 1200, 600, 1, Recipe::routingDiagram, 0xff3a8cd9, white, 2 },
    { "TracerHardwareSetupStomp.png", false, 1200, 600, 1, Recipe::routingDiagram, 0xff43c05a, white, 1 },
    { "TracerHardwareSetupStompAmp.png", false, 1200, 600, 1, Recipe::routingDiagram, 0xffc04387, white, 2 },
    { "TracerHardwareSetupStompAmpCab.png", false, 1200, 600, 1, Recipe::routingDiagram, 0xff8c5ad9, white, 3 },
};
} // namespace CorvaneResources
