/*
 * Sets up the two bases that editor views build on: a panel tied to its processor and given its
 * design size, and a view that keeps that size as the base for its own scaling.
 */
#include "gui/editor/MainPanels.h"

#include "gui/host/EditorHost.h"
#include "gui/host/HostAdapter.h"

EditorPanel::EditorPanel (EditorHost& owner, const juce::String& name, int designWidth, int designHeight, bool opaque)
    : AudioApplicationEditor (applicationOf (owner), name), processor (owner)
{
    setOpaque (opaque);
    setSize (designWidth, designHeight);
}

EditorPanel::~EditorPanel() = default;

// Empty by default, so a panel overrides it only when its own controls depend on the scheme.
void EditorPanel::applyColourScheme() {}

ScaledEditorView::ScaledEditorView (const juce::String& name, int designWidth, int designHeight)
    : AutoScalingMixin<juce::Component> (name)
{
    baseWidth = designWidth;
    baseHeight = designHeight;
    setSizeFromBase();
}

ScaledEditorView::~ScaledEditorView() = default;
