/*
 * Stacks panels vertically and keeps their heights in a list that runs parallel to the list of
 * holders, so one index serves both. Height changes go into that list, are fitted to the
 * component's height by getFittedSizes and reach the holders either at once (resized) or by
 * animation (animateLayout). A click lands on a holder, which runs its callbacks or asks the panel
 * to fold, and folding is built from setPanelSize calls. Panels are looked up by content pointer,
 * so two panels sharing one content would both resolve to the first.
 */
#include "gui/views/CustomConcertinaPanel.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace
{
// The member pointer lets one helper total either the heights or the minimums. It must not be used
// for maxSize: insertPanel sets that to INT_MAX, so two panels would already overflow the int sum.
int sumOf (const std::vector<CustomConcertinaPanel::PanelSize>& sizes, int CustomConcertinaPanel::PanelSize::*field)
{
    return std::accumulate (sizes.begin(), sizes.end(), 0, [field] (int sum, const auto& s) { return sum + s.*field; });
}

} // namespace

//==============================================================================
CustomConcertinaPanel::PanelHolder::PanelHolder (CustomConcertinaPanel& ownerToUse, juce::Component* contentToHold,
                                                 bool ownsContent, bool isCallbackPanel,
                                                 std::function<void()> clickAction,
                                                 std::function<void()> shiftClickAction)
    : owner (ownerToUse), content (contentToHold, ownsContent), callbackMode (isCallbackPanel),
      onClick (std::move (clickAction)), onShiftClick (std::move (shiftClickAction))
{
    setRepaintsOnMouseActivity (true);
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, true);
    if (content != nullptr)
        addAndMakeVisible (content.get());
}

CustomConcertinaPanel::PanelHolder::~PanelHolder()
{
    // The header and content go before the holder's own parts, owned or not.
    header.reset();
    content.reset();
}

// The header lets the mouse through and so gets no enter or exit events of its own; the holder
// passes the hover on. The cast skips a missing header and one of another type.
void CustomConcertinaPanel::PanelHolder::setHovered (bool hovered)
{
    if (auto* panelHeader = dynamic_cast<PanelHeader*> (header.get()))
        panelHeader->setHovered (hovered);
}

void CustomConcertinaPanel::PanelHolder::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void CustomConcertinaPanel::PanelHolder::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void CustomConcertinaPanel::PanelHolder::mouseDown (const juce::MouseEvent& event)
{
    click (event);
}

void CustomConcertinaPanel::PanelHolder::mouseDoubleClick (const juce::MouseEvent& event)
{
    click (event);
}

// Folding ignores the shift key. In callback mode, a shift click without a shift callback falls
// back to the ordinary one.
void CustomConcertinaPanel::PanelHolder::click (const juce::MouseEvent& event)
{
    if (! callbackMode)
    {
        owner.foldClicked (*this);
        return;
    }
    if (onShiftClick && event.mods.isShiftDown())
        onShiftClick();
    else if (onClick)
        onClick();
}

void CustomConcertinaPanel::PanelHolder::resized()
{
    const int index = owner.indexOfContent (content.get());
    const int minSize = index >= 0 ? owner.sizes[static_cast<size_t> (index)].minSize : 0;
    // Capping the header at the panel's own height keeps the content's height from going negative.
    // A 276 pixel panel with a minimum of 12 leaves 264 for the content; at 12 the content gets 0,
    // which foldClicked reads as closed.
    const int headerHeight = std::min (getHeight(), minSize);
    if (header != nullptr)
        header->setBounds (0, 0, getWidth(), headerHeight);
    if (content != nullptr)
        content->setBounds (0, headerHeight, getWidth(), getHeight() - headerHeight);
}

//==============================================================================
CustomConcertinaPanel::PanelHeader::PanelHeader (ImageSlot* offIconSlot, ImageSlot* onIconSlot,
                                                 const juce::String& headerText)
    : offIcon (offIconSlot), onIcon (onIconSlot), text (headerText)
{
    setInterceptsMouseClicks (false, true);
    setRepaintsOnMouseActivity (true);
}

void CustomConcertinaPanel::PanelHeader::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void CustomConcertinaPanel::PanelHeader::setHovered (bool shouldBeHovered)
{
    if (hovered == shouldBeHovered)
        return;
    hovered = shouldBeHovered;
    repaint();
}

