#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"

class EditorHost;

// The content of the footer's "Transpose Settings" dialog: the transposers' algorithm and whether the
// shift moves in whole semitones, both session values ("TransposeAlgorithm", "TransposeSemitoneMode")
// that the processor applies at once, and a fixed text explaining the algorithms' tags. It keeps no
// copy of either choice. Message thread only.
class TransposeSettingsComponent : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    static constexpr int designWidth = 798;
    static constexpr int designHeight = 260;

    explicit TransposeSettingsComponent (EditorHost& processor,
                                         const juce::String& name = "TransposeSettingsComponent");
    ~TransposeSettingsComponent() override;

    void paint (juce::Graphics&) override {}
    void refresh() override;
    void layoutComponents() override;

    juce::Label helpLabel;
    juce::ComboBox algorithmCombo;
    juce::ComboBox shiftModeCombo;
    juce::Label algorithmTitle;
    juce::Label shiftModeTitle;

private:
    EditorHost& processor;
    // JUCE's box cannot tell a change it has not delivered yet: the id each box last showed from the
    // session (or last delivered), so a selection that differs from it is the user's pending pick.
    int syncedAlgorithmId = 4;
    int syncedShiftModeId = 2;

    void storeAlgorithm();
    void storeShiftMode();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransposeSettingsComponent)
};
