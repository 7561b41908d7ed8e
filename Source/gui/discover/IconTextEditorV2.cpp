/*
 * Lays out a text field again on every resize and shows its clear button according to text, focus
 * and state. resized() derives the button bounds, the font and the borders from the field's size,
 * and stores iconArea, which paintOverChildren and the busy indicator of DiscoverSearchBar use
 * later. The button here only takes clicks: the icon itself is painted over the children. Text and
 * focus events lead to updateClearButtonVisibility, while the search field passes text changes and
 * Return on to onSearch.
 */
#include "gui/discover/IconTextEditorV2.h"

IconTextEditorV2::IconTextEditorV2 (const juce::String& componentName) : juce::TextEditor (componentName)
{
    // The icon and placeholder colours are derived from the text colour once, so a later change of
    // the text colour does not reach them.
    const auto text = findColour (juce::TextEditor::textColourId);
    for (const int id : { static_cast<int> (iconColourId), static_cast<int> (iconFocusedColourId),
                          static_cast<int> (clearIconColourId) })
        setColour (id, text);
    placeholderColour = juce::Colour::fromFloatRGBA (text.getFloatRed() * 0.8f, text.getFloatGreen() * 0.8f,
                                                     text.getFloatBlue() * 0.8f, text.getFloatAlpha());
    // Copies the colour found now onto the field itself, so a later look-and-feel change no longer
    // alters it.
    setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::highlightColourId));
    setColour (juce::CaretComponent::caretColourId, text.withAlpha (static_cast<juce::uint8> (0x80)));
    setJustification (juce::Justification::centredLeft);
    setMultiLine (false, false);
    setIndents (0, 0);
    // The field listens to itself, which leaves the onTextChange callback free for
    // DiscoverSearchBar.
    addListener (this);
}

IconTextEditorV2::~IconTextEditorV2()
{
    removeListener (this);
}

void IconTextEditorV2::setClearIcon (const juce::Drawable* drawable)
{
    if (drawable == nullptr)
    {
        clearIcon.reset();
        clearButton.reset();
        // Laying out without a button sets rightIndent to 0 and gives its space back to the text.
        resized();
        return;
    }
    clearIcon = drawable->createCopy();
    if (clearButton == nullptr)
    {
        clearButton = std::make_unique<juce::DrawableButton> ("buttonClear", juce::DrawableButton::ImageFitted);
        clearButton->onClick = [this] { clearText(); };
        addChildComponent (*clearButton);
    }
    updateClearButtonVisibility();
    resized();
}

void IconTextEditorV2::clearText()
{
    // Runs while the old text is still in the field, so the callback can read it.
    if (onClear)
        onClear();
    setText ({}, true);
    // The change notification is posted and arrives later; this call updates the button at once.
    updateClearButtonVisibility();
    grabKeyboardFocus();
}

void IconTextEditorV2::updateClearButtonVisibility()
{
    if (clearButton == nullptr)
        return;
    clearButton->setVisible (! isEmpty() && ! isReadOnly() && isEnabled()
                             && (showClearWithoutFocus || hasKeyboardFocus (true)));
}

void IconTextEditorV2::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    if (clearButton != nullptr)
    {
        // With the default ratios, a field of 400 x 40 has a margin of 10 and a button side of 20:
        // the button sits at x = 370, y = 10, and rightIndent becomes 2 x 10 + 20 = 40, a margin
        // on both sides of the button.
        const juce::Rectangle<int> bounds (static_cast<int> (w - (rightMarginRatio * w + clearIconRatio * h)),
                                           static_cast<int> ((1.0f - clearIconRatio) * 0.5f * h),
                                           static_cast<int> (clearIconRatio * h),
                                           static_cast<int> (clearIconRatio * h));
        clearButton->setBounds (bounds);
        iconArea = bounds.toFloat();
        rightIndent = static_cast<int> (2.0f * rightMarginRatio * w + clearIconRatio * h);
    }
    else
        rightIndent = 0;

    // A height of 20 gives a font height of 12; from 30 upwards it stays at 18.
    applyFontToAllText (getFont().withHeight (juce::jmin (0.6f * h, 18.0f)));

    // setBorder lays the editor out again, which comes back here.
    if (! inLayout)
    {
        // The nested call does everything except this block, which ends the recursion. The border
        // needs the rightIndent computed above.
        const juce::ScopedValueSetter<bool> guard (inLayout, true);
        setBorder ({ 0, leftPadding + extraLeftPadding, 0, rightIndent + extraRightPadding });
    }
    // A new placeholder or colour is handed to the base editor only here, at the next layout.
    setTextToShowWhenEmpty (placeholder, placeholderColour);
    juce::TextEditor::resized();
}

void IconTextEditorV2::paintOverChildren (juce::Graphics& g)
{
    if (clearButton != nullptr && clearButton->isVisible() && clearIcon != nullptr)
    {
        auto outline = clearIcon->getOutlineAsPath();
        if (! outline.isEmpty())
        {
            // Scales the outline to fit the button area with its proportions kept; the fill uses
            // one colour, so the drawable's own colours do not show.
            outline.applyTransform (outline.getTransformToScaleToFit (iconArea, true, juce::Justification::centred));
            g.setColour (findColour (clearIconColourId));
            g.fillPath (outline);
        }
    }

    // The text starts at x = 10, so a width of 11 is the least that leaves it a pixel.
    if (placeholder.isNotEmpty() && ! hasKeyboardFocus (false) && isEmpty() && getWidth() >= 11 && getHeight() > 0)
    {
        g.setColour (findColour (juce::TextEditor::textColourId));
        g.setFont (getFont());
        g.drawText (placeholder, 10, 0, getWidth() - 10, getHeight(), juce::Justification::left, false);
    }
    // This override replaces the base version, which would have drawn the outline.
    getLookAndFeel().drawTextEditorOutline (g, getWidth(), getHeight(), *this);
}

void IconTextEditorV2::focusGained (juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (onFocusGained)
        onFocusGained (cause);
    // Comes after the callback, so a change it makes to the text or the read-only state counts.
    updateClearButtonVisibility();
}

void IconTextEditorV2::focusLost (juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    updateClearButtonVisibility();
}

void IconTextEditorV2::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == this)
        updateClearButtonVisibility();
}

SearchBarV2::SearchBarV2 (const juce::String& componentName) : IconTextEditorV2 (componentName)
{
    extraLeftPadding = 2;
    extraRightPadding = 0;
    setJustification (juce::Justification::centredLeft);
}

DiscoverSearchBar::DiscoverSearchBar (const juce::Drawable*, const juce::Drawable* clearIconToUse, const juce::String&)
{
    busyIndicator.setColour (juce::ProgressBar::backgroundColourId, findColour (juce::TextEditor::backgroundColourId));
    addChildComponent (busyIndicator);
    setClearIcon (clearIconToUse);
    onTextChange = [this]
    {
        if (onSearch)
            onSearch();
    };
    onReturnKey = [this]
    {
        // Goes through onTextChange rather than onSearch, so an owner that replaces onTextChange
        // changes Return as well.
        if (onTextChange)
            onTextChange();
    };
}

void DiscoverSearchBar::resized()
{
    // Must run first, since it computes the icon area used below.
    IconTextEditorV2::resized();
    busyIndicator.setBounds (getIconArea().toNearestInt());
}
