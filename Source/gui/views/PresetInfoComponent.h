#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/controls/ValueLabels.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string>
#include <utility>

class EditorHost;

// What the preset details panel shares with the browsers: the messages its "<" and ">" buttons
// broadcast (the pack browser steps on the first pair, the trace browser on the second; texts are
// compared whole and with case), and the placeholders of its detail labels.
extern const juce::String nextProfileMessage;
extern const juce::String previousProfileMessage;
extern const juce::String nextNeuralAmpTraceMessage;
extern const juce::String previousNeuralAmpTraceMessage;
// A detail that cannot be found; a value equal to it, whatever its case, counts as no value.
extern const juce::String notAvailableText;
// Shown for a detail without a value.
extern const juce::String noneText;

// The strip that tells what is loaded: for a pack preset its pack and preset names and its amplifier,
// cabinet, microphone, stomp and notes; for a trace loaded as the amplifier its author, its name and
// the same five details. "<" and ">" ask the browser of the loaded kind to step (by broadcast), and
// the name area opens or closes that browser. It rewrites its labels only when what is loaded changed
// (or after clearInfo). Message thread only.
class PresetInfoComponent : public Norvex::juce_ext::AudioApplicationEditor, public juce::ActionBroadcaster
{
public:
    static constexpr int designWidth = 865;
    static constexpr int designHeight = 62;
    static constexpr int numColumns = 6;

    PresetInfoComponent (EditorHost& processor, const std::string& name);
    ~PresetInfoComponent() override;

    // Rewrites the labels when the loaded pack preset or trace is not the one shown.
    void updateInfo();
    // Forgets what is shown, so the next updateInfo rewrites the labels.
    void clearInfo();
    // The buttons' colours for the main look-and-feel's scheme.
    void updateColourScheme();
    // A detail as shown: trimmed, and "None" for an empty one or one that reads "NA" in any case.
    static juce::String detailText (const juce::String& value);
    // The text and font a name is drawn with on one line `width` wide: as it is when it fits, else
    // in a smaller font (down to minimumNameScale of its height, never under minimumNameHeight nor
    // under `readableHeight`), else in that font with the middle of the name left out ("..."). A name
    // never wraps.
    static constexpr float minimumNameScale = 0.7f;
    static constexpr float minimumNameHeight = 7.0f;
    static std::pair<juce::String, juce::Font> fitOnOneLine (const juce::String& text, juce::Font font, float width,
                                                             float readableHeight = 0.0f);
    // The smallest font height at which a name drawn in this label keeps capitals as high as the
    // editor's captions, at the scale the label is drawn at.
    static float readableNameHeight (const juce::Component& label);

    void refresh() override;
    void layoutComponents() override;
    void paint (juce::Graphics& g) override;

    EditorHost& processor;
    // What is shown: "CorvaneAmp" (a pack preset) or "TracerAmp" (a trace), and its names: the
    // current program's pack preset, and the two names shown for it (a loaded user preset's folder
    // and name in its place; "*" after an edited preset's name).
    juce::String shownMarker;
    juce::String shownPack;
    juce::String shownPreset;
    juce::String shownNames;
    juce::String shownTrace;
    juce::TextButton nameAreaButton;
    // Column 0 the names, then amplifier, cabinet, microphone, stomp and notes.
    std::array<AutoResizableLabel, numColumns> titleLabels;
    std::array<AutoResizableLabel, numColumns> valueLabels;
    juce::TextButton previousButton { "<" };
    juce::TextButton nextButton { ">" };

private:
    // Draws the names of column 0 on one line (fitOnOneLine).
    struct NameLookAndFeel : juce::LookAndFeel_V4
    {
        void drawLabel (juce::Graphics& g, juce::Label& label) override;
    };
    NameLookAndFeel nameLookAndFeel;

    // The design width of the names' column: a column's, or more when the names need it to stay
    // whole at the readable height (up to half a column more); the detail columns share the rest.
    int nameColumnWidth() const;
    void placeColumns (int nameWidth);
    // Lays the columns out again when the names shown need another width.
    void followNames();
    int laidOutNameWidth = 0;
    // The smallest height fitOnOneLine shrinks a name in this font to.
    static float smallestNameHeight (const juce::Font& font, float readableHeight);

    bool showsTrace() const;
    void showPackPreset();
    void showTrace();
    // The five detail values, their tooltips and the buttons for complete details.
    void showDetails (const std::array<juce::String, 5>& details);
    void setButtonsEnabled (bool enabled);
    void step (bool forward);
    void toggleBrowser();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
