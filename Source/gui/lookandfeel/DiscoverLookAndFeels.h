#pragma once

#include "gui/lookandfeel/TavrelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The Discover browser's buttons ("Show all", "Open in browser", "Show all in browser"): dark grey
// pills with white text, slightly brighter under the mouse and darker while pressed, whatever the
// colour scheme.
class TavrelDiscoverBrowserButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavrelDiscoverBrowserButtonLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    // 0.6 x the button height x "TextButtonFontProportion" (when it holds a double, else 1).
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

// The shared instance while some holder keeps it; a new one after the last holder has gone.
std::shared_ptr<TavrelDiscoverBrowserButtonLookAndFeel> getTavrelDiscoverBrowserButtonLookAndFeel();

// The quick search's text field and suggestion tree: the field is a pill in its own background
// colour, squared at the bottom with a separator line while its "MenuIsOpen" property is the text
// "true"; the tree's open/close markers are filled triangles. The owner writes both colours for
// the current colour scheme.
class GlobalSearchComponentTextEditorLookAndFeel : public TavrelLookAndFeelImpl
{
public:
    juce::Colour arrowColour { 0x00000000 };
    juce::Colour separatorColour { 0x00000000 };

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
};

// The Discover window's sort and filter boxes: outlined pills with centred Inter text and, at the
// right end, up and down arrows ("DrawSortArrows") or two chevrons ("DrawChoiceArrows", which wins);
// a dark pop-up list without tick marks.
class TavrelSortLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavrelSortLookAndFeel();

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

std::shared_ptr<TavrelSortLookAndFeel> getTavrelSortLookAndFeel();

// The Discover window's search field: a dark pill with soft white text and no outline in any state.
class TavrelTextEditorLookAndFeel : public TavrelLookAndFeel
{
public:
    TavrelTextEditorLookAndFeel();

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
};

std::shared_ptr<TavrelTextEditorLookAndFeel> getTavrelTextEditorLookAndFeel();
