/*
 * Extends a text editor with an icon on the left, a clear button on the right and a placeholder,
 * all laid out from the component's size. Each layout turns the space taken by icon and button
 * into indents, which become the editor's border and keep the text clear of both. Text and focus
 * changes lead to one method that decides whether the clear button shows. Colours are applied
 * while painting, by replacing the colour that the drawing currently has.
 */
#include "gui/controls/IconTextEditor.h"

namespace
{
// Full transparency stands for a colour nobody has chosen. The constructor gives it to the icon
// and button colours, so painting keeps the drawings' own colours until a visible one is set.
bool isSet (juce::Colour colour)
{
    return colour.getAlpha() != 0;
}
} // namespace

IconTextEditor::IconTextEditor() : juce::TextEditor (juce::String())
{
    const juce::Colour none (0x00000000);
    for (const int id : { static_cast<int> (iconFocusedColourId), static_cast<int> (iconColourId),
                          static_cast<int> (clearButtonColourId), static_cast<int> (backgroundColourId),
                          static_cast<int> (outlineColourId), static_cast<int> (focusedOutlineColourId) })
        setColour (id, none);
    setJustification (juce::Justification::centredLeft);
    setMultiLine (false, true);
    setIndents (0, 0);
    // The editor listens to itself to learn of text changes, which can show or hide the clear
    // button.
    addListener (this);
}

IconTextEditor::~IconTextEditor()
{
    removeListener (this);
}

void IconTextEditor::setIcon (const juce::Drawable* drawable, juce::Colour colour)
{
    if (drawable == nullptr)
    {
        icon.reset();
        return;
    }
    // The icon is a copy, so the caller keeps its drawable. The colour must be the one the drawing
    // uses, since recolouring looks for it to replace it.
    icon = drawable->createCopy();
    iconColour = colour;
    iconCurrentColour = colour;
}

void IconTextEditor::setIconHeightProportion (float proportion)
{
    iconHeightProportion = proportion;
    resized();
}

void IconTextEditor::setFontHeightProportion (float proportion)
{
    fontHeightProportion = proportion;
    resized();
}

void IconTextEditor::setClearButtonHeightProportion (float proportion)
{
    clearButtonHeightProportion = proportion;
    resized();
}

void IconTextEditor::setExtraTextIndents (int left, int right)
{
    extraLeftIndent = left;
    extraRightIndent = right;
    applyBorder();
    resized();
}

void IconTextEditor::setClearButton (const juce::Drawable* drawable, juce::Colour colour)
{
    if (drawable == nullptr)
    {
        clearButton.reset();
        return;
    }
    // The button is created once and later calls only change its picture. It is added hidden; the
    // visibility update below decides whether it shows.
    if (clearButton == nullptr)
    {
        clearButton = std::make_unique<juce::DrawableButton> ("buttonClear", juce::DrawableButton::ImageFitted);
        addChildComponent (*clearButton);
        clearButton->setEdgeIndent (0);
        clearButton->onClick = [this] { clear(); };
    }
    const auto image = drawable->createCopy();
    // The button makes its own copy of the drawable, so the local one can go at the end of this
    // method.
    clearButton->setImages (image.get());
    updateClearButtonVisibility();
    clearButtonCurrentColour = colour;
    resized();
}

void IconTextEditor::clear()
{
    // The callback runs before the text is emptied and can still read it.
    if (onClearButtonClicked)
        onClearButtonClicked();
    setText ({}, true);
    updateClearButtonVisibility();
    grabKeyboardFocus();
}

void IconTextEditor::updateClearButtonVisibility()
{
    if (clearButton == nullptr)
        return;
    // Focus on a child counts, so the button does not vanish if it takes the focus itself when
    // clicked.
    clearButton->setVisible (getTotalNumChars() != 0 && ! isReadOnly() && isEnabled()
                             && (showClearButtonWithoutFocus || hasKeyboardFocus (true)));
}