void CustomConcertinaPanel::PanelHeader::paint (juce::Graphics& g)
{
    const bool light = CorvaneLookAndFeel::getInstance().isLightScheme();
    // Icon, text position and font scale with the width, 196 pixels being scale 1. There the icon
    // is 40 pixels wide and the text starts at 50; at a width of 392 these become 80 and 100.
    const float c = static_cast<float> (getWidth()) / 196.0f;

    if (hovered)
    {
        g.setColour (juce::Colour (light ? 0xffdddcdcu : 0xff2f2f2fu));
        g.fillRoundedRectangle (6.0f, 1.0f, static_cast<float> (std::max (0, getWidth() - 12)),
                                static_cast<float> (std::max (0, getHeight() - 2)), 4.0f);
    }

    // The slot is read again on each paint, so an image replaced by the caller shows at the next
    // repaint. An empty slot draws no icon, and the text keeps its place.
    if (auto* slot = selected ? onIcon : offIcon; slot != nullptr && *slot != nullptr)
    {
        const int side = juce::roundToInt (40.0f * c);
        (*slot)->drawAt (g, { juce::roundToInt (5.0f * c), (getHeight() - side) / 2, side, side });
    }

    if (selected)
        g.setColour (juce::Colour (light ? 0xffba4fecu : 0xff43fe65u));
    else
        g.setColour (light ? juce::Colours::black : juce::Colours::white);
    g.setFont (CorvaneFonts::interRegular (16.053333f * c));
    const int textX = static_cast<int> (50.0f * c);
    g.drawText (text, textX, 0, std::max (0, getWidth() - textX), getHeight(), juce::Justification::centredLeft, true);
}

//==============================================================================
CustomConcertinaPanel::CustomConcertinaPanel() = default;

CustomConcertinaPanel::~CustomConcertinaPanel()
{
    // Animations stop before the holders they move are deleted; false leaves the holders where
    // they are instead of jumping them to their targets.
    animator.cancelAllAnimations (false);
    while (! holders.empty())
        holders.pop_back();
    sizes.clear();
}

void CustomConcertinaPanel::addPanel (int index, std::function<void()> onClick, std::function<void()> onShiftClick)
{
    if (! onClick)
        onClick = [] {};
    insertPanel (index, std::make_unique<PanelHolder> (*this, new juce::Component(), true, true, std::move (onClick),
                                                       std::move (onShiftClick)));
}

void CustomConcertinaPanel::addFoldPanel (int index, juce::Component* content, bool takeOwnership)
{
    // The empty click action is never run, because click hands a folding panel to foldClicked
    // before it looks at the callbacks.
    insertPanel (index, std::make_unique<PanelHolder> (
                            *this, content, takeOwnership, false, [] {}, nullptr));
}

void CustomConcertinaPanel::insertPanel (int index, std::unique_ptr<PanelHolder> holder)
{
    const int count = getNumPanels();
    // A negative index appends too.
    const auto at = static_cast<size_t> (index < 0 || index >= count ? count : index);
    // The size entry and the holder go in at the same position, and both must be there before
    // resized runs, since it indexes the two lists together. A new panel starts closed, at its
    // header height.
    sizes.insert (sizes.begin() + static_cast<std::ptrdiff_t> (at),
                  PanelSize { defaultHeaderHeight, defaultHeaderHeight, INT_MAX });
    auto* added = holder.get();
    holders.insert (holders.begin() + static_cast<std::ptrdiff_t> (at), std::move (holder));
    addAndMakeVisible (added);
    resized();
}

CustomConcertinaPanel::PanelHolder* CustomConcertinaPanel::getHolder (int index) const
{
    return index >= 0 && index < getNumPanels() ? holders[static_cast<size_t> (index)].get() : nullptr;
}

juce::Component* CustomConcertinaPanel::getPanelContent (int index) const
{
    auto* holder = getHolder (index);
    return holder != nullptr ? holder->getContent() : nullptr;
}

int CustomConcertinaPanel::indexOfContent (const juce::Component* content) const
{
    // A panel may have been added with a null content, so without this test a null argument would
    // match it.
    if (content == nullptr)
        return -1;
    for (size_t i = 0; i < holders.size(); ++i)
        if (holders[i]->getContent() == content)
            return static_cast<int> (i);
    return -1;
}

void CustomConcertinaPanel::setCustomPanelHeader (juce::Component* content, juce::Component* header)
{
    const int index = indexOfContent (content);
    if (index < 0)
    {
        delete header;
        return;
    }
    auto& holder = *holders[static_cast<size_t> (index)];
    // Replacing deletes an owned predecessor; the holder owns the header from now on.
    holder.header.set (header, true);
    if (header != nullptr)
        holder.addAndMakeVisible (header);
    // Adding a child does not lay it out, so the holder's layout is run directly to give the
    // header its bounds.
    holder.resized();
}

void CustomConcertinaPanel::setPanelHeaderSize (juce::Component* content, int height)
{
    const int index = indexOfContent (content);
    if (index < 0)
        return;
    auto& entry = sizes[static_cast<size_t> (index)];
    // The size moves with the minimum so that the content keeps its height: when the header goes
    // from 12 to 40, a panel stored at 200 becomes 228 and its content stays at 188.
    entry.size += height - entry.minSize;
    entry.minSize = height;
    resized();
    // The call above reaches a holder's layout only when the holder's size changes. A new header
    // height can leave the fitted height as it was, so this holder is laid out explicitly.
    holders[static_cast<size_t> (index)]->resized();
}

