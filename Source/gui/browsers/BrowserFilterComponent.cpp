/*
 * Shows filter lists side by side and lets the user resize, reorder and hide them, and refills
 * their values without losing selections. The order of the lists array is the order on screen.
 * Each list's own width and visible fields hold the layout, and resized() turns them into
 * positions and the panel's total width. A press on a header records the gesture, the first drag
 * decides between resizing and moving, and the release ends it. A refill calls beginListsUpdate,
 * addListValues for each value, then endListsUpdate, all with the same flags. The viewport at the
 * end turns sideways wheel movement into scrolling.
 */
#include "gui/browsers/BrowserFilterComponent.h"
#include "gui/SettingsSaveReport.h"

#include "common/HeaderConstants.h"
#include "presets/core/PluginGlobalSettings.h"

#include <algorithm>
#include <cmath>

// Image handles share their pixels, so the copy keeps the fading to 80 percent away from the
// caller's snapshot.
BrowserFilterComponent::DragOverlayComp::DragOverlayComp (const juce::Image& snapshot) : image (snapshot.createCopy())
{
    image.multiplyAllAlphas (0.8f);
}

void BrowserFilterComponent::DragOverlayComp::paint (juce::Graphics& g)
{
    if (image.isValid() && ! g.isClipEmpty())
        g.drawImage (image, getLocalBounds().toFloat());
}

BrowserFilterComponent::BrowserFilterComponent (const std::vector<std::pair<int, juce::String>>& categoryList,
                                                BrowserFilterListComponent::Listener* listener,
                                                BrowserFilterComponentSettings* defaults, ListLayout* layout)
    : categories (categoryList), defaultSettings (defaults), instanceLayout (layout)
{
    const ListLayout* source = nullptr;
    // The instance layout counts as filled once it knows the first category. Otherwise the saved
    // defaults are used, and failing both, the category order with each list's initial width and
    // visibility.
    if (instanceLayout != nullptr && ! categories.empty() && instanceLayout->contains (categories.front().first))
        source = instanceLayout;
    else if (defaultSettings != nullptr && ! defaultSettings->lists.isEmpty())
        source = &defaultSettings->lists;

    if (source != nullptr)
    {
        std::vector<BrowserFilterComponentSettings::ListSettings> records;
        for (const auto& [number, title] : categories)
        {
            // A category the layout lacks gets the category count as its index, so it sorts behind
            // stored indexes below that count. With three categories and the second one missing,
            // it gets 3 and lands last.
            if (source->contains (number))
            {
                auto record = source->get (number);
                // The key it was found under decides the identity, not the id inside the stored
                // record.
                record.id = number;
                records.push_back (record);
            }
            else
                records.push_back ({ number, (int) categories.size(), factoryListWidth, true });
        }
        // Stored indexes only order the lists; equal ones keep the category order.
        std::stable_sort (records.begin(), records.end(),
                          [] (const auto& a, const auto& b) { return a.index < b.index; });
        for (const auto& record : records)
        {
            auto* list = lists.add (new BrowserFilterListComponent (record.id, titleOf (record.id), {}));
            // A stored width may lie outside what the list allows now, so it is limited before
            // use.
            list->width = juce::jlimit (list->minimumWidth, list->maximumWidth, (int) record.width);
            list->visible = record.visible;
        }
    }
    else
    {
        for (const auto& [number, title] : categories)
            lists.add (new BrowserFilterListComponent (number, title, {}));
    }

    int total = 0;
    for (auto* list : lists)
    {
        if (listener != nullptr)
            list->addListener (listener);
        // Added hidden, so a list the layout hides is never shown in between.
        addChildComponent (list);
        if (list->visible)
        {
            list->setVisible (true);
            total += list->width;
        }
    }
    // The panel hears the events of everything inside its lists.
    for (auto* list : lists)
        list->addMouseListener (this, true);
    // The total already matches what resized() will add up, so this does not trigger a second
    // resize.
    setBounds (getX(), getY(), total, panelHeight);
    for (auto* list : lists)
        list->updateColourScheme();
}

