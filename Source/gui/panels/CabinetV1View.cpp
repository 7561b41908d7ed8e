/*
 * Shows one cabinet's microphone settings and lets the user change them with knobs or by dragging
 * two pictures. The host parameters hold the values: mouse handlers write to them, and refresh
 * reads them back and moves the pictures. A press stores the starting values and picks one kind of
 * drag, mouseDrag works from those values, and mouseUp ends the host gestures and clears the drag
 * flags. The pictures let clicks through, so each handler tests for itself what lies under the
 * pointer.
 */
#include "gui/panels/CabinetV1View.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/host/EditorHost.h"
#include "gui/panels/PedalPanelFrame.h"

#include <algorithm>

using namespace CabinetMicPad;

namespace
{
// The host index a knob is bound to, and the knob's centre in design units.
struct KnobPlace
{
    int parameter;
    int x;
    int y;
};

// Distance, Angle, Resonance, High-pass, Low-pass; each readout stands 34 units above its knob.
const KnobPlace knobPlaces[] = {
    { 43, 759, 451 }, { 44, 693, 451 }, { 45, 726, 580 }, { 46, 693, 516 }, { 47, 759, 516 }
};
constexpr int readoutRise = 34;
// Layout order of the knobs and their readouts: Angle, Distance, High-pass, Low-pass, Resonance.
constexpr int placingOrder[] = { 1, 0, 3, 4, 2 };

constexpr float speakerScale = 0.37f;
constexpr int speakerX = 275;
constexpr int speakerY = 460;
constexpr float knobScale = 0.36f;
constexpr float sidePictureScale = 0.5f;
// The side picture moves 140 units across for X and 71 down for the distance from (814, 537).
constexpr float sideLeft = 814.0f;
constexpr float sideTop = 537.0f;
constexpr float sideAcross = 140.0f;
constexpr float sideDown = 71.0f;

std::unique_ptr<FilmStripKnob> cabinetKnob()
{
    return std::make_unique<FilmStripKnob> (CorvaneResourceLoader::getImage ("KnobCabV2.png"), 111, false,
                                            juce::String());
}
} // namespace

CabinetV1View::CabinetV1View (EditorHost& owner)
    : AudioApplicationEditor (applicationOf (owner), "CabinetV1View"), knobs { cabinetKnob(), cabinetKnob(),
                                                                               cabinetKnob(), cabinetKnob(),
                                                                               cabinetKnob() },
      sidePicture (CorvaneResourceLoader::getImage ("KnobMicrophone.png"), 16, true, juce::String()),
      marker (CorvaneResourceLoader::getImage ("KnobMicrophonePointer.png"), 45, false, juce::String()),
      processor (owner)
{
    // The speaker is added first and so lies behind the marker, which is added later.
    speaker.setImage (CorvaneResourceLoader::getImage ("CabSpeakerFull.png"));
    speaker.setInterceptsMouseClicks (false, false);
    speaker.setVisible (true);
    addChildComponent (speaker, -1);

    // Knob k, its readout, its mapper and its row in knobPlaces share one index, so all four
    // orders must change together.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValueLabel (&labels[k], knobReadoutMapper (static_cast<int> (k)));
    for (size_t k = 0; k < knobs.size(); ++k)
        addMakeVisibleAndBind (*knobs[k], knobPlaces[k].parameter, -1);
    // Readouts stay hidden until a drag of their knob shows them.
    for (auto& label : labels)
        addChildComponent (label, -1);

    // The pictures only show the microphone: the view takes their clicks.
    for (auto* picture : { &sidePicture, &marker })
    {
        picture->setVisible (true);
        addChildComponent (*picture, -1);
        picture->setInterceptsMouseClicks (false, false);
    }

    MidiLearnListener& listener = owner.getLearnListener();
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setMidiLearnListener (&listener, PedalPanelFrame::learnTargetFor (knobPlaces[k].parameter));

    setOpaque (false);
    enableResizing (designWidth, designHeight);
}

