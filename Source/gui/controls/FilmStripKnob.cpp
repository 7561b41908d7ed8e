/*
 * Routes mouse events between a slider, its context menu, its value readout and any scrolling view
 * around it, and draws the slider's value as a frame of a strip. Each press, drag and release is
 * first tested as a menu click, and only what is left reaches juce::Slider. Enter, move and exit
 * events keep the state by which a wheel turn is given to the knob or to the view. The film strip
 * knob adds only the picture: paint asks for the frame index, cuts that frame out and keeps a
 * rescaled copy when the sizes differ.
 */
#include "gui/controls/FilmStripKnob.h"

#include <cmath>

SliderMidiAware::SliderMidiAware (juce::Slider::SliderStyle style, const juce::String& componentName)
    : juce::Slider (componentName)
{
    setSliderStyle (style);
    // Without snapping, a press leaves the value where it is and only the drag distance changes
    // it.
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (250);
    setRange (0.0, 1.0, 0.0);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    // JUCE's own slider menu stays off, so that a right click is left to the menu of this class.
    setPopupMenuEnabled (false);
}

// The label must not be null; both callers check that first. The old knob's pointer is cleared
// only if it still refers to this label, since that knob may have taken another readout meanwhile.
void SliderMidiAware::attachLabel (KnobListeningValueLabel* label)
{
    // A readout belongs to one knob: the knob it leaves no longer shows or opens it.
    if (auto* previous = dynamic_cast<SliderMidiAware*> (label->getKnob());
        previous != nullptr && previous != this && previous->valueLabel == label)
        previous->valueLabel = nullptr;
    valueLabel = label;
    label->attachToKnob (this);
}

void SliderMidiAware::setValueLabel (KnobListeningValueLabel* label, const Norvex::GenericParameter<float>& parameter)
{
    if (label == nullptr)
        return;
    attachLabel (label);
    label->setParameter (parameter);
    label->refreshText();
    label->valueToTextFunction = nullptr;
}

void SliderMidiAware::setValueLabel (KnobListeningValueLabel* label, std::function<juce::String (float)> valueToText)
{
    if (label == nullptr)
        return;
    attachLabel (label);
    label->valueToTextFunction = std::move (valueToText);
}

void SliderMidiAware::mouseExit (const juce::MouseEvent& event)
{
    pointerMovedOnto = false;
    takingWheel = false;
    juce::Slider::mouseExit (event);
    if (auto* label = valueLabel.getComponent();
        label != nullptr && label->isVisible() && ! label->isBeingEdited() && ! label->alwaysVisible)
        label->setVisible (false);
}

void SliderMidiAware::mouseDown (const juce::MouseEvent& event)
{
    // A menu click never reaches the slider, so it starts no drag; the menu itself opens on
    // release. This test comes first, so a menu trigger set to ctrl and right button would win
    // over the readout's editor.
    if (shouldShowMenu (event.mods))
        return;
    if (opensValueLabelEditor (event.mods))
    {
        if (auto* label = valueLabel.getComponent())
        {
            label->setVisible (true);
            label->showEditor();
        }
        return;
    }
    juce::Slider::mouseDown (event);
}

bool SliderMidiAware::opensValueLabelEditor (juce::ModifierKeys modifiers) const
{
    return modifiers.getRawFlags() == (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier);
}

void SliderMidiAware::mouseDrag (const juce::MouseEvent& event)
{
    if (shouldShowMenu (event.mods))
        return;
    if (isEnabled())
        juce::Slider::mouseDrag (event);
}

void SliderMidiAware::mouseUp (const juce::MouseEvent& event)
{
    // The modifiers of a release still include the button being let go, so the test that matched
    // on the press matches here too.
    if (shouldShowMenu (event.mods))
        showMenu();
    else
        juce::Slider::mouseUp (event);
}

void SliderMidiAware::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;
    if (isEnabled())
        juce::Slider::mouseDoubleClick (event);
}

void SliderMidiAware::mouseEnter (const juce::MouseEvent& event)
{
    // An entry alone may be the view moving under a resting pointer: only a move on the knob counts.
    pointerMovedOnto = false;
    takingWheel = false;
    lastPointerPosition = localPointToGlobal (event.position);
    pointerArrivedMs = clock();
    juce::Slider::mouseEnter (event);
}

void SliderMidiAware::mouseMove (const juce::MouseEvent& event)
{
    // Moves repeated at the same place (sent after a view scrolled) are no movement of the pointer.
    // The exact place: whole pixels of a transformed knob would seem to move.
    const auto position = localPointToGlobal (event.position);
    // Only the first real move starts the rest time; further moves over the knob do not restart
    // it.
    if (! pointerMovedOnto && position.getDistanceFrom (lastPointerPosition) >= 0.25f)
    {
        pointerMovedOnto = true;
        pointerArrivedMs = clock();
    }
    lastPointerPosition = position;
    juce::Slider::mouseMove (event);
}