BrowserFilterComponent::~BrowserFilterComponent()
{
    // The layout is written back while the lists still exist, so a given instance layout must
    // outlive the panel.
    if (instanceLayout != nullptr)
        storeLayout (*instanceLayout);
    for (auto* list : lists)
        list->removeMouseListener (this);
    removeOverlay();
    for (int i = lists.size(); --i >= 0;)
        lists.remove (i);
}

void BrowserFilterComponent::storeLayout (ListLayout& layout) const
{
    for (int i = 0; i < lists.size(); ++i)
    {
        const auto& list = *lists[i];
        // The array position becomes the stored index, which is what the constructor sorts by.
        // Hidden lists are stored too and keep their place.
        layout.set (list.categoryId, { list.categoryId, i, list.width, list.visible });
    }
}

juce::String BrowserFilterComponent::titleOf (int categoryId) const
{
    for (const auto& [number, title] : categories)
        if (number == categoryId)
            return title;
    return {};
}

// Returns 0 when the component is in no list. The mouse code reads 0 as "none", so a category must
// not use it as its id. Components nested at any depth inside a list are found.
int BrowserFilterComponent::getListIdContaining (const juce::Component* component) const
{
    for (auto* list : lists)
        if (list == component || list->isParentOf (component))
            return list->categoryId;
    return 0;
}

BrowserFilterListComponent* BrowserFilterComponent::findVisibleList (int categoryId) const
{
    // Tests the visible field and not the component's own visibility, so a list hidden behind its
    // drag overlay is still found.
    for (auto* list : lists)
        if (list->categoryId == categoryId && list->visible)
            return list;
    return nullptr;
}

void BrowserFilterComponent::moveList (int categoryId, int newIndex)
{
    for (int i = 0; i < lists.size(); ++i)
    {
        if (lists[i]->categoryId != categoryId)
            continue;
        // The index counts hidden lists as well, and one past the end is limited to the last
        // place.
        if (newIndex != i)
            lists.move (i, juce::jmin (newIndex, lists.size() - 1));
        break;
    }
    resized();
    repaint();
}

void BrowserFilterComponent::paint (juce::Graphics&) {}

void BrowserFilterComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel event reaches the panel twice: passed up by its children, and heard from them as their
    // listener. Only the first goes on to the viewport.
    if (e.eventComponent == this)
        juce::Component::mouseWheelMove (e, wheel);
}

void BrowserFilterComponent::resized()
{
    int x = 0;
    for (auto* list : lists)
    {
        if (! list->visible)
            continue;
        // Hidden lists take no room: widths 120 and 80 with a hidden list between them are placed
        // at 0 and 120. A list being dragged keeps its visible field and so leaves a gap of its
        // own width.
        list->setBounds (x, 0, list->width, getHeight() - listHeightReduction);
        x += list->width;
    }
    // This calls resized() again with the new width. The second pass reaches the same sum, finds
    // it equal and stops.
    if (x != getWidth())
        setBounds (getX(), getY(), x, getHeight());
}

void BrowserFilterComponent::mouseMove (const juce::MouseEvent& e)
{
    // The original component is the innermost one under the pointer, since the panel also listens
    // to everything inside its lists. The id is kept for the press, the double click and the menu
    // commands.
    listIdUnderMouse = getListIdContaining (e.originalComponent);
}

void BrowserFilterComponent::mouseEnter (const juce::MouseEvent& e)
{
    listIdUnderMouse = getListIdContaining (e.originalComponent);
}

