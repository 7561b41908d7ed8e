#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripButtons.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/MidiConfigurableControl.h"
#include "gui/controls/ValueLabels.h"
#include "gui/host/HostAdapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class EditorHost;
class MidiLearnListener;

// What every pedal panel shares: its picture, footswitch, lamp, film-strip knobs with their value
// readouts and printed captions, built, bound, refreshed and laid out from one table per pedal.
// Positions are centres in the pedal's design space (0.35 of its picture's pixel size unless the
// table says otherwise); the letter c stands for the design width / 2. Message thread only.
namespace PedalPanelFrame
{
// A design x: an offset from the pedal's centre c (truncated after adding, in single precision) or
// a fixed position.
struct DesignX
{
    float value = 0.0f;
    bool fromCentre = true;

    int resolve (float centre) const;
};

constexpr DesignX fromCentre (float offset)
{
    return { offset, true };
}
constexpr DesignX fixedAt (float x)
{
    return { x, false };
}

// A numeric value mapper (curve, decimals, unit, minimum, maximum) for a readout.
struct NumericMapper
{
    int curve = 0;
    int decimals = 1;
    const char* unit = "";
    float minimum = 0.0f;
    float maximum = 10.0f;
};
Norvex::ParameterTextToValueMapper numericMapper (const NumericMapper& m);

struct KnobRow
{
    const char* image = "KnobPedalV3.png";
    int frames = 111;
    float scale = 0.35f;
    DesignX x {};
    int y = 0;
    int parameter = -1;
    NumericMapper mapper {};
    DesignX labelX {};
    int labelY = 0;
    bool showsValue = true;
    // Frames the knob draws (0: all); set right after binding.
    int steps = 0;
    // The readout's text for the knob's position, in place of the mapper's (null: the mapper's).
    juce::String (*valueText) (float) = nullptr;
    // The panel gives the readout its text itself (a text that needs the panel's state).
    bool panelText = false;
    // Mouse travel in pixels over the whole range (0: the knobs' common travel).
    int dragPixels = 0;
    // y counts from the design's vertical middle (H / 2 in integers) instead of its top.
    bool yFromMiddle = false;
    // A knob that takes turns with another in one place: shown only while the switch parameter
    // `shownBy` is on (or, with `shownWhenOn` false, off). -1: always shown.
    int shownBy = -1;
    bool shownWhenOn = true;
    // The readout follows the knob's value at each refresh, not only while the knob is dragged.
    bool readoutFollowsValue = false;
};

// A further on/off switch bound to a flat parameter.
struct SwitchRow
{
    const char* image = "";
    bool onFrameOnTop = true;
    float scale = 0.35f;
    DesignX x {};
    int y = 0;
    int parameter = -1;
};

// A knob that stores one of a few texts in the program under `key` instead of moving a parameter: its
// positions are the texts in order, and no text at all reads as the first. No readout, no learn menu.
struct ChoiceKnobRow
{
    const char* image = "";
    int frames = 2;
    float scale = 0.35f;
    DesignX x {};
    int y = 0;
    const char* key = "";
    std::vector<const char*> choices {};
    // Mouse travel in pixels over the whole range.
    int dragPixels = 0;
};

struct CaptionRow
{
    const char* text = "";
    int width = 0;
    int height = 0;
    DesignX x {};
    int y = 0;
    int justification = juce::Justification::centred;
    juce::uint32 colour = 0xff000000;
};

// A standard knob at (c + offset, y) with its readout 40 design units above it.
KnobRow knobBelowReadout (float offset, int y, int parameter, NumericMapper mapper);
// A small knob (0.19 of the strip) at (c + offset, y) with its readout 28 design units above it.
KnobRow smallKnobBelowReadout (float offset, int y, int parameter, NumericMapper mapper);

// The eight knobs of the wide reverb pedals in member order, given their parameters: wet, dry,
// pre-delay and time above, modulation depth and rate, high-pass and low-pass below.
std::vector<KnobRow> wideReverbKnobs (int wet, int dry, int preDelay, int time, int depth, int rate, int highPass,
                                      int lowPass);

// A centred caption of the pedals that print their own names (the title 130 x 24, knobs 100 x 11).
CaptionRow centredCaption (const char* text, juce::Colour colour, int height = 11, int width = 100);

// One pedal. Orders list knob positions in `knobs` (member order); an empty order takes its default.
struct PedalTable
{
    const char* background = "";
    int statusIndex = -1;
    DesignX footswitchX = fromCentre (0.0f);
    DesignX ledX = fromCentre (30.0f);
    int switchY = 235;
    float footswitchScale = 0.175f;
    float ledScale = 0.35f;
    std::vector<KnobRow> knobs {};
    std::vector<CaptionRow> captions {};
    std::vector<int> bindOrder {};        // binding, and so back to front (default: member order)
    std::vector<int> labelOrder {};       // readouts attached and added (default: binding order)
    std::vector<int> midiOrder {};        // learn menus after the footswitch's (default: binding order)
    std::vector<int> layoutOrder {};      // placed after footswitch and lamp (default: member order)
    std::vector<int> labelLayoutOrder {}; // readouts placed (default: layout order)
    std::vector<SwitchRow> switches {};   // bound, learned and placed after the knobs

