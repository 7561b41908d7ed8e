#pragma once

#include "framework/juce_ext/AudioApplicationEditor.h"
#include "gui/controls/AutoScalingHelper.h"

class EditorHost;

// A panel of the editor at its design size (the size at the Medium window size), ticked by the
// editor. The main panels and the footer (FooterComponent.h) start from it; each grows its own controls.
class EditorPanel : public Norvex::juce_ext::AudioApplicationEditor
{
public:
    EditorPanel (EditorHost& processor, const juce::String& name, int designWidth, int designHeight, bool opaque);
    ~EditorPanel() override;

    // Re-reads the look-and-feel's colour scheme.
    virtual void applyColourScheme();

    EditorHost& processor;
};

// A view that the editor places by its scaling helper (design rectangle times the editor's scale)
// rather than by the editor's resize helper.
class ScaledEditorView : public AutoScalingMixin<juce::Component>
{
public:
    ScaledEditorView (const juce::String& name, int designWidth, int designHeight);
    ~ScaledEditorView() override;
};
