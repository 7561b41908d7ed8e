/*
 * Turns a pedal's table into a working panel: Parts makes the controls, construct adds, binds and
 * connects them, and refresh, paint and layout then run on the same Parts. Controls are matched to
 * their table rows by index, so each vector in Parts must stay parallel to its list in the table.
 * Host parameters flow into the controls through refresh, while choice knobs go the other way
 * through storeChoice, into the program's metadata. Positions are in design units, the size passed
 * to enableResizing, and the layout functions do nothing while the design width is zero.
 */
#include "gui/panels/PedalPanelFrame.h"

#include "gui/panels/PanelCaptions.h"

#include "common/images/CorvaneResourceLoader.h"
#include "framework/core/Variant.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/MidiLearnListener.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/EditorHost.h"

#include <algorithm>
#include <cmath>

namespace PedalPanelFrame
{

namespace
{
using Norvex::juce_ext::AudioApplicationEditor;

// Nearest integer, halves to even, as the resize helper rounds.
int roundScaled (double value)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, unlike juce::roundToInt's use
    // elsewhere here, which serves sizes and gaps.
    return static_cast<int> (std::nearbyint (value));
}

std::vector<int> memberOrder (size_t count)
{
    std::vector<int> order (count);
    for (size_t k = 0; k < count; ++k)
        order[k] = static_cast<int> (k);
    return order;
}

// The position of a choice knob for the stored text: the first for no text, none for a text the knob
// does not offer.
int choiceIndexOf (const ChoiceKnobRow& row, const Norvex::String& stored)
{
    // A program that has stored nothing shows the first choice, so the row's first entry acts as
    // the default.
    if (stored.isEmpty())
        return 0;
    // The match is exact, and if a text is listed twice the first position wins.
    for (size_t i = 0; i < row.choices.size(); ++i)
        if (stored == row.choices[i])
            return static_cast<int> (i);
    return -1;
}

} // namespace

