#pragma once

#include "common/images/CachedResampledImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A vertical stack of panels, each a header strip over a content area, 10 pixels apart. Panels added
// with callbacks (addPanel) run them when their header is clicked; panels added with their own
// content (addFoldPanel) fold like an accordion: a click expands one and collapses the others, a
// second click collapses it. The sidebar's entries are callback panels at their header height, with a
// filler last that takes the rest. Message thread only.
class CustomConcertinaPanel : public juce::Component
{
public:
    // One panel's heights: the whole panel (header included), its header (the least it shrinks to)
    // and the most it grows to.
    struct PanelSize
    {
        int size = 0;
        int minSize = 0;
        int maxSize = 0;

        bool operator== (const PanelSize&) const = default;
    };

    // One panel: its content and optional custom header. Clicks on the holder (its header included)
    // run the callbacks or fold; it repaints its header when the pointer enters or leaves.
    class PanelHolder : public juce::Component
    {
    public:
        PanelHolder (CustomConcertinaPanel& owner, juce::Component* content, bool ownsContent, bool callbackMode,
                     std::function<void()> onClick, std::function<void()> onShiftClick);
        ~PanelHolder() override;

        juce::Component* getContent() const noexcept { return content.get(); }
        juce::Component* getCustomHeader() const noexcept { return header.get(); }
        bool isInCallbackMode() const noexcept { return callbackMode; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override {}
        void resized() override;

    private:
        friend class CustomConcertinaPanel;
        void click (const juce::MouseEvent&);
        void setHovered (bool hovered);

        CustomConcertinaPanel& owner;
        juce::OptionalScopedPointer<juce::Component> content;
        juce::OptionalScopedPointer<juce::Component> header;
        bool callbackMode;
        std::function<void()> onClick;
        std::function<void()> onShiftClick;
    };

    // A header of an icon and a title: the "on" icon and the accent colour while selected, a rounded
    // fill while hovered, in the main look-and-feel's scheme. The icon slots belong to the caller, who
    // may replace their images; they must outlive the header. Clicks fall through to the holder.
    class PanelHeader : public juce::Component
    {
    public:
        using ImageSlot = std::shared_ptr<CachedResampledImage>;

        PanelHeader (ImageSlot* offIcon, ImageSlot* onIcon, const juce::String& text);

        // Each repaints only when the flag really changes.
        void setSelected (bool shouldBeSelected);
        void setHovered (bool shouldBeHovered);
        bool isSelected() const noexcept { return selected; }
        bool isHovered() const noexcept { return hovered; }
        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics&) override;
        void resized() override {}

    private:
        ImageSlot* offIcon;
        ImageSlot* onIcon;
        juce::String text;
        bool selected = false;
        bool hovered = false;
    };

    static constexpr int gap = 10;
    static constexpr int defaultHeaderHeight = 12;
    static constexpr int animationMs = 150;

    CustomConcertinaPanel();
    ~CustomConcertinaPanel() override;

    // A new empty panel at the index (appended past the end) whose header click runs onClick, or
    // onShiftClick (when given) with shift held.
    void addPanel (int index, std::function<void()> onClick, std::function<void()> onShiftClick = {});
    // A folding panel holding the component (owned when asked).
    void addFoldPanel (int index, juce::Component* content, bool takeOwnership);

    // Gives the panel showing the content its header (owned by the panel from then on); a content the
    // panel does not hold has its header deleted at once.
    void setCustomPanelHeader (juce::Component* content, juce::Component* header);
    // The panel's header height; its size changes by as much.
    void setPanelHeaderSize (juce::Component* content, int height);
    // The panel's content height, clamped and fitted, laid out with an animation; true when the
    // panel's stored size changed.
    bool setPanelSize (juce::Component* content, int contentHeight);

    int getNumPanels() const noexcept { return static_cast<int> (holders.size()); }
    PanelHolder* getHolder (int index) const;
    juce::Component* getPanelContent (int index) const;
    int indexOfContent (const juce::Component* content) const;
    const std::vector<PanelSize>& getPanelSizes() const noexcept { return sizes; }

    // The sizes fitted into a total height: grown from the last expandable panel up, or shrunk from
    // the last panel up, never below the headers' total.
    static std::vector<PanelSize> getFittedSizes (std::vector<PanelSize> sizes, int totalHeight);

    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void insertPanel (int index, std::unique_ptr<PanelHolder> holder);
    void animateLayout();
    void foldClicked (PanelHolder& holder);

    std::vector<PanelSize> sizes;
    std::vector<std::unique_ptr<PanelHolder>> holders;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomConcertinaPanel)
};