void BrowserFilterComponent::mouseDown (const juce::MouseEvent& e)
{
    pressedOnHeader = false;
    auto* header = dynamic_cast<BrowserFilterListComponent::HeaderComponent*> (e.originalComponent);
    if (header == nullptr)
    {
        // Rows, list boxes and reset buttons neither drag, resize nor open the menu.
        pressedHeader = nullptr;
        return;
    }
    pressedHeader = header;
    pressedOnHeader = true;
    // Both ids at zero mean that no gesture has been chosen yet; mouseDrag relies on this to pick
    // one.
    listIdBeingResized = 0;
    listIdBeingDragged = 0;
    const auto inHeader = e.getEventRelativeTo (header);
    pressedInResizeZone = inHeader.x >= header->getWidth() - BrowserFilterListComponent::resizeZoneWidth;
    header->setResizing (pressedInResizeZone);

    auto* list = listIdUnderMouse != 0 ? findVisibleList (listIdUnderMouse) : nullptr;
    if (list == nullptr)
        return;
    // Distance from the list's left edge to the pointer. mouseDrag subtracts it so that the
    // overlay stays under the pointer where it was gripped.
    dragOffset = e.getEventRelativeTo (this).x - list->getX();

    if (e.mods.isPopupMenu())
    {
        // The menu answers after this call has returned, when the panel may already be deleted, so
        // the callback checks a safe pointer.
        juce::Component::SafePointer<BrowserFilterComponent> safeThis (this);
        createPanelMenu().showMenuAsync (juce::PopupMenu::Options(),
                                         [safeThis] (int result)
                                         {
                                             if (safeThis != nullptr)
                                                 safeThis->handleMenuResult (result);
                                         });
    }
}

void BrowserFilterComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressedOnHeader)
        return;
    const auto pointer = e.getEventRelativeTo (this).position;

    // Runs until a gesture is chosen and needs real movement, so a plain click neither resizes nor
    // moves a list.
    if (listIdBeingResized == 0 && listIdBeingDragged == 0 && e.mouseWasDraggedSinceMouseDown()
        && ! e.mods.isPopupMenu())
    {
        removeOverlay();
        if (pressedInResizeZone)
        {
            listIdBeingResized = getListIdContaining (e.originalComponent);
            if (auto* list = findVisibleList (listIdBeingResized))
                initialListWidth = list->getWidth();
        }
        if (listIdBeingResized == 0)
            beginListMove (e.originalComponent);
    }

    if (listIdBeingResized != 0)
    {
        // Halves round to even, as the default floating-point rounding does.
        const auto moved = (int) std::nearbyint (e.position.x - e.mouseDownPosition.x);
        // The width is taken from the one at the start and not from the last step, so dragging
        // past a limit and back stays in line with the pointer. Pressed at 118 and now at 130.5,
        // the move is 12, and a width of 120 becomes 132.
        if (auto* list = findVisibleList (listIdBeingResized))
            setListWidth (*list, initialListWidth + moved);
        return;
    }
    if (listIdBeingDragged == 0)
        return;

    // Leaving the band above or below the panel cancels the move and puts the list back where it
    // started. If the pointer returns with the button still down, a new move begins.
    if (pointer.y < -dragBand || pointer.y >= (float) (getHeight() + dragBand))
    {
        endListMove (dragStartIndex);
        return;
    }
    if (dragOverlay == nullptr)
        return;
    dragOverlay->setVisible (true);
    // The inner maximum keeps the upper limit from going below zero when the overlay is wider than
    // the panel.
    const int overlayX =
        juce::jlimit (0, juce::jmax (0, getWidth() - dragOverlay->getWidth()), (int) pointer.x - dragOffset);
    dragOverlay->setBounds (overlayX, 0, dragOverlay->getWidth(), getHeight());

    // Each pass moves the list by one index and lays out again, so a fast drag can cross several
    // lists in one event. The count bounds the passes.
    for (int attempt = 0; attempt < lists.size(); ++attempt)
    {
        auto* dragged = findVisibleList (listIdBeingDragged);
        if (dragged == nullptr)
            return;
        const int current = lists.indexOf (dragged);
        int target = current;
        const auto overlay = dragOverlay->getBounds();
        if (current > 0)
        {
            auto* previous = lists[0];
            // Hidden lists have no useful position, so the nearest visible one is measured. The
            // step is still one index, and a hidden list in between costs another pass.
            for (int i = current - 1; i >= 0; --i)
                if (lists[i]->visible)
                {
                    previous = lists[i];
                    break;
                }
            // Moves left once the overlay is nearer to the neighbour's left edge than to its own
            // right edge. With widths of 100 and the neighbour at 0, an overlay at 40 compares 40
            // with 60 and moves; at 60 it compares 60 with 40 and stays.
            if (std::abs (overlay.getX() - previous->getX()) < std::abs (overlay.getRight() - dragged->getRight()))
                target = current - 1;
        }
        if (target < lists.size() - 1)
        {
            auto* next = lists.getLast();
            for (int i = target + 1; i < lists.size(); ++i)
                if (lists[i]->visible)
                {
                    next = lists[i];
                    break;
                }
            // The same test mirrored for the right side: a list at 0 whose overlay is at 60
            // compares 40 with 60 and moves behind its neighbour.
            if (std::abs (overlay.getRight() - next->getRight()) < std::abs (overlay.getX() - lists[target]->getX()))
                target = target + 1;
        }
        if (target == current)
            return;
        moveList (listIdBeingDragged, target);
    }
}