    // Added right after the switches.
    std::vector<ChoiceKnobRow> choiceKnobs {};
    // Switches (and choice knobs) bound and learned before the knobs instead of after them.
    bool switchesFirst = false;

    const char* footswitchImage = "ButtonFootswitchV3.png";
    const char* ledImage = "IndicatorGreenLed.png";
    bool ledOnFrameOnTop = true;
    int ledY = -1;             // the lamp's design y (-1: the footswitch's)
    float designScale = 0.35f; // the design size over the picture's pixel size

    std::vector<int> binding() const;
    std::vector<int> labelling() const;
    std::vector<int> learning() const;
    std::vector<int> placing() const;
    std::vector<int> labelPlacing() const;
};

// The children of a pedal panel, in declaration order: picture, footswitch, lamp, knobs, readouts
// (one per knob; null for a knob without one), captions, further switches, choice knobs. Constructing
// them loads the pictures.
struct Parts
{
    explicit Parts (const PedalTable& table);

    const PedalTable& table;
    juce::Image background;
    FilmStripToggleButton footswitch;
    FilmStripToggleButton led;
    std::vector<std::unique_ptr<FilmStripKnob>> knobs;
    std::vector<std::unique_ptr<KnobListeningValueLabel>> labels;
    std::vector<std::unique_ptr<AutoResizableLabel>> captions;
    std::vector<std::unique_ptr<FilmStripToggleButton>> switches;
    std::vector<std::unique_ptr<FilmStripKnob>> choiceKnobs;

