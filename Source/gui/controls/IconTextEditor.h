#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The browsers' single-line search field: an optional leading icon, an optional clear button that
// empties the field, a placeholder while the field is empty and unfocused, and a layout that follows
// the field's height. Icon and clear button are recoloured in place through the colour ids, so one
// drawable serves both appearances; a colour with zero alpha counts as not set. The field draws no
// box of its own. Message thread only.
class IconTextEditor : public juce::TextEditor, public juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        iconFocusedColourId = 1000,
        iconColourId = 1001,
        clearButtonColourId = 1002,
    };

    IconTextEditor();
    ~IconTextEditor() override;

    // A copy of the drawable, drawn in the given colour; null removes the icon.
    void setIcon (const juce::Drawable* drawable, juce::Colour colour);
    void setIconHeightProportion (float proportion);
    void setFontHeightProportion (float proportion);
    void setClearButtonHeightProportion (float proportion);
    void setExtraTextIndents (int left, int right);
    // A copy of the drawable as the clear button's image, drawn in the given colour; null removes the
    // button. A second call replaces the image of the one button.
    void setClearButton (const juce::Drawable* drawable, juce::Colour colour);

    // Shows the clear button exactly when the field holds text, is editable and enabled, and either
    // shows it without focus or has the focus. Callers that change the text recompute it.
    void updateClearButtonVisibility();

    juce::DrawableButton* getClearButton() const noexcept { return clearButton.get(); }
    juce::Rectangle<float> getIconBounds() const noexcept { return iconBounds; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void focusGained (juce::Component::FocusChangeType) override;
    void focusLost (juce::Component::FocusChangeType) override;
    void resized() override;
    void textEditorTextChanged (juce::TextEditor&) override;

    std::function<void (juce::Component::FocusChangeType)> onFocusGained;
    // Called before the clear button empties the field.
    std::function<void()> onClearButtonClicked;
    juce::String placeholderText;
    juce::Colour placeholderColour { 0xffffffff };
    bool showClearButtonWithoutFocus = true;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    juce::Colour iconCurrentColour;
    juce::Rectangle<float> iconBounds;
    int leftIndent = 0;
    int extraLeftIndent = 0;
    int rightIndent = 0;
    int extraRightIndent = 0;
    float iconHeightProportion = 0.5f;
    float fontHeightProportion = 0.5f;
    float clearButtonHeightProportion = 0.5f;
    float marginProportion = 0.025f;
    std::unique_ptr<juce::DrawableButton> clearButton;
    juce::Colour clearButtonCurrentColour;
    bool inResize = false;

    void applyBorder();
    void clear();
};