void BrowserFilterComponent::mouseUp (const juce::MouseEvent& e)
{
    // The release position counts as a last drag step, so it must be handled before the gesture
    // state is cleared.
    mouseDrag (e);
    listIdBeingResized = 0;
    if (pressedInResizeZone)
    {
        if (pressedHeader != nullptr)
            pressedHeader->setResizing (false);
        pressedInResizeZone = false;
    }
    pressedHeader = nullptr;
    resized();
    repaint();
    // Ends the move at the index the drag has already reached, so the order stays and the real
    // list replaces the overlay.
    if (listIdBeingDragged != 0)
        endListMove (lists.indexOf (findVisibleList (listIdBeingDragged)));
    listIdUnderMouse = getListIdContaining (e.originalComponent);
    pressedOnHeader = false;
}

void BrowserFilterComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A double click at the right edge fits the list to its content, the same edge that starts a
    // resize on a header.
    if (e.originalComponent != nullptr
        && e.getEventRelativeTo (e.originalComponent).x
               >= e.originalComponent->getWidth() - BrowserFilterListComponent::resizeZoneWidth)
        fitListToContent (listIdUnderMouse);
}

void BrowserFilterComponent::beginListMove (juce::Component* originatingComponent)
{
    if (listIdBeingDragged != 0)
        return;
    const int number = getListIdContaining (originatingComponent);
    auto* list = findVisibleList (number);
    if (list == nullptr)
        return;
    dragStartIndex = lists.indexOf (list);
    const auto area = list->getBounds();
    // The snapshot has to be taken before the list is hidden. It is rendered at twice the size,
    // and the overlay's paint scales it back to its bounds.
    dragOverlay = std::make_unique<DragOverlayComp> (createComponentSnapshot (area, true, 2.0f));
    dragOverlay->setAlwaysOnTop (true);
    addAndMakeVisible (*dragOverlay);
    listIdBeingDragged = number;
    dragOverlay->setBounds (area);
    // Hides the component but leaves the visible field set, so the layout keeps the gap and
    // findVisibleList still finds the list.
    list->setVisible (false);
}

// Serves both outcomes: a cancelled move passes the start index, a finished one the current index.
void BrowserFilterComponent::endListMove (int index)
{
    if (listIdBeingDragged == 0)
        return;
    moveList (listIdBeingDragged, index);
    listIdBeingDragged = 0;
    removeOverlay();
    // After the move this index holds the dragged list. An index out of range gives null here, and
    // nothing is shown.
    if (auto* list = lists[index])
        list->setVisible (true);
    resized();
    repaint();
}

