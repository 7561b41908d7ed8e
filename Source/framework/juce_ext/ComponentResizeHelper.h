#pragma once

#include "framework/core/HashMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace Norvex::juce_ext
{

// Scales the children of an editor from a layout designed for one fixed size. Each child's size
// is remembered the first time the helper sees it; every later layout scales from that design
// size, never from the child's current (already scaled) size.
class ComponentResizeHelper
{
public:
    // The size of a child when the helper first saw it.
    struct Dimensions
    {
        int width = 0;
        int height = 0;
    };

    ComponentResizeHelper (juce::Component& editor, int originalWidth, int originalHeight);
    virtual ~ComponentResizeHelper();

    // Sizes the child by the editor's width ratio and moves it to (x, y) of the design layout
    // scaled by the same ratio: the whole layout scales uniformly, the height plays no part.
    void setScaledBounds (juce::Component* child, int x, int y);

    // Sizes the child as setScaledBounds does, then centres it on (x, y) of the design layout scaled
    // by the width ratio, through the child's transform: the child shows centred there whatever
    // scale it is drawn at.
    void setScaledCentre (juce::Component* child, int x, int y);

    // As setScaledBounds, but the position follows each axis's own ratio (integer arithmetic,
    // truncated); the size still follows the width ratio.
    void setScaledBoundsStretched (juce::Component* child, int x, int y);

    int getOriginalWidth() const noexcept { return originalWidth; }
    int getOriginalHeight() const noexcept { return originalHeight; }
    // Sets a child's design size, replacing the remembered one: a layout that changes a child's
    // design (a table taking half or all of its area) rewrites it before placing the child.
    void setDesignSize (const juce::Component* child, int width, int height);
    // The remembered design size of a child, or null when the helper has not seen it yet.
    const Dimensions* getDimensions (const juce::Component* child) const;

private:
    // Remembers the child's current size on first sight and returns its design size.
    const Dimensions& remember (juce::Component& child);
    // Sizes the child from its design size by the width ratio and returns the ratio; nothing (and the
    // child untouched) without a design width.
    std::optional<double> scaleSize (juce::Component& child);

    juce::Component* editor;
    int originalWidth;
    int originalHeight;
    HashMap<const void*, Dimensions> dimensions;

    JUCE_DECLARE_NON_COPYABLE (ComponentResizeHelper)
};

} // namespace Norvex::juce_ext