    // The picture resampled once for the size it was last painted at (device pixels), so repaints
    // at an unchanged size copy it instead of resampling the whole picture.
    juce::Image scaledBackground;
};

// The font of every pedal caption at that height (Inter Bold).
juce::Font captionFont (float height);

// Construction after the parts exist, in order: captions, lamp, bindings (footswitch, knobs with
// their steps, further switches), readout mappers, readouts, drag travels, learn menus (footswitch,
// knobs, switches), then the design size from the picture (which lays the panel out). Pedals with
// further controls run the steps themselves.
void buildCaptions (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void addLed (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void bindFootswitch (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void bindKnobs (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void bindSwitches (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
// Added with the panel as their listener; the panel passes their moves to `storeChoice`.
void addChoiceKnobs (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void attachValueLabels (Parts& parts);
void addValueLabels (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
void setDragTravels (Parts& parts);
void learnFootswitch (Parts& parts, MidiLearnListener& listener);
void learnKnobs (Parts& parts, MidiLearnListener& listener);
void learnSwitches (Parts& parts, MidiLearnListener& listener);
// The learn template of a control bound to a flat parameter: (index, 0, 1, no data, no tap).
MidiLearnTarget learnTargetFor (int index);
// The learn template of a tap button: a MIDI control learned on it taps the index over min to max.
MidiLearnTarget tapTargetFor (int index, float min, float max);
void enableResizing (Norvex::juce_ext::AudioApplicationEditor& panel, const Parts& parts);
// All of the above, with the processor as the learn menus' listener (switches and choice knobs before
// the knobs where the table says so).
void construct (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts, EditorHost& processor);

// The picture stretched over the panel (nothing without a picture).
void paint (juce::Graphics& g, const juce::Component& panel, Parts& parts);
// Footswitch and lamp from the status, knobs and switches from their parameters, knobs that take turns
// shown by their switch, choice knobs from the program; nothing is sent back.
void refresh (const Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);
// Stores the text of a choice knob's position in the program when it differs from the stored one
// (every move of a drag arrives here: one undo step a change). False for a slider that is not a
// choice knob.
bool storeChoice (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts, const juce::Slider& slider);
// Scale transforms, scaled centres of the controls and captions, readout centres. A design without
// width (no picture) lays nothing out.
void layout (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts);

// Centres a readout on a design point scaled by the panel's width ratio; it keeps its own size.
void centreReadout (const Norvex::juce_ext::AudioApplicationEditor& panel, juce::Component& readout, int x, int y);

// Whether the panel has a design size to lay out in (not before enableResizing, nor without a picture).
bool hasDesign (const Norvex::juce_ext::AudioApplicationEditor& panel);
// The scale transforms of the footswitch, the lamp, the knobs, the switches and the choice knobs (the
// table's scales).
void scaleControls (Parts& parts);
// Centres a child on a design point (nothing before the panel has its design size).
void placeAt (Norvex::juce_ext::AudioApplicationEditor& panel, juce::Component& child, DesignX x, int y);
// The two words of a switch's caption on either side of it, each as narrow as its text and `gap`
// design units from the switch's drawn edge, both on the switch's vertical centre: no word lies under
// the switch. Call after the switch and the two captions (for their height) are placed.
void placeBeside (const Norvex::juce_ext::AudioApplicationEditor& panel, juce::Label& before, juce::Label& after,
                  const juce::Component& control, int gap = 3);
// Each caption as wide as its text (where its box is wider), its text where it was: neighbouring
// captions' boxes then cover only their words. Call after the captions are placed.
void narrowCaptionsToText (Parts& parts);
// Grows a label whose font follows its height until its capitals stand at least
// PanelCaptions::minimumCapHeight pixels high in the window, its centre (or, when justified to one
// side, that edge) where it was, its box as wide as the text. Call last in a layout.
void keepReadable (juce::Component& panel, AutoResizableLabel& label);
// keepReadable for every caption of the parts.
void keepCaptionsReadable (juce::Component& panel, Parts& parts);
// The normalised value of a flat parameter (0 for an index outside the list).
float valueOf (const Norvex::juce_ext::AudioApplicationEditor& panel, int index);

// Places knob k on (x, y), its caption (when given) 35 below and its readout 40 above: the pedals
// whose knobs move with their model.
void placeCaptionedKnob (Norvex::juce_ext::AudioApplicationEditor& panel, Parts& parts, size_t k,
                         juce::Component* caption, DesignX x, int y);
// Gives the readout of knob k a new mapper and shows the knob's value through it.
void remapReadout (Parts& parts, size_t k, const Norvex::GenericParameter<float>& mapper);

// The design centre of the pedal, c = W / 2, for a panel that has its design size.
float designCentre (const Norvex::juce_ext::AudioApplicationEditor& panel);
// A switch shows on from 0.5.
bool isOn (float normalised);
} // namespace PedalPanelFrame