void IconTextEditor::applyBorder()
{
    setBorder ({ 0, leftIndent + extraLeftIndent, 0, rightIndent + extraRightIndent });
}

// For 200 x 40 with a margin proportion of 0.05 and both height proportions 0.5, the margin is 10
// and each side 20. The icon lies at (10, 10), the button at (170, 10), and each indent is 2 * 10
// + 20 = 40.
void IconTextEditor::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float margin = w * marginProportion;
    if (icon != nullptr)
    {
        const float side = iconHeightProportion * h;
        iconBounds = { margin, (1.0f - iconHeightProportion) * 0.5f * h, side, side };
        leftIndent = static_cast<int> (2.0f * margin + side);
    }
    else
        leftIndent = 0;

    if (clearButton != nullptr)
    {
        const float side = clearButtonHeightProportion * h;
        clearButton->setBounds (static_cast<int> (w - (margin + side)),
                                static_cast<int> ((1.0f - clearButtonHeightProportion) * 0.5f * h),
                                static_cast<int> (side), static_cast<int> (side));
        rightIndent = static_cast<int> (2.0f * margin + side);
    }
    else
        rightIndent = 0;

    applyFontToAllText (getFont().withHeight (h * fontHeightProportion));

    // Setting the border makes juce::TextEditor call resized again. The flag lets that inner call
    // do the layout without setting the border once more, which would recurse without end.
    if (! inResize)
    {
        inResize = true;
        applyBorder();
        inResize = false;
    }
    juce::TextEditor::resized();
}

void IconTextEditor::paint (juce::Graphics& g)
{
    if (clearButton != nullptr)
    {
        const auto wanted = findColour (clearButtonColourId);
        // The current colour is updated only if something was really replaced; otherwise the next
        // search would look for a colour that the picture does not contain.
        if (isSet (wanted) && wanted != clearButtonCurrentColour)
            if (auto* image = clearButton->getCurrentImage();
                image != nullptr && image->replaceColour (clearButtonCurrentColour, wanted))
                clearButtonCurrentColour = wanted;
    }
    juce::TextEditor::paint (g);
}

void IconTextEditor::paintOverChildren (juce::Graphics& g)
{
    if (icon != nullptr)
    {
        // The focused colour wins while the editor has the focus, then the normal one; if neither
        // is set, the colour given with the icon returns.
        auto wanted = iconColour;
        const auto focused = findColour (iconFocusedColourId);
        const auto normal = findColour (iconColourId);
        if (hasKeyboardFocus (true) && isSet (focused))
            wanted = focused;
        else if (isSet (normal))
            wanted = normal;
        if (wanted != iconCurrentColour && icon->replaceColour (iconCurrentColour, wanted))
            iconCurrentColour = wanted;
        icon->drawWithin (g, iconBounds, juce::RectanglePlacement::fillDestination, 1.0f);
    }

    if (placeholderText.isNotEmpty() && ! hasKeyboardFocus (false) && isEmpty() && getWidth() >= 1 && getHeight() >= 1)
    {
        // The placeholder starts after the icon and ends where the clear button starts.
        const int x = icon != nullptr ? leftIndent : 0;
        const int right = clearButton != nullptr ? clearButton->getX() : getWidth();
        g.setFont (getFont());
        g.setColour (placeholderColour);
        g.drawText (placeholderText, x, 0, juce::jmax (0, right - x), getHeight(), juce::Justification::centredLeft,
                    false);
    }
    juce::TextEditor::paintOverChildren (g);
}

void IconTextEditor::focusGained (juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    if (onFocusGained)
        onFocusGained (cause);
    updateClearButtonVisibility();
}

void IconTextEditor::focusLost (juce::Component::FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    // Losing the focus can hide the button, so its visibility is worked out again after the base
    // class has handled the change.
    updateClearButtonVisibility();
}

void IconTextEditor::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == this)
        updateClearButtonVisibility();
}