void BrowserFilterComponent::removeOverlay()
{
    if (dragOverlay != nullptr)
        removeChildComponent (dragOverlay.get());
    dragOverlay.reset();
}

void BrowserFilterComponent::setListWidth (BrowserFilterListComponent& list, int newWidth)
{
    const int limited = juce::jlimit (list.minimumWidth, list.maximumWidth, newWidth);
    // Dragging beyond a limit gives the same limited width again and again, so this spares a
    // layout for each event.
    if (limited == list.width)
        return;
    list.width = limited;
    resized();
    repaint();
}

void BrowserFilterComponent::fitListToContent (int categoryId)
{
    if (auto* list = findVisibleList (categoryId))
        setListWidth (*list, list->getWidthToFit());
}

juce::PopupMenu BrowserFilterComponent::createPanelMenu() const
{
    int visibleCount = 0;
    for (auto* list : lists)
        visibleCount += list->visible ? 1 : 0;

    juce::PopupMenu menu;
    for (auto* list : lists)
    {
        // The last visible list cannot be unticked, so the menu never empties the panel.
        const bool lastVisible = visibleCount == 1 && list->visible;
        // Category ids serve as item ids beside the command ids, so the two sets must not overlap.
        menu.addItem (list->categoryId, titleOf (list->categoryId), ! lastVisible, list->visible);
    }
    menu.addSeparator();
    menu.addItem (fitListId, "Resize column to fit");
    menu.addItem (fitAllListsId, "Resize all to fit");
    menu.addSeparator();
    menu.addItem (restoreFactoryId, "Restore factory settings");
    menu.addSeparator();
    menu.addItem (saveAsDefaultId, "Save as default settings");
    return menu;
}

void BrowserFilterComponent::handleMenuResult (int result)
{
    // The menu was dismissed without a choice.
    if (result == 0)
        return;
    if (result == fitListId)
    {
        fitListToContent (listIdUnderMouse);
        return;
    }
    if (result == fitAllListsId)
    {
        for (auto* list : lists)
        {
            const int fitting = list->getWidthToFit();
            if (list->visible)
                setListWidth (*list, fitting);
        }
        return;
    }
    if (result == restoreFactoryId)
    {
        for (auto* list : lists)
        {
            list->visible = true;
            list->setVisible (true);
            list->width = juce::jlimit (list->minimumWidth, list->maximumWidth, factoryListWidth);
            list->setSize (list->width, list->getHeight());
        }
        // Placing the categories from the front settles one position per step: C, A, B becomes A,
        // C, B and then A, B, C.
        for (int i = 0; i < (int) categories.size(); ++i)
            moveList (categories[(size_t) i].first, i);
        resized();
        return;
    }
    if (result == saveAsDefaultId)
    {
        if (defaultSettings == nullptr)
            return;
        storeLayout (defaultSettings->lists);
        // A failed save leaves the file as it was; the layout stays in memory, and the user is told.
        SettingsSaveReport::reportIfFailed (defaultSettings->save());
        return;
    }
    for (auto* list : lists)
    {
        if (list->categoryId != result)
            continue;
        // The field and the component's visibility change together, because the layout reads the
        // first and the drawing depends on the second.
        list->visible = ! list->visible;
        list->setVisible (list->visible);
        resized();
        return;
    }
}

// An active list with a selection keeps its contents during a refill unless all lists are to be
// refilled. The three update steps each ask this, so differing flags would clear a list without
// filling it.
bool BrowserFilterComponent::isProtected (const BrowserFilterListComponent& list, int flags) const
{
    return list.active && (flags & refillAllLists) == 0 && list.hasSelection();
}

