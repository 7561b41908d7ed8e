#pragma once

#include "gui/controls/ShownProgressBar.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The single-line fields of the online views: an optional clear icon at the right that empties the
// field, a placeholder while the field is empty and unfocused, and a layout that follows the
// field's size (font height 0.6 x the height, at most 18). Message thread only.
class IconTextEditorV2 : public juce::TextEditor, public juce::TextEditor::Listener
{
public:
    enum ColourIds
    {
        iconColourId = 1000,
        iconFocusedColourId = 1001,
        clearIconColourId = 1002, // fills the clear icon
    };

    explicit IconTextEditorV2 (const juce::String& componentName = {});
    ~IconTextEditorV2() override;

    // A copy of the drawable becomes the clear icon, with a button over it that runs onClear, empties
    // the field (with a change notification) and focuses it; null removes icon and button.
    void setClearIcon (const juce::Drawable* drawable);

    // Shows the clear button exactly when the field holds text, is editable and enabled (its parents
    // too), and shows it without focus or has the focus (itself or a child).
    void updateClearButtonVisibility();

    juce::DrawableButton* getClearButton() const noexcept { return clearButton.get(); }
    juce::Rectangle<float> getIconArea() const noexcept { return iconArea; }
    int getRightIndent() const noexcept { return rightIndent; }

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;
    void focusGained (juce::Component::FocusChangeType) override;
    void focusLost (juce::Component::FocusChangeType) override;
    void textEditorTextChanged (juce::TextEditor&) override;

    std::function<void (juce::Component::FocusChangeType)> onFocusGained;
    std::function<void()> onClear;

    int leftPadding = 10;
    int extraLeftPadding = 0;
    int extraRightPadding = 0;
    float clearIconRatio = 0.5f;     // clear button side over the field height
    float rightMarginRatio = 0.025f; // margin right of the clear button over the field width
    bool showClearWithoutFocus = true;
    juce::String placeholder;
    juce::Colour placeholderColour;

private:
    std::unique_ptr<juce::Drawable> clearIcon;
    juce::Rectangle<float> iconArea;
    std::unique_ptr<juce::DrawableButton> clearButton;
    int rightIndent = 0;
    bool inLayout = false;

    void clearText();
};

// The search variant: two pixels more on the left of the text.
class SearchBarV2 : public IconTextEditorV2
{
public:
    explicit SearchBarV2 (const juce::String& componentName = {});
};

// The Discover window's search field: every change of its text, and Return, runs onSearch; a busy
// indicator (hidden until its owner shows it) sits where the clear icon is.
class DiscoverSearchBar : public SearchBarV2
{
public:
    // The second drawable is the clear icon; the first and the text are not used by the field.
    DiscoverSearchBar (const juce::Drawable* searchIcon, const juce::Drawable* clearIconToUse,
                       const juce::String& text);

    void resized() override;

    std::function<void()> onSearch;

private:
    double busyProgress = -1.0; // below zero: the bar animates without a value

public:
    ShownProgressBar busyIndicator { busyProgress };
};
