#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "framework/program/ParameterTextToValueMapper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The round microphone pads of the cabinet views: a circle over a speaker picture on which a marker
// shows where the microphone points. X and Y (0 to 1 each) span the square around the circle; points
// outside the circle are moved onto it. All arithmetic in single precision, as the markers have
// always been placed. Message thread only.
namespace CabinetMicPad
{
// A pad in a view's design space: the left and top edges of the square around its circle (X = 0 and
// Y = 0), the square's side, and the view's design height, below which a drag cannot reach.
struct Geometry
{
    float left = 0.0f;
    float top = 0.0f;
    float size = 1.0f;
    float viewHeight = 0.0f;
};

// The Neural Tracer's pad is cut by its page's bottom edge: only Y up to this shows there.
constexpr float shownYLimit = 0.62f;
// The largest Y a view shows of its pad: 1 when the whole circle lies inside the view.
float shownYLimitOf (const Geometry& pad);

// A value pair moved onto the pad's circle when it lies outside it.
juce::Point<float> ontoCircle (juce::Point<float> xy);
// The place a value pair shows at: Y limited to 0 … shownYLimit, then onto the circle.
juce::Point<float> shownPosition (juce::Point<float> xy);
// The place a value pair shows at on this pad: Y limited to what the view shows, then onto the circle.
juce::Point<float> shownPosition (const Geometry& pad, juce::Point<float> xy);
// The design centre of the marker for a value pair (truncated toward zero).
juce::Point<int> markerPlace (const Geometry& pad, juce::Point<float> xy);
// The value pair under the pointer: the view's pixels over the panel ratio r give design coordinates
// (y limited to the view's height), each mapped over the square and limited to it, then onto the circle.
juce::Point<float> positionAt (const Geometry& pad, juce::Point<int> pixel, double r);
// A drag of `pixels` (rounded) limited to ±span × r, as a share of span × r.
float dragShare (float pixels, float span, double r);

// Writes the parameters a drag moves, one host gesture per parameter for the whole drag: each
// gesture begins at the parameter's first change and all end at the release, so a drag is undone
// as one step per parameter, as a knob drag is.
class DragGestures
{
public:
    explicit DragGestures (Norvex::juce_ext::AudioApplicationEditor& view) : owner (view) {}
    ~DragGestures() { endAll(); }

    // Writes the value (limited to 0 … 1) unless the parameter holds it already.
    void write (int index, float value);
    void endAll();
    bool isOpen (int index) const;

private:
    Norvex::juce_ext::AudioApplicationEditor& owner;
    std::vector<int> open;

    JUCE_DECLARE_NON_COPYABLE (DragGestures)
};

// A value written in a gesture of its own (begin, write, end).
void writeInOwnGesture (const Norvex::juce_ext::AudioApplicationEditor& view, int index, float value);

// Whether a view point lies inside a child as it is drawn (its bounds after its transform).
bool isInsideDrawn (const juce::Component& child, juce::Point<int> viewPoint);

// The marker's learn menu: ids 1 and 2 learn X in the preset and global scope, 3 and 4 learn Y.
juce::PopupMenu learnMenu();
// The request a choice of that menu makes for a pad with these X and Y indices; nothing for
// dismissal or another id.
std::optional<MidiLearnRequest> learnRequestFor (int itemId, int xIndex, int yIndex);

// The readout mapper of a cabinet view's knob, in the order Distance, Angle, Resonance, High-pass,
// Low-pass: percent, degrees (0 to 45), percent, hertz (10 to 400) and kilohertz (6 to 22.05).
Norvex::ParameterTextToValueMapper knobReadoutMapper (int knob);

// How a view shows its popup menus; by default JUCE's asynchronous menu. Tests put a recorder here.
using MenuPresenter =
    std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)>;
MenuPresenter asynchronousMenus();
} // namespace CabinetMicPad