// The result compares the fitted height, not the requested one, with the old height. With a height
// of 300, minimums of 12 and sizes 12, 12, 276, asking 300 for the first panel makes it 312 and
// the total 600. Of the 300 too many, the last panel gives 264 and the first 36, leaving 276, 12,
// 12.
bool CustomConcertinaPanel::setPanelSize (juce::Component* content, int contentHeight)
{
    const int index = indexOfContent (content);
    if (index < 0)
        return false;
    const auto at = static_cast<size_t> (index);
    const int oldSize = sizes[at].size;
    const int target = contentHeight + sizes[at].minSize;

    auto newSizes = sizes;
    // Without a height there is nothing to fit into yet, so the request is stored unclamped and
    // gets fitted in later layouts.
    if (getHeight() <= 0)
    {
        newSizes[at].size = target;
    }
    else
    {
        newSizes[at].size = juce::jlimit (newSizes[at].minSize, newSizes[at].maxSize, target);
        newSizes = getFittedSizes (newSizes, std::max (getHeight(), sumOf (newSizes, &PanelSize::minSize)));
    }
    // Unlike resized, this stores the fitted heights, which become the starting point for later
    // changes.
    sizes = std::move (newSizes);
    animateLayout();
    return sizes[at].size != oldSize;
}

std::vector<CustomConcertinaPanel::PanelSize> CustomConcertinaPanel::getFittedSizes (std::vector<PanelSize> sizes,
                                                                                     int totalHeight)
{
    // The minimums win over the requested total, so the result can be taller than the caller asked
    // for.
    const int total = std::max (totalHeight, sumOf (sizes, &PanelSize::minSize));
    int diff = total - sumOf (sizes, &PanelSize::size);

    if (diff > 0)
    {
        // Panels that are already partly open get extra space first; closed ones stay closed while
        // these can take it all.
        std::vector<size_t> expandable;
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i].minSize < sizes[i].size && sizes[i].size < sizes[i].maxSize)
                expandable.push_back (i);

        for (int pass = 0; pass < 4 && diff > 0; ++pass)
            for (auto i = expandable.size(); i-- > 0 && diff > 0;)
            {
                auto& s = sizes[expandable[i]];
                // Dividing by the number of panels still to visit shares the space evenly and
                // leaves the rounding to the first: 100 over three panels gives 33, 33 and, for
                // the first, 34. Further passes hand out what panels at their maximum could not
                // take.
                const int grow = std::min (s.maxSize - s.size, diff / static_cast<int> (i + 1));
                s.size += grow;
                diff -= grow;
            }

        // What is left goes to any panel with room, from the last up, closed ones included. This
        // is how a filler at the end takes the rest: closed panels of 40, 40 and 12 in a height of
        // 300 become 40, 40 and 220.
        for (int pass = 0; pass < 4 && diff > 0; ++pass)
            for (auto i = sizes.size(); i-- > 0 && diff > 0;)
            {
                auto& s = sizes[i];
                const int grow = std::min (s.maxSize - s.size, diff);
                s.size += grow;
                diff -= grow;
            }
    }
    else if (diff < 0)
    {
        int excess = -diff;
        for (auto i = sizes.size(); i-- > 0 && excess > 0;)
        {
            auto& s = sizes[i];
            const int shrink = std::min (s.size - s.minSize, excess);
            s.size -= shrink;
            excess -= shrink;
        }
    }
    return sizes;
}

void CustomConcertinaPanel::resized()
{
    // Only a copy is fitted; the stored sizes stay as they are, so panels squeezed by a small
    // component regain their heights when it grows again.
    const auto fitted = getFittedSizes (sizes, getHeight());
    // An animation still running would go on moving the holders towards targets worked out for the
    // old height.
    animator.cancelAllAnimations (false);
    int y = gap;
    for (size_t i = 0; i < holders.size(); ++i)
    {
        holders[i]->setBounds (0, y, getWidth(), fitted[i].size);
        y += fitted[i].size + gap;
    }
}

void CustomConcertinaPanel::animateLayout()
{
    const auto fitted = getFittedSizes (sizes, getHeight());
    int y = gap;
    for (size_t i = 0; i < holders.size(); ++i)
    {
        // Eases out: full speed at the start, at rest at the end.
        animator.animateComponent (holders[i].get(), { 0, y, getWidth(), fitted[i].size }, 1.0f, animationMs, false,
                                   1.0, 0.0);
        y += fitted[i].size + gap;
    }
}

void CustomConcertinaPanel::foldClicked (PanelHolder& clicked)
{
    auto* content = clicked.getContent();
    // The others must close first because shrinking starts at the bottom. With sizes 276, 12, 12
    // in a height of 300, enlarging the middle panel directly would take the whole excess from
    // that panel itself and leave it at 12.
    for (size_t i = 0; i < holders.size(); ++i)
    {
        auto& other = *holders[i];
        if (&other == &clicked)
            continue;
        // Still growing towards its size counts as open too.
        const bool open =
            (other.getContent() != nullptr && other.getContent()->getHeight() > 0) || sizes[i].size > sizes[i].minSize;
        if (open)
            setPanelSize (other.getContent(), 0);
    }
    // If asking for the full height changes nothing, the panel was already as tall as it can be,
    // so this click closes it. The freed height then goes to the last panel: 276, 12, 12 becomes
    // 12, 12, 276.
    if (! setPanelSize (content, getHeight()))
        setPanelSize (content, 0);
}

std::unique_ptr<juce::AccessibilityHandler> CustomConcertinaPanel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}