// The nearest viewport that has content decides; one further out is not asked.
bool SliderMidiAware::insideScrollableView() const
{
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (parent))
            if (auto* content = viewport->getViewedComponent())
                return content->getHeight() > viewport->getViewHeight();
    return false;
}

void SliderMidiAware::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! takingWheel && insideScrollableView())
    {
        const auto now = clock();
        // The unsigned difference stays right when the millisecond counter wraps. For a pointer
        // that moved on at 0 ms, a turn at 400 scrolls the view, one at 700 scrolls again as only
        // 300 have passed, and one at 1200 turns the knob.
        if (! pointerMovedOnto || now - pointerArrivedMs < restMs)
        {
            // Not moved onto and rested: the view scrolls (the base passes the wheel on to the
            // parents), and the rest starts again.
            pointerArrivedMs = now;
            juce::Component::mouseWheelMove (event, wheel);
            return;
        }
    }
    // Stays set until the pointer leaves or enters again, so later turns skip the rest test
    // however quickly they follow.
    takingWheel = true;
    juce::Slider::mouseWheelMove (event, wheel);
    auto* label = valueLabel.getComponent();
    if (! isEnabled() || label == nullptr || label->isVisible())
        return;
    // A wheel event can arrive with the pointer outside the knob; the readout stays hidden then,
    // as it is mouseExit that would hide it again.
    const auto position = event.getPosition();
    if (position.x >= 0 && position.x < getWidth() && position.y >= 0 && position.y < getHeight())
        label->setVisible (true);
}

FilmStripKnob::FilmStripKnob (const juce::Image& strip, int frames, bool reversed, const juce::String& componentName)
    : SliderMidiAware (juce::Slider::RotaryVerticalDrag, componentName), reverse (reversed)
{
    takeStrip (strip, frames);
}

// At least one frame is assumed, which keeps the division valid. Rows left over are not shown: 100
// rows in 3 frames give 33 each. The rescaled picture is dropped because its frame number and size
// could match while it still shows the old strip.
void FilmStripKnob::takeStrip (const juce::Image& strip, int frames)
{
    filmStrip = strip;
    frameCount = juce::jmax (1, frames);
    frameWidth = strip.isValid() ? strip.getWidth() : 0;
    frameHeight = strip.isValid() ? strip.getHeight() / frameCount : 0;
    frameRectangle = { 0, 0, frameWidth, frameHeight };
    rescaled = {};
    setSize (frameWidth, frameHeight);
}

void FilmStripKnob::setFilmStrip (const juce::Image& strip, int frames)
{
    reverse = false;
    takeStrip (strip, frames);
    repaint();
}

void FilmStripKnob::setNumberOfSteps (int steps)
{
    const int limited = juce::jlimit (0, frameCount, steps);
    if (limited == stepCount)
        return;
    stepCount = limited;
    repaint();
}

// With 64 frames and no steps, 0.5 selects frame 32, and 1 gives 64, which is limited to 63. With
// 3 steps the frames lie 64 / 2 = 32 apart: 0.5 is step 1 and shows frame 32, while the last step
// gives 64 and is limited to 63. The stepped case multiplies the value directly and so relies on a
// range of 0 to 1.
int FilmStripKnob::getCurrentFrameIndex() const
{
    const double value = getValue();
    double index = 0.0;
    if (stepCount <= 0)
    {
        const double range = getMaximum() - getMinimum();
        index = range != 0.0 ? std::trunc (frameCount * ((value - getMinimum()) / range)) : 0.0;
    }
    else if (stepCount > 1)
    {
        double step = std::trunc (value * stepCount);
        if (step >= stepCount)
            step = stepCount - 1;
        index = std::trunc (static_cast<float> (step)
                            * (static_cast<float> (frameCount) / static_cast<float> (stepCount - 1)));
    }
    // A single step shows frame 0; a value that is not a number or lies below the range too.
    int frame =
        std::isfinite (index) ? static_cast<int> (juce::jlimit (0.0, static_cast<double> (frameCount - 1), index)) : 0;
    // Mirrored after limiting, so the result stays in range: frame 0 of 64 becomes 63.
    if (reverse)
        frame = frameCount - 1 - frame;
    return frame;
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid() || frameWidth <= 0 || frameHeight <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;
    const int frame = getCurrentFrameIndex();
    frameRectangle.setY (frame * frameHeight);
    // The clipped image refers to the strip's pixels and copies none, so cutting it out at every
    // paint is cheap.
    const auto image = filmStrip.getClippedImage (frameRectangle);
    if (getWidth() == frameWidth && getHeight() == frameHeight)
    {
        g.drawImageAt (image, 0, 0);
        return;
    }
    if (rescaled.frame != frame || rescaled.width != getWidth() || rescaled.height != getHeight())
        rescaled = { frame, getWidth(), getHeight(),
                     image.rescaled (getWidth(), getHeight(), juce::Graphics::mediumResamplingQuality) };
    g.drawImageAt (rescaled.image, 0, 0);
}