void BrowserFilterComponent::beginListsUpdate (int flags)
{
    for (auto* list : lists)
    {
        if (isProtected (*list, flags))
            continue;
        list->rememberedValues.clear();
        if ((flags & dropSelections) == 0)
        {
            // The selection is remembered by value, since rows shift with new contents, and must
            // be read before the values are cleared.
            const auto rows = list->listBox.getSelectedRows();
            for (int i = 0; i < rows.size(); ++i)
                if (const auto* value = list->getValueAt (rows[i]))
                    list->rememberedValues.add (*value);
        }
        list->values.clear();
        list->addedTexts.clear();
        list->listBox.updateContent();
    }
}

void BrowserFilterComponent::addListValues (int categoryId, const juce::String& valueText, int flags)
{
    BrowserFilterListComponent* list = nullptr;
    for (auto* candidate : lists)
        if (candidate->categoryId == categoryId)
        {
            list = candidate;
            break;
        }
    if (list == nullptr || isProtected (*list, flags & refillAllLists))
        return;

    if (list->values.empty())
        list->addedTexts.clear();
    // A text already seen since the list was emptied is dropped here, before the costlier
    // splitting. The list box learns of new values in endListsUpdate.
    if (! list->addedTexts.insert (valueText).second)
        return;

    // Pieces are remembered too: one already handled is neither tested nor inserted again.
    const auto addPiece = [list, &valueText] (const juce::String& text)
    {
        const auto piece = text.trim();
        // The whole text was recorded just above, so inserting it again would fail; the comparison
        // lets an unsplit value through. For pieces A, B, A the second A is skipped. Empty pieces
        // and ignored values, compared without regard to case, are left out.
        if (piece.isNotEmpty() && (piece == valueText || list->addedTexts.insert (piece).second)
            && ! list->ignoredValues.contains (piece, true))
            list->values.insert (piece);
    };
    if (! valueText.contains (FilterValueSeparator))
    {
        addPiece (valueText);
        return;
    }
    juce::StringArray pieces;
    pieces.addTokens (valueText, FilterValueSeparator, {});
    for (const auto& piece : pieces)
        addPiece (piece);
}

void BrowserFilterComponent::endListsUpdate (int flags)
{
    for (auto* list : lists)
    {
        if (isProtected (*list, flags))
            continue;
        if ((flags & dropSelections) != 0)
        {
            list->listBox.updateContent();
            continue;
        }
        // Remembered values are put back even if the refill did not bring them, so a selection
        // survives.
        for (const auto& value : list->rememberedValues)
            list->values.insert (value);
        // The list box must know the new row count first, because it cuts a selection down to the
        // rows it knows.
        list->listBox.updateContent();
        if (list->rememberedValues.isEmpty())
            continue;
        juce::SparseSet<int> rows;
        int row = 0;
        for (const auto& value : list->values)
        {
            // Rows follow the order of the values: with Ambient, Bass, Drums and Bass remembered,
            // the range is 1 to 2, which is row 1 alone.
            if (list->rememberedValues.contains (value, true))
                rows.addRange ({ row, row + 1 });
            ++row;
        }
        list->listBox.setSelectedRows (rows, juce::sendNotification);
    }
}

BrowserFilterViewport::BrowserFilterViewport() : juce::Viewport (juce::String()) {}

void BrowserFilterViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events heard from other components are ignored, so one wheel step does not scroll twice.
    if (e.eventComponent != this)
        return;
    if (e.mods.isCtrlDown() || e.mods.isAltDown() || e.mods.isCommandDown() || wheel.deltaX == 0.0f)
    {
        // Passed to the parent: the viewport's own vertical scrolling is not used here.
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    float distance = wheel.deltaX * (float) horizontalWheelStep * 14.0f;
    // Even the slightest movement scrolls by one pixel: 0.2 becomes 1 and -0.2 becomes -1, where
    // rounding alone would give 0.
    distance = distance < 0.0f ? juce::jmin (distance, -1.0f) : juce::jmax (distance, 1.0f);
    if (getViewedComponent() == nullptr)
        return;
    setViewPosition (getViewPositionX() - juce::roundToInt (distance), getViewPositionY());
}