float valueOf (const AudioApplicationEditor& panel, int index)
{
    // A parameter the host does not have reads as 0, so switches and lamps that depend on it show
    // as off.
    auto* parameter = panel.getHostParameter (index);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

std::vector<int> PedalTable::binding() const
{
    // An order given in the table replaces member order entirely. Its entries index the knobs
    // without a range check, and a knob left out of it is never added to the panel by bindKnobs.
    return bindOrder.empty() ? memberOrder (knobs.size()) : bindOrder;
}

std::vector<int> PedalTable::labelling() const
{
    // The fallbacks chain: no label order means the binding order, which itself may fall back to
    // member order.
    return labelOrder.empty() ? binding() : labelOrder;
}

std::vector<int> PedalTable::learning() const
{
    return midiOrder.empty() ? binding() : midiOrder;
}

std::vector<int> PedalTable::placing() const
{
    return layoutOrder.empty() ? memberOrder (knobs.size()) : layoutOrder;
}

std::vector<int> PedalTable::labelPlacing() const
{
    // Readouts follow the knobs' placing order, not the labelling order, unless the table gives
    // them a list of their own.
    return labelLayoutOrder.empty() ? placing() : labelLayoutOrder;
}

Norvex::ParameterTextToValueMapper numericMapper (const NumericMapper& m)
{
    return Norvex::ParameterTextToValueMapper (m.curve, m.decimals, Norvex::String (m.unit), m.minimum, m.maximum);
}

KnobRow knobBelowReadout (float offset, int y, int parameter, NumericMapper mapper)
{
    // A knob at y 135 gets its readout at y 95, on the same vertical line. Fields not named here
    // keep the defaults of KnobRow.
    return { .x = fromCentre (offset),
             .y = y,
             .parameter = parameter,
             .mapper = mapper,
             .labelX = fromCentre (offset),
             .labelY = y - 40 };
}

KnobRow smallKnobBelowReadout (float offset, int y, int parameter, NumericMapper mapper)
{
    auto row = knobBelowReadout (offset, y, parameter, mapper);
    // Both the scale and the readout distance are replaced: a knob at y 100 has its readout at 72
    // instead of 60.
    row.scale = 0.19f;
    row.labelY = y - 28;
    return row;
}

std::vector<KnobRow> wideReverbKnobs (int wet, int dry, int preDelay, int time, int depth, int rate, int highPass,
                                      int lowPass)
{
    constexpr NumericMapper percent { 0, 0, "%", 0, 100 };
    // Two rows of four, left to right, with readouts at y 6 and 123. The position in this list is
    // the knob's member index, so a table's order lists depend on this sequence.
    return { knobBelowReadout (-128, 46, wet, percent),
             knobBelowReadout (-65, 46, dry, percent),
             knobBelowReadout (65, 46, preDelay, { 0, 0, "ms", 0, 200 }),
             knobBelowReadout (128, 46, time, percent),
             knobBelowReadout (-128, 163, depth, percent),
             knobBelowReadout (-65, 163, rate, { 0, 1, "Hz", 0.1f, 10 }),
             knobBelowReadout (65, 163, highPass, { 0, 0, "Hz", 20, 1000 }),
             knobBelowReadout (128, 163, lowPass, { 0, 1, "KHz", 1, 22.05f }) };
}

CaptionRow centredCaption (const char* text, juce::Colour colour, int height, int width)
{
    // The height serves twice: buildCaptions uses it for the box and for the font.
    return { .text = text, .width = width, .height = height, .colour = colour.getARGB() };
}

int DesignX::resolve (float centre) const
{
    // The sum is formed in float and then cut toward zero. With a centre of 150.5, an offset of
    // -38 gives 112.5 and so 112. Without the fromCentre flag the value is an absolute position
    // and the centre is ignored.
    return static_cast<int> (fromCentre ? centre + value : value);
}

bool isOn (float normalised)
{
    return normalised >= 0.5f;
}

juce::Font captionFont (float height)
{
    return CorvaneFonts::interBold (height);
}

Parts::Parts (const PedalTable& pedal)
    : table (pedal), background (CorvaneResourceLoader::getImage (pedal.background)),
      footswitch (CorvaneResourceLoader::getImage (pedal.footswitchImage), true, {}),
      led (CorvaneResourceLoader::getImage (pedal.ledImage), pedal.ledOnFrameOnTop, {})
{
    // The loader hands out one decode of a picture for as long as any control holds it: knobs on the
    // same strip share its pixels.
    for (const auto& row : table.knobs)
        knobs.push_back (std::make_unique<FilmStripKnob> (CorvaneResourceLoader::getImage (row.image), row.frames,
                                                          false, juce::String()));
    // A row without a readout still gets an entry, a null one, so that labels[k] always belongs to
    // knobs[k]. Code that reads labels must test for null.
    for (const auto& row : table.knobs)
        labels.push_back (row.showsValue ? std::make_unique<KnobListeningValueLabel>() : nullptr);
    for (const auto& row : table.switches)
        switches.push_back (std::make_unique<FilmStripToggleButton> (CorvaneResourceLoader::getImage (row.image),
                                                                     row.onFrameOnTop, juce::String()));
    for (const auto& row : table.choiceKnobs)
        choiceKnobs.push_back (std::make_unique<FilmStripKnob> (CorvaneResourceLoader::getImage (row.image), row.frames,
                                                                false, juce::String()));
}

void buildCaptions (AudioApplicationEditor& panel, Parts& parts)
{
    for (const auto& row : parts.table.captions)
    {
        auto caption = std::make_unique<AutoResizableLabel>();
        // addChildComponent does not make a child visible, so the flag is set by hand here.
        caption->setVisible (true);
        panel.addChildComponent (*caption, -1);
        caption->setFontHeightProportion (captionFont (static_cast<float> (row.height)), 1.0f);
        caption->setSize (row.width, row.height);
        caption->setText (row.text, juce::dontSendNotification);
        caption->setMinimumHorizontalScale (1.0f);
        caption->setJustificationType (juce::Justification (row.justification));
        caption->setColour (juce::Label::textColourId, juce::Colour (row.colour));
        // Captions are appended in table order, which layout relies on when it pairs captions[i]
        // with its row.
        parts.captions.push_back (std::move (caption));
    }
}

void addLed (AudioApplicationEditor& panel, Parts& parts)
{
    // The lamp only mirrors the status: never bound, never clickable, no learn menu.
    parts.led.setVisible (true);
    // Its state comes from refresh, which sets it together with the footswitch from the one status
    // parameter.
    panel.addChildComponent (parts.led, -1);
    parts.led.setEnabled (false);
}

void bindFootswitch (AudioApplicationEditor& panel, Parts& parts)
{
    panel.addMakeVisibleAndBind (parts.footswitch, parts.table.statusIndex, -1);
}

void bindKnobs (AudioApplicationEditor& panel, Parts& parts)
{
    // Knobs are added in binding order, which also sets their order among the panel's children;
    // the index -1 appends each one in front of those already there.
    for (const int k : parts.table.binding())
        panel.addMakeVisibleAndBind (*parts.knobs[(size_t) k], parts.table.knobs[(size_t) k].parameter, -1);
    // A second pass in member order, after all binding. A step count of zero leaves the knob
    // continuous.
    for (size_t k = 0; k < parts.knobs.size(); ++k)
        if (parts.table.knobs[k].steps > 0)
            parts.knobs[k]->setNumberOfSteps (parts.table.knobs[k].steps);
}

void bindSwitches (AudioApplicationEditor& panel, Parts& parts)
{
    for (size_t s = 0; s < parts.switches.size(); ++s)
        panel.addMakeVisibleAndBind (*parts.switches[s], parts.table.switches[s].parameter, -1);
}

void addChoiceKnobs (AudioApplicationEditor& panel, Parts& parts)
{
    for (size_t i = 0; i < parts.choiceKnobs.size(); ++i)
    {
        // Choice knobs have no host parameter, so they are listened to instead of bound: a turn
        // reaches the panel's sliderValueChanged, which hands it to storeChoice.
        panel.addAndMakeVisibleAndListen (*parts.choiceKnobs[i], -1);
        if (parts.table.choiceKnobs[i].dragPixels > 0)
            parts.choiceKnobs[i]->setMouseDragSensitivity (parts.table.choiceKnobs[i].dragPixels);
    }
}

void attachValueLabels (Parts& parts)
{
    for (const int k : parts.table.labelling())
    {
        const auto& row = parts.table.knobs[(size_t) k];
        auto* label = parts.labels[(size_t) k].get();
        // A row marked panelText gets no text source here, though addValueLabels still adds its
        // label to the panel.
        if (label == nullptr || row.panelText)
            continue;
        // A text function wins over the numeric mapper, so a row with both never uses its mapper.
        if (row.valueText != nullptr)
        {
            parts.knobs[(size_t) k]->setValueLabel (label, row.valueText);
            continue;
        }
        parts.knobs[(size_t) k]->setValueLabel (label, numericMapper (row.mapper));
    }
}

void addValueLabels (AudioApplicationEditor& panel, Parts& parts)
{
    // Hidden until a drag of their knob shows them.
    for (const int k : parts.table.labelling())
        if (auto* label = parts.labels[(size_t) k].get())
            panel.addChildComponent (*label, -1);
}

void setDragTravels (Parts& parts)
{
    // Zero keeps the knob's own drag sensitivity; a positive value is the travel in pixels for the
    // full range.
    for (size_t k = 0; k < parts.knobs.size(); ++k)
        if (parts.table.knobs[k].dragPixels > 0)
            parts.knobs[k]->setMouseDragSensitivity (parts.table.knobs[k].dragPixels);
}

MidiLearnTarget learnTargetFor (int index)
{
    // Covers the whole normalised range, as a control bound directly to a parameter needs.
    MidiLearnTarget target;
    target.target = index;
    target.min = 0.0f;
    target.max = 1.0f;
    target.tap = false;
    return target;
}

MidiLearnTarget tapTargetFor (int index, float min, float max)
{
    // Differs from learnTargetFor in its tap flag and in letting the caller choose the two values.
    MidiLearnTarget target;
    target.target = index;
    target.min = min;
    target.max = max;
    target.tap = true;
    return target;
}

void learnFootswitch (Parts& parts, MidiLearnListener& listener)
{
    parts.footswitch.setMidiLearnListener (&listener, learnTargetFor (parts.table.statusIndex));
}

void learnKnobs (Parts& parts, MidiLearnListener& listener)
{
    // The parameter index comes from the same row as the knob's binding, so a learned controller
    // and the knob address the same parameter.
    for (const int k : parts.table.learning())
        parts.knobs[(size_t) k]->setMidiLearnListener (&listener,
                                                       learnTargetFor (parts.table.knobs[(size_t) k].parameter));
}

void learnSwitches (Parts& parts, MidiLearnListener& listener)
{
    for (size_t s = 0; s < parts.switches.size(); ++s)
        parts.switches[s]->setMidiLearnListener (&listener, learnTargetFor (parts.table.switches[s].parameter));
}

void enableResizing (AudioApplicationEditor& panel, const Parts& parts)
{
    // Single precision, truncated: 860 pixels give 301, 800 give 280 (at 0.35).
    const float scale = parts.table.designScale;
    const auto width = static_cast<int> (scale * static_cast<float> (parts.background.getWidth()));
    const auto height = static_cast<int> (scale * static_cast<float> (parts.background.getHeight()));
    // Without a valid background the design size is 0 by 0, and layout and the placing helpers
    // return early on a zero design width.
    panel.enableResizing (parts.background.isValid() ? width : 0, parts.background.isValid() ? height : 0);
}

void construct (AudioApplicationEditor& panel, Parts& parts, EditorHost& processor)
{
    // The processor is needed only for its learn listener; parameters are reached through the
    // panel.
    MidiLearnListener& listener = processor.getLearnListener();
    const bool switchesFirst = parts.table.switchesFirst;
    // The calling order decides what lies in front, because each control is appended last:
    // captions and lamp at the back, readouts in front of the knobs they belong to.
    buildCaptions (panel, parts);
    addLed (panel, parts);
    bindFootswitch (panel, parts);
    if (! switchesFirst)
        bindKnobs (panel, parts);
    bindSwitches (panel, parts);
    addChoiceKnobs (panel, parts);
    // The flag moves the knobs behind both the switches and the choice knobs, and the learn calls
    // below swap to match.
    if (switchesFirst)
        bindKnobs (panel, parts);
    attachValueLabels (parts);
    addValueLabels (panel, parts);
    setDragTravels (parts);
    learnFootswitch (parts, listener);
    if (switchesFirst)
        learnSwitches (parts, listener);
    learnKnobs (parts, listener);
    if (! switchesFirst)
        learnSwitches (parts, listener);
    // Runs last, once every child exists and is connected, so that any layout it leads to finds
    // the controls in place.
    enableResizing (panel, parts);
}

void paint (juce::Graphics& g, const juce::Component& panel, Parts& parts)
{
    if (! parts.background.isValid() || panel.getWidth() <= 0 || panel.getHeight() <= 0)
        return;
    // Sizes are taken in physical pixels: a panel 301 wide on a display scale of 2 needs a picture
    // 602 wide to stay sharp.
    const float deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt (static_cast<float> (panel.getWidth()) * deviceScale);
    const int height = juce::roundToInt (static_cast<float> (panel.getHeight()) * deviceScale);
    // The high-quality rescale is costly, so its result is kept in Parts and made again only when
    // the physical size changes.
    if (parts.scaledBackground.getWidth() != width || parts.scaledBackground.getHeight() != height)
        parts.scaledBackground = parts.background.rescaled (width, height, juce::Graphics::highResamplingQuality);
    g.drawImage (parts.scaledBackground, panel.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    // Captions are drawn after the picture and laid out against the unscaled picture's height, not
    // that of the cached copy.
    PanelCaptions::draw (g, PanelCaptions::layout (parts.table.background, panel.getLocalBounds().toFloat(), 0.0f,
                                                   static_cast<float> (parts.background.getHeight()), deviceScale));
}

void refresh (const AudioApplicationEditor& panel, Parts& parts)
{
    const bool on = isOn (valueOf (panel, parts.table.statusIndex));
    // No setter in this function sends a notification, so showing a host value cannot come back as
    // a user's edit.
    parts.footswitch.setToggleState (on, juce::dontSendNotification);
    parts.led.setToggleState (on, juce::dontSendNotification);
    for (size_t k = 0; k < parts.knobs.size(); ++k)
        parts.knobs[k]->setValue (valueOf (panel, parts.table.knobs[k].parameter), juce::dontSendNotification);
    for (size_t s = 0; s < parts.switches.size(); ++s)
        parts.switches[s]->setToggleState (isOn (valueOf (panel, parts.table.switches[s].parameter)),
                                           juce::dontSendNotification);
    for (size_t k = 0; k < parts.knobs.size(); ++k)
    {
        const auto& row = parts.table.knobs[k];
        // A negative shownBy leaves visibility alone. Two knobs in one place with the same shownBy
        // and opposite shownWhenOn replace each other as that parameter crosses 0.5.
        if (row.shownBy >= 0)
            parts.knobs[k]->setVisible (isOn (valueOf (panel, row.shownBy)) == row.shownWhenOn);
        // A readout whose text is not the knob's plain value keeps up with host changes too.
        auto* label = parts.labels[k].get();
        // The text is left alone while the user is typing in it, and a label not yet attached to a
        // knob has no value to show.
        if (row.readoutFollowsValue && label != nullptr && label->getKnob() != nullptr && ! label->isBeingEdited())
            label->refreshText();
    }
    for (size_t i = 0; i < parts.choiceKnobs.size(); ++i)
    {
        const auto& row = parts.table.choiceKnobs[i];
        const int index = choiceIndexOf (row, panel.getApplication().getProgramMetadata (row.key).getString());
        // A stored text the knob does not offer leaves it where it is.
        if (index < 0)
            continue;
        // Choices spread evenly over 0 to 1: with four of them, index 2 stands at 2/3. The divisor
        // is at least 1, so a single choice gives 0 instead of dividing by zero.
        const auto last = static_cast<double> (row.choices.size() > 1 ? row.choices.size() - 1 : 1);
        parts.choiceKnobs[i]->setValue (static_cast<double> (index) / last, juce::dontSendNotification);
    }
}

bool storeChoice (AudioApplicationEditor& panel, Parts& parts, const juce::Slider& slider)
{
    for (size_t i = 0; i < parts.choiceKnobs.size(); ++i)
    {
        // Identity decides, not value. False at the end tells the caller that the slider is no
        // choice knob; true means it was recognised, even if nothing had to be written.
        if (parts.choiceKnobs[i].get() != &slider)
            continue;
        const auto& row = parts.table.choiceKnobs[i];
        if (row.choices.empty())
            return true;
        const int count = static_cast<int> (row.choices.size());
        // The range is cut into equal bands: with four choices, 0.6 gives 2.4 and so index 2. The
        // full value 1.0 gives 4 and is limited to 3. Positions set by refresh map back to their
        // own index, as 2/3 gives 2.67 and again 2.
        const int index = juce::jlimit (0, count - 1, static_cast<int> (slider.getValue() * count));
        const Norvex::String text (row.choices[(size_t) index]);
        auto& application = panel.getApplication();
        // A drag calls this many times within one band; comparing first means the program is
        // written only when the choice really changes.
        if (application.getProgramMetadata (row.key).getString() != text)
            application.setProgramMetadata (row.key, Norvex::Variant (text));
        return true;
    }
    return false;
}

bool hasDesign (const AudioApplicationEditor& panel)
{
    const auto* helper = panel.getResizeHelper();
    // The same test guards the placing functions below, since their ratios divide by the original
    // width.
    return helper != nullptr && helper->getOriginalWidth() > 0;
}

void scaleControls (Parts& parts)
{
    // A scaling transform acts about the parent's origin, so it moves a control as well as
    // resizing it. Layout therefore sets the transforms before it places any centre.
    parts.footswitch.setTransform (juce::AffineTransform::scale (parts.table.footswitchScale));
    parts.led.setTransform (juce::AffineTransform::scale (parts.table.ledScale));
    for (size_t k = 0; k < parts.knobs.size(); ++k)
        parts.knobs[k]->setTransform (juce::AffineTransform::scale (parts.table.knobs[k].scale));
    for (size_t s = 0; s < parts.switches.size(); ++s)
        parts.switches[s]->setTransform (juce::AffineTransform::scale (parts.table.switches[s].scale));
    for (size_t i = 0; i < parts.choiceKnobs.size(); ++i)
        parts.choiceKnobs[i]->setTransform (juce::AffineTransform::scale (parts.table.choiceKnobs[i].scale));
}

void placeAt (AudioApplicationEditor& panel, juce::Component& child, DesignX x, int y)
{
    auto* helper = panel.getResizeHelper();
    // Without a design the child stays where it is, and the caller is not told.
    if (helper != nullptr && helper->getOriginalWidth() > 0)
        helper->setScaledCentre (&child, x.resolve (designCentre (panel)), y);
}

void placeBeside (const AudioApplicationEditor& panel, juce::Label& before, juce::Label& after,
                  const juce::Component& control, int gap)
{
    const auto* helper = panel.getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    // The gap is in design units: on a panel drawn at twice its design width, a gap of 5 becomes
    // 10 pixels.
    const float ratio = static_cast<float> (panel.getWidth()) / static_cast<float> (helper->getOriginalWidth());
    // These bounds include the control's transform, so the labels stand beside what is seen and
    // not beside the untransformed box.
    const auto drawn = control.getBoundsInParent();
    const int space = juce::roundToInt (static_cast<float> (gap) * ratio);
    const auto widthOf = [] (juce::Label& label)
    {
        // Rounded up, plus the label's own margins and one spare pixel, so that the text is not
        // cut off.
        return static_cast<int> (std::ceil (label.getFont().getStringWidthFloat (label.getText())))
               + label.getBorderSize().getLeftAndRight() + 1;
    };
    const int height = before.getHeight();
    // Both labels take their top from the height of the first, so they line up when their heights
    // are equal.
    const int top = drawn.getCentreY() - height / 2;
    // Each text is pushed toward the control, which keeps the visible gap the same whatever the
    // word length.
    before.setJustificationType (juce::Justification::centredRight);
    after.setJustificationType (juce::Justification::centredLeft);
    before.setBounds (drawn.getX() - space - widthOf (before), top, widthOf (before), height);
    after.setBounds (drawn.getRight() + space, top, widthOf (after), after.getHeight());
}

void narrowCaptionsToText (Parts& parts)
{
    for (auto& caption : parts.captions)
    {
        // No side margins: the box is the word.
        const auto border = caption->getBorderSize();
        caption->setBorderSize ({ border.getTop(), 0, border.getBottom(), 0 });
        const int width =
            static_cast<int> (std::ceil (caption->getFont().getStringWidthFloat (caption->getText()))) + 1;
        // Boxes only ever shrink here; a caption whose text needs the full width or more keeps its
        // bounds.
        if (width >= caption->getWidth())
            continue;
        const auto bounds = caption->getBounds();
        const auto justification = caption->getJustificationType();
        // The text keeps its place: a right-aligned caption keeps its right edge, a left-aligned its left.
        const int x = justification.testFlags (juce::Justification::right)  ? bounds.getRight() - width
                      : justification.testFlags (juce::Justification::left) ? bounds.getX()
                                                                            : bounds.getCentreX() - width / 2;
        // For a box at x 100, 60 wide, with a word of 40, the new left edge is 120 if
        // right-aligned, 100 if left-aligned and 110 if centred.
        caption->setBounds (x, bounds.getY(), width, bounds.getHeight());
    }
}

void keepReadable (juce::Component& panel, AutoResizableLabel& label)
{
    const float proportion = label.getFontHeightProportion();
    const float scale = juce::Component::getApproximateScaleFactorForComponent (&panel);
    // Written as negated comparisons so that a NaN is turned away too; the proportion is a divisor
    // below.
    if (! (proportion > 0.0f) || ! (scale > 0.0f))
        return;
    // As the pictures' captions reach it (the box's whole pixels then give a little more).
    const float fontHeight = PanelCaptions::smallestFontHeight (scale);
    // Text that is already large enough keeps its box and margins untouched.
    if (label.getFont().getHeight() >= fontHeight)
        return;
    // The box no taller than the text needs: no margins above or below.
    auto border = label.getBorderSize();
    border.setTop (0);
    border.setBottom (0);
    label.setBorderSize (border);
    // The font is a share of the box height, so the box is sized backwards from it. For a least
    // height of 9 and a proportion of 0.8, 11.25 rounds up to 12, which gives a font of 9.6.
    const int height = static_cast<int> (std::ceil (fontHeight / proportion));
    // Measured at the font the new height gives (AutoResizableLabel::resized), a little larger than
    // the least readable one: a box measured at that one cuts the word with an ellipsis.
    const int textWidth = static_cast<int> (std::ceil (label.getFont()
                                                           .withHeight (static_cast<float> (height) * proportion)
                                                           .getStringWidthFloat (label.getText())))
                          + border.getLeftAndRight() + 1;
    const auto bounds = label.getBounds();
    // The box may grow but never narrows, and below it grows away from the edge its text is
    // aligned to.
    const int width = std::max (bounds.getWidth(), textWidth);
    const auto justification = label.getJustificationType();
    const int x = justification.testFlags (juce::Justification::right)  ? bounds.getRight() - width
                  : justification.testFlags (juce::Justification::left) ? bounds.getX()
                                                                        : bounds.getCentreX() - width / 2;
    // Vertically the box grows or shrinks around its old middle, so the caption stays on its row.
    label.setBounds (x, bounds.getCentreY() - height / 2, width, height);
}

void keepCaptionsReadable (juce::Component& panel, Parts& parts)
{
    // Bounds from before the enlargement, by caption index; the second pass touches only captions
    // whose bounds differ from these.
    std::vector<juce::Rectangle<int>> before;
    for (auto& caption : parts.captions)
    {
        // Captions are drawn at their full width unless narrowed below.
        caption->setMinimumHorizontalScale (1.0f);
        before.push_back (caption->getBounds());
        keepReadable (panel, *caption);
    }
    // A caption grown into a neighbour on its row narrows back (its letters down to 0.6 of their
    // width): to the neighbour's edge, or half-way to a neighbouring caption's centre.
    for (size_t i = 0; i < parts.captions.size(); ++i)
    {
        auto& caption = *parts.captions[i];
        if (caption.getBounds() == before[i] || ! caption.isVisible())
            continue;
        auto box = caption.getBounds();
        // Centre and width are taken before any narrowing, so every neighbour is judged against
        // the caption's enlarged box and not against a half-trimmed one.
        const int centre = box.getCentreX();
        const int textWidth = box.getWidth();
        // All visible children count as neighbours: knobs, switches and lamp as well as other
        // captions.
        for (auto* other : panel.getChildren())
        {
            if (other == &caption || ! other->isVisible())
                continue;
            const auto theirs = other->getBoundsInParent();
            // Tested against the box as trimmed so far, so a neighbour already cleared by an
            // earlier cut causes no further one.
            if (! theirs.intersects (box))
                continue;
            const bool isCaption = std::any_of (parts.captions.begin(), parts.captions.end(),
                                                [other] (const auto& c) { return c.get() == other; });
            // Two captions meet around the midpoint of their centres. With centres at 100 and 160,
            // the left one ends at 127 and the right one starts at 133. Any other control keeps
            // its full bounds, and the caption stops one pixel short of them.
            if (theirs.getCentreX() < centre)
                box.setLeft (isCaption ? (theirs.getCentreX() + centre) / 2 + 3 : theirs.getRight() + 1);
            else
                box.setRight (isCaption ? (theirs.getCentreX() + centre) / 2 - 3 : theirs.getX() - 1);
        }
        // The floor takes precedence over clearing the neighbour: a caption 50 wide is never left
        // under 30, and is widened again about the centre of its trimmed box.
        const int least = static_cast<int> (std::ceil (0.6f * static_cast<float> (textWidth)));
        if (box.getWidth() < least)
            box = box.withSizeKeepingCentre (least, box.getHeight());
        caption.setBounds (box);
        // Lets the label squeeze its letters to fit. The limit lies a little under the 0.6 floor
        // of the box because side margins do not shrink with it.
        if (box.getWidth() < textWidth)
            caption.setMinimumHorizontalScale (0.55f);
    }
}

void centreReadout (const AudioApplicationEditor& panel, juce::Component& readout, int x, int y)
{
    const auto* helper = panel.getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    // Readouts keep their own size; only their centres scale.
    const double r = static_cast<double> (panel.getWidth()) / static_cast<double> (helper->getOriginalWidth());
    // On a panel twice its design width, the design point (112, 95) lands at (224, 190).
    readout.setCentrePosition (roundScaled (x * r), roundScaled (y * r));
}

void placeCaptionedKnob (AudioApplicationEditor& panel, Parts& parts, size_t k, juce::Component* caption, DesignX x,
                         int y)
{
    auto* helper = panel.getResizeHelper();
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    const int designX = x.resolve (designCentre (panel));
    // A knob the model does not offer stands at the origin: it is not shown there.
    if (designX == 0 && y == 0)
    {
        // This function only hides and never shows again, so a caller that later gives the knob a
        // real place must make it visible itself.
        parts.knobs[k]->setVisible (false);
        if (caption != nullptr)
            caption->setVisible (false);
    }
    helper->setScaledCentre (parts.knobs[k].get(), designX, y);
    // From a knob at y 135 the caption centre lies at 170 and the readout centre at 95, all on one
    // vertical line.
    if (caption != nullptr)
        helper->setScaledCentre (caption, designX, y + 35);
    if (auto* label = parts.labels[k].get())
        centreReadout (panel, *label, designX, y - 40);
}

void remapReadout (Parts& parts, size_t k, const Norvex::GenericParameter<float>& mapper)
{
    if (auto* label = parts.labels[k].get())
    {
        // The new mapper is set first, since the refresh then rewrites the text from it while the
        // knob's value stays the same.
        label->setParameter (mapper);
        label->refreshText();
    }
}

float designCentre (const AudioApplicationEditor& panel)
{
    const auto* helper = panel.getResizeHelper();
    // Kept as a fraction, so a design 301 wide has its centre at 150.5; DesignX::resolve cuts to
    // whole units only after adding the offset.
    return helper != nullptr ? static_cast<float> (helper->getOriginalWidth()) * 0.5f : 0.0f;
}

void layout (AudioApplicationEditor& panel, Parts& parts)
{
    auto* helper = panel.getResizeHelper();
    // Nothing can be placed before enableResizing has supplied a design size.
    if (helper == nullptr || helper->getOriginalWidth() <= 0)
        return;
    const auto& table = parts.table;
    const float c = designCentre (panel);

    scaleControls (parts);

    helper->setScaledCentre (&parts.footswitch, table.footswitchX.resolve (c), table.switchY);
    // A negative ledY means the lamp shares the footswitch's height.
    helper->setScaledCentre (&parts.led, table.ledX.resolve (c), table.ledY >= 0 ? table.ledY : table.switchY);
    // The vertical middle in whole units, as the tall pedals measure from it.
    const int middle = helper->getOriginalHeight() / 2;
    for (const int k : table.placing())
    {
        const auto& row = table.knobs[(size_t) k];
        // With yFromMiddle set, y is an offset: in a design 481 high, -20 lands at 220.
        helper->setScaledCentre (parts.knobs[(size_t) k].get(), row.x.resolve (c),
                                 row.y + (row.yFromMiddle ? middle : 0));
    }
    for (size_t s = 0; s < parts.switches.size(); ++s)
        helper->setScaledCentre (parts.switches[s].get(), table.switches[s].x.resolve (c), table.switches[s].y);
    for (size_t i = 0; i < parts.choiceKnobs.size(); ++i)
        helper->setScaledCentre (parts.choiceKnobs[i].get(), table.choiceKnobs[i].x.resolve (c),
                                 table.choiceKnobs[i].y);
    for (size_t i = 0; i < parts.captions.size(); ++i)
        helper->setScaledCentre (parts.captions[i].get(), table.captions[i].x.resolve (c), table.captions[i].y);

    for (const int k : table.labelPlacing())
    {
        const auto& row = table.knobs[(size_t) k];
        // Label positions are used as they stand: the yFromMiddle offset applies to the knob
        // alone, so labelY must already be measured from the top.
        if (auto* label = parts.labels[(size_t) k].get())
            centreReadout (panel, *label, row.labelX.resolve (c), row.labelY);
    }
    // Must come last, because it looks for overlaps with every other child and needs them all in
    // their final places.
    keepCaptionsReadable (panel, parts);
}

} // namespace PedalPanelFrame
