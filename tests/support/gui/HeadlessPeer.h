#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace corvane::test
{
// A top-level window's peer without a windowing system behind it: it keeps bounds and the minimised
// flag, so that isShowing() is decided as for a real window, display or not, and logs every area
// asked to repaint.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& component, int styleFlags) : juce::ComponentPeer (component, styleFlags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
    bool isMinimised() const override { return minimised; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>& area) override { repaints.push_back (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Headless" }; }

    // The areas asked to repaint, in window coordinates, oldest first.
    std::vector<juce::Rectangle<int>> repaints;

private:
    juce::Rectangle<int> bounds;
    bool minimised = false;
};

// A desktop window whose peer is headless.
class HeadlessWindow : public juce::Component
{
public:
    explicit HeadlessWindow (juce::Rectangle<int> area = { 0, 0, 400, 300 })
    {
        setBounds (area);
        addToDesktop (0);
        setVisible (true);
    }
    ~HeadlessWindow() override { removeFromDesktop(); }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }

    HeadlessPeer& peer() { return *static_cast<HeadlessPeer*> (getPeer()); }
};
} // namespace corvane::test
