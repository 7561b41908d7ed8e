#pragma once

#include "framework/core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The fixed dark style of dialogs, alert popups and the online views: dark grey surfaces, white
// text, grey outlines, the embedded Inter faces, pill-shaped text buttons and a centred alert layout.
// It keeps the dark palette whatever colour scheme the main look-and-feel shows. Message thread only.
class DialogLookAndFeelImpl : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeelImpl();

    // Inverts the text buttons: dark with white text, white under the mouse.
    bool darkTextButtons = false;

    // Fonts of the default sans-serif name go to the Inter faces by the whole words of their style:
    // "Bold" gives Inter Bold, "Italic" or "Oblique" Inter Italic, anything else Inter Regular.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // A caret that blinks only while its field has the keyboard focus.
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Minimise (1), maximise (2) and close (4) buttons; null for any other type.
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
};

// The title-bar button of windows in the dialog style: a white glyph on the window's widget
// background, filled white under the mouse (dimmed while pressed or disabled).
class DialogLookAndFeelImplDocumentWindowButton : public juce::Button
{
public:
    DialogLookAndFeelImplDocumentWindowButton (const juce::String& name, const juce::Path& normal,
                                               const juce::Path& toggled);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour shapeColour { 0xffffffff };
    juce::Colour highlightColour { 0xffffffff };

private:
    juce::Path normalShape;
    juce::Path toggledShape;
};

// The shared dialog style of the software update view and the creator-programme popups.
class DialogLookAndFeel : public DialogLookAndFeelImpl, public Norvex::Singleton<DialogLookAndFeel>
{
};
