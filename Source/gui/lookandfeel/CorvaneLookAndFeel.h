#pragma once

#include "framework/core/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The plug-in's main look-and-feel: one shared instance, installed as JUCE's default, that draws
// every component without a style of its own in the dark (0) or light (any other value) colour
// scheme. A scheme change rewrites the colour table and tells the change listeners (the button
// styles and the editor) asynchronously. Message thread only.
class CorvaneLookAndFeel : public juce::LookAndFeel_V4,
                           public juce::ChangeBroadcaster,
                           public Norvex::Singleton<CorvaneLookAndFeel>
{
public:
    // Public so that the alert styles of other views can derive from it; each such object keeps its
    // own scheme and broadcaster. Starts in the dark scheme.
    CorvaneLookAndFeel();
    ~CorvaneLookAndFeel() override;

    // The one shared instance, made on first use and destroyed at exit.
    static CorvaneLookAndFeel& getInstance();
    // The shared instance's scheme, without making it: dark (0) while it does not exist.
    static int getSharedColourScheme();

    int getColourScheme() const noexcept { return colourScheme; }
    bool isLightScheme() const noexcept { return colourScheme != 0; }
    // Stores the scheme, rewrites the 38 colours of the scheme and posts one change message (several
    // calls before delivery give one callback). Message thread only: callers on other threads post
    // the call there.
    void setColourScheme (int scheme);

    int getDefaultScrollbarWidth() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // A caret that blinks only while its field has the keyboard focus.
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox&) override;

private:
    int colourScheme = 0;
    static std::atomic<CorvaneLookAndFeel*> sharedInstance;
};

// Places a combo box's text label over the whole box less a 1-pixel border, centred, never
// squeezed, in the given font; each property changes (and repaints) only when it differs.
void placeComboBoxText (juce::ComboBox& box, juce::Label& label, const juce::Font& font);

// The title-bar button that the main look-and-feel makes for windows: a white glyph on the
// window's widget background, cut out of a filled square under the mouse.
class CorvaneLookAndFeelDocumentWindowButton : public juce::Button
{
public:
    CorvaneLookAndFeelDocumentWindowButton (const juce::String& name, juce::Colour colour, const juce::Path& normal,
                                            const juce::Path& toggled);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour shapeColour;
    juce::Path normalShape;
    juce::Path toggledShape;
};