CabinetV1View::~CabinetV1View()
{
    // Ends a drag that is cut off by closing the editor while the view is still whole; the later
    // destructor of gestures then finds nothing open.
    gestures.endAll();
}

float CabinetV1View::valueOf (int index) const
{
    return PedalPanelFrame::valueOf (*this, index);
}

// Screen pixels per design unit: 0.5 when the view is drawn at half its design width.
double CabinetV1View::ratio() const
{
    return static_cast<double> (getWidth()) / designWidth;
}

void CabinetV1View::placePictures (juce::Point<float> shown, float distance)
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // X 0.5 and distance 0 put the side picture at (884, 537); distance 1 lowers it to 608.
    helper->setScaledCentre (&sidePicture, static_cast<int> (sideLeft + sideAcross * shown.x),
                             static_cast<int> (sideTop + sideDown * distance));
    const auto place = markerPlace (pad, shown);
    helper->setScaledCentre (&marker, place.x, place.y);
}

void CabinetV1View::refresh()
{
    // The knobs are set silently because a notification would send the value just read back
    // towards the parameter.
    for (size_t k = 0; k < knobs.size(); ++k)
        knobs[k]->setValue (valueOf (knobPlaces[k].parameter), juce::dontSendNotification);

    const float distance = valueOf (distanceIndex);
    // The marker grows from 0.4 of its size at distance 0 to 0.58 at distance 1.
    marker.setTransform (juce::AffineTransform::scale (0.4f + 0.18f * distance));
    const auto shown = shownPosition (pad, { valueOf (xIndex), valueOf (yIndex) });
    const float angle = valueOf (angleIndex);
    sidePicture.setValue (angle, juce::dontSendNotification);
    marker.setValue (angle, juce::dontSendNotification);

    // Distance counts here as well as position, since JUCE applies a transform about the parent's
    // origin and a new scale therefore shifts the drawn marker. The remembered values start at -1,
    // which no shown position or distance equals, so the first refresh places the pictures.
    if (distance == lastDistance && shown.x == lastX && shown.y == lastY)
        return;
    placePictures (shown, distance);
    lastX = shown.x;
    lastY = shown.y;
    lastDistance = distance;
}

void CabinetV1View::layoutComponents()
{
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    const auto image = speaker.getImage();
    if (image.isValid())
        speaker.setSize (static_cast<int> (speakerScale * static_cast<float> (image.getWidth())),
                         static_cast<int> (speakerScale * static_cast<float> (image.getHeight())));
    helper->setScaledCentre (&speaker, speakerX, speakerY);

    for (auto& knob : knobs)
        knob->setTransform (juce::AffineTransform::scale (knobScale));
    for (const int k : placingOrder)
        helper->setScaledCentre (knobs[(size_t) k].get(), knobPlaces[k].x, knobPlaces[k].y);
    for (const int k : placingOrder)
        PedalPanelFrame::centreReadout (*this, labels[(size_t) k], knobPlaces[k].x, knobPlaces[k].y - readoutRise);

    sidePicture.setTransform (juce::AffineTransform::scale (sidePictureScale));
    // Layout places the pictures without asking whether the values changed: after a resize the
    // same values belong at other pixels.
    placePictures (shownPosition (pad, { valueOf (xIndex), valueOf (yIndex) }), valueOf (distanceIndex));
}

juce::String CabinetV1View::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

juce::String CabinetV1View::tooltipAt (juce::Point<int> viewPoint) const
{
    if (isInsideDrawn (marker, viewPoint))
        return markerTip;
    if (isInsideDrawn (sidePicture, viewPoint))
        return sidePictureTip;
    return {};
}

