/*
 * Turns a microphone's stored X and Y into a marker place in a view's design space and a pointer
 * place back into X and Y, and writes dragged values to host parameters. Both directions pass
 * through ontoCircle, so what is shown and what is written obey the same circle. A view calls
 * write during a drag and endAll at its release.
 */
#include "gui/panels/CabinetMicPad.h"

#include <algorithm>
#include <cmath>

namespace CabinetMicPad
{

// Works in coordinates from -1 to 1 around the centre and keeps only the direction of an outside
// point: (1, 1) lies 1.41 from the centre at 45 degrees, so it becomes about (0.85, 0.85).
juce::Point<float> ontoCircle (juce::Point<float> xy)
{
    const float x = (xy.x - 0.5f) * 2.0f;
    const float y = (xy.y - 0.5f) * 2.0f;
    if (std::sqrt (x * x + y * y) <= 1.0f)
        return xy;
    float theta = y == 0.0f ? 0.0f : std::atan2 (y, x);
    if (theta < 0.0f)
        theta += juce::MathConstants<float>::twoPi;
    return { (std::cos (theta) + 1.0f) * 0.5f, (std::sin (theta) + 1.0f) * 0.5f };
}

juce::Point<float> shownPosition (juce::Point<float> xy)
{
    return ontoCircle ({ xy.x, std::clamp (xy.y, 0.0f, shownYLimit) });
}

float shownYLimitOf (const Geometry& pad)
{
    return pad.size > 0.0f ? std::clamp ((pad.viewHeight - pad.top) / pad.size, 0.0f, 1.0f) : 1.0f;
}

// Y is limited before the circle step. With a limit of 0.5 or more, that step moves a point below
// the centre up and inward, so the result stays within the limit.
juce::Point<float> shownPosition (const Geometry& pad, juce::Point<float> xy)
{
    return ontoCircle ({ xy.x, std::clamp (xy.y, 0.0f, shownYLimitOf (pad)) });
}

juce::Point<int> markerPlace (const Geometry& pad, juce::Point<float> xy)
{
    return { static_cast<int> (pad.left + pad.size * xy.x), static_cast<int> (pad.top + pad.size * xy.y) };
}

namespace
{
float acrossSquare (float design, float start, float size)
{
    if (design > start + size)
        return 1.0f;
    if (design < start)
        return 0.0f;
    return (design - start) / size;
}
} // namespace

juce::Point<float> positionAt (const Geometry& pad, juce::Point<int> pixel, double r)
{
    // At a ratio of 0.5, pixel (120, 230) is design point (240, 460); on a pad at (109, 294) with
    // side 332 that gives X 0.39 and Y 0.5.
    const auto gx = static_cast<float> (pixel.x / r);
    const auto gy = std::clamp (static_cast<float> (pixel.y / r), 0.0f, pad.viewHeight);
    return ontoCircle ({ acrossSquare (gx, pad.left, pad.size), acrossSquare (gy, pad.top, pad.size) });
}

float dragShare (float pixels, float span, double r)
{
    // With span 71 and ratio 0.5 the reach is 35.5 pixels, so 20 pixels give 0.56 and 36 or more
    // give 1.
    const auto reach = static_cast<float> (span * r);
    return std::clamp (static_cast<float> (std::round (pixels)), -reach, reach) / reach;
}

void DragGestures::write (int index, float value)
{
    auto* parameter = owner.getHostParameter (index);
    if (parameter == nullptr)
        return;
    // Limiting comes before the comparison, so a drag held beyond the end of the range neither
    // opens a gesture nor notifies the host again.
    value = std::clamp (value, 0.0f, 1.0f);
    if (parameter->getValue() == value)
        return;
    if (! isOpen (index))
    {
        parameter->beginChangeGesture();
        open.push_back (index);
    }
    parameter->setValueNotifyingHost (value);
}

void DragGestures::endAll()
{
    for (const int index : open)
        if (auto* parameter = owner.getHostParameter (index))
            parameter->endChangeGesture();
    // The emptied list makes a second call do nothing, so a view may end its gestures at the
    // release and again on destruction.
    open.clear();
}

bool DragGestures::isOpen (int index) const
{
    return std::find (open.begin(), open.end(), index) != open.end();
}

void writeInOwnGesture (const Norvex::juce_ext::AudioApplicationEditor& view, int index, float value)
{
    if (auto* parameter = view.getHostParameter (index))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }
}

bool isInsideDrawn (const juce::Component& child, juce::Point<int> viewPoint)
{
    return child.getBoundsInParent().contains (viewPoint);
}

juce::PopupMenu learnMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "X Position MIDI Learn - Preset");
    menu.addItem (2, "X Position MIDI Learn - Global");
    menu.addSeparator();
    menu.addItem (3, "Y Position MIDI Learn - Preset");
    menu.addItem (4, "Y Position MIDI Learn - Global");
    return menu;
}

std::optional<MidiLearnRequest> learnRequestFor (int itemId, int xIndex, int yIndex)
{
    if (itemId < 1 || itemId > 4)
        return std::nullopt;
    MidiLearnRequest request;
    request.scope = (itemId == 2 || itemId == 4) ? 1 : 0;
    request.target = itemId <= 2 ? xIndex : yIndex;
    request.min = 0.0f;
    request.max = 1.0f;
    request.tap = false;
    return request;
}

Norvex::ParameterTextToValueMapper knobReadoutMapper (int knob)
{
    struct Mapper
    {
        int decimals;
        const char* unit;
        float minimum;
        float maximum;
    };
    static const Mapper mappers[] = { { 0, "%", 0.0f, 100.0f },
                                      { 0, "\xc2\xb0", 0.0f, 45.0f },
                                      { 0, "%", 0.0f, 100.0f },
                                      { 0, "Hz", 10.0f, 400.0f },
                                      { 1, "KHz", 6.0f, 22.05f } };
    const auto& m = mappers[std::clamp (knob, 0, 4)];
    return Norvex::ParameterTextToValueMapper (0, m.decimals, Norvex::String (m.unit), m.minimum, m.maximum);
}

MenuPresenter asynchronousMenus()
{
    return [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> done)
    {
        // showMenuAsync is not a const method, so it runs on a copy of the caller's menu. It
        // returns at once, and done gets the chosen id later, or 0 on dismissal.
        juce::PopupMenu shown (menu);
        shown.showMenuAsync (options, std::move (done));
    };
}

} // namespace CabinetMicPad
