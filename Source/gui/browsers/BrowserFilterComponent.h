#pragma once

#include "framework/core/LinkedHashMap.h"
#include "gui/browsers/BrowserFilterListComponent.h"
#include "presets/core/SettingsSections.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

// A browser's filter panel: one filter list per category side by side, which the user resizes by
// the right edge of a title, reorders by dragging a title, hides, fits to content, resets to the
// factory layout or stores as the default. The browser refills the lists after every change of its
// rows while selections survive. Message thread only.
class BrowserFilterComponent : public juce::Component
{
public:
    using ListLayout = Norvex::LinkedHashMap<int, BrowserFilterComponentSettings::ListSettings>;

    // The snapshot of a list that follows the pointer while the list is dragged.
    class DragOverlayComp : public juce::Component
    {
    public:
        explicit DragOverlayComp (const juce::Image& snapshot);
        void paint (juce::Graphics&) override;

        juce::Image image;
    };

    // Refill flags: also refill the active list that has a selection; forget selections.
    static constexpr int refillAllLists = 1;
    static constexpr int dropSelections = 0x100;

    // Menu ids after the category numbers.
    static constexpr int saveAsDefaultId = 1001;
    static constexpr int restoreFactoryId = 1002;
    static constexpr int fitListId = 1003;
    static constexpr int fitAllListsId = 1004;

    static constexpr int factoryListWidth = 150;
    static constexpr int panelHeight = 146;
    static constexpr int listHeightReduction = 10;
    static constexpr int dragBand = 50;

    // Either pointer may be null. The listener is told about every list's selections and use.
    BrowserFilterComponent (const std::vector<std::pair<int, juce::String>>& categories,
                            BrowserFilterListComponent::Listener* listener,
                            BrowserFilterComponentSettings* defaultSettings, ListLayout* instanceLayout);
    // Writes the layout into the instance layout.
    ~BrowserFilterComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The refill: begin once, add the text of every remaining row for each category, end once, all
    // with the same flags.
    void beginListsUpdate (int flags);
    void addListValues (int categoryId, const juce::String& valueText, int flags);
    void endListsUpdate (int flags);

    // The panel menu as shown now, and what a pick does (0: nothing).
    juce::PopupMenu createPanelMenu() const;
    void handleMenuResult (int result);

    int getListIdContaining (const juce::Component* component) const;
    BrowserFilterListComponent* findVisibleList (int categoryId) const;
    void fitListToContent (int categoryId);

    juce::OwnedArray<BrowserFilterListComponent> lists;
    DragOverlayComp* getDragOverlay() const noexcept { return dragOverlay.get(); }
    int getListIdBeingDragged() const noexcept { return listIdBeingDragged; }

private:
    juce::String titleOf (int categoryId) const;
    bool isProtected (const BrowserFilterListComponent& list, int flags) const;
    void moveList (int categoryId, int newIndex);
    void beginListMove (juce::Component* originatingComponent);
    void endListMove (int index);
    void removeOverlay();
    void setListWidth (BrowserFilterListComponent& list, int newWidth);
    void storeLayout (ListLayout& layout) const;

    std::vector<std::pair<int, juce::String>> categories;
    int listIdUnderMouse = 0;
    bool pressedOnHeader = false;
    int listIdBeingDragged = 0;
    int dragOffset = 0;
    int dragStartIndex = 0;
    std::unique_ptr<DragOverlayComp> dragOverlay;
    int listIdBeingResized = 0;
    int initialListWidth = 0;
    bool pressedInResizeZone = false;
    BrowserFilterListComponent::HeaderComponent* pressedHeader = nullptr;
    BrowserFilterComponentSettings* defaultSettings;
    ListLayout* instanceLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowserFilterComponent)
};

// The viewport around a filter panel: scrolls it sideways with the horizontal wheel.
class BrowserFilterViewport : public juce::Viewport
{
public:
    BrowserFilterViewport();
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    int horizontalWheelStep = 16;
};