// Drags are measured from the press, not from the last event, so the starting values are kept
// until the release.
void CabinetV1View::rememberPress()
{
    xAtPress = valueOf (xIndex);
    yAtPress = valueOf (yIndex);
    distanceAtPress = valueOf (distanceIndex);
    angleAtPress = valueOf (angleIndex);
}

void CabinetV1View::mouseDown (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    const bool onMarker = isInsideDrawn (marker, at);
    if (! onMarker && ! isInsideDrawn (sidePicture, at))
        return;
    rememberPress();
    // The button alone decides the kind of drag. A left press on the marker moves X and Y, a left
    // press on the side picture moves distance and X, and a right press on either turns the angle.
    if (event.mods.isLeftButtonDown())
        (onMarker ? markerDrag : sideDrag) = true;
    else if (event.mods.isRightButtonDown())
        angleDrag = true;
}

void CabinetV1View::mouseDrag (const juce::MouseEvent& event)
{
    const double r = ratio();
    if (sideDrag)
    {
        // The sum may leave 0 to 1 here, because write limits it.
        const float distance = distanceAtPress + dragShare ((float) event.getDistanceFromDragStartY(), sideDown, r);
        const float x =
            std::clamp (xAtPress + dragShare ((float) event.getDistanceFromDragStartX(), sideAcross, r), 0.0f, 1.0f);
        gestures.write (distanceIndex, distance);
        const float across = 2.0f * x - 1.0f;
        const float down = 2.0f * yAtPress - 1.0f;
        // X is written only while it lies on the circle at the Y held at the press. With Y 0.1
        // that allows X from about 0.2 to 0.8; beyond that X keeps its last value while distance
        // still follows.
        if (std::sqrt (across * across + down * down) <= 1.0f)
            gestures.write (xIndex, x);
    }
    else if (angleDrag)
    {
        // Screen Y grows downwards, so the subtraction makes an upward drag raise the angle: 35
        // pixels up at ratio 1 add 0.49.
        gestures.write (angleIndex, angleAtPress - dragShare ((float) event.getDistanceFromDragStartY(), sideDown, r));
        angleChanged = true;
    }
    else if (markerDrag)
    {
        // The marker's centre goes to the pointer itself, with no offset for where the marker was
        // gripped.
        const auto position = positionAt (pad, event.getPosition(), r);
        gestures.write (xIndex, position.x);
        gestures.write (yIndex, position.y);
    }
}

void CabinetV1View::mouseUp (const juce::MouseEvent& event)
{
    gestures.endAll();
    const bool menuClick = event.mods.isPopupMenu() || event.mods.isCtrlDown();
    // A right-drag of the angle also ends as a menu click, so angleChanged keeps the menu away
    // after it. The flags are cleared only after this test.
    if (! angleChanged && menuClick && isInsideDrawn (marker, event.getPosition()))
        showLearnMenu();
    sideDrag = markerDrag = angleDrag = angleChanged = false;
}

void CabinetV1View::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto at = event.getPosition();
    if (! isInsideDrawn (marker, at) && ! isInsideDrawn (sidePicture, at))
        return;
    // Each reset is a complete gesture, sent even when the parameter already holds the value.
    writeInOwnGesture (*this, xIndex, 0.5f);
    writeInOwnGesture (*this, yIndex, 0.5f);
    writeInOwnGesture (*this, distanceIndex, 0.0f);
    writeInOwnGesture (*this, angleIndex, 0.0f);
}

// Returns before a choice is made; the request is sent from the callback, and a dismissed menu
// sends none.
void CabinetV1View::showLearnMenu()
{
    // The host may close the editor while the menu is open.
    showMenu (learnMenu(), juce::PopupMenu::Options(),
              [safeThis = juce::Component::SafePointer<CabinetV1View> (this)] (int result)
              {
                  if (safeThis == nullptr)
                      return;
                  if (const auto request = learnRequestFor (result, xIndex, yIndex))
                      safeThis->processor.getLearnListener().midiLearnRequested (*request);
              });
}
