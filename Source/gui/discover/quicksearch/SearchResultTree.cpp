/*
 * Draws the quick search's result rows and turns clicks, Return and pointer movement into
 * selection and activation. MyTreeView selects the row under a moving pointer, and both a click
 * and Return end in myItemClicked, which runs the row's action or calls the SearchTreeOwner. Rows
 * copy the owner's colours when they are made but ask it for scale, sizes and query at each use,
 * and fall back to fixed values without an owner. Rows in the tree must be MyTreeViewItem objects,
 * as the comparator and keyPressed cast to that type unchecked.
 */
#include "gui/discover/quicksearch/SearchResultTree.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "gui/discover/quicksearch/QuickSearchText.h"
#include "gui/fonts/CorvaneFonts.h"

namespace
{
// Share of the row's height, so a header 22 high gets a font of about 15; other rows take their
// font size from the owner's scale alone.
constexpr float headerFontProportion = 0.6818182f;
constexpr double rowFontHeight = 18.666666666666668;

using DiscoverText::fromUtf8;

// The text in its colour, the first match of the query in the accent colour.
void appendMarked (juce::AttributedString& target, const std::string& text, const std::string& query,
                   const juce::Font& font, juce::Colour colour, juce::Colour accent)
{
    const auto mark = QuickSearchText::findHighlight (text, query);
    if (! mark)
    {
        target.append (fromUtf8 (text), font, colour);
        return;
    }
    target.append (fromUtf8 (text.substr (0, mark->begin)), font, colour);
    target.append (fromUtf8 (text.substr (mark->begin, mark->end - mark->begin)), font, accent);
    target.append (fromUtf8 (text.substr (mark->end)), font, colour);
}
} // namespace

MyTreeViewItem::MyTreeViewItem (int type, std::string titleText, std::string subtitleText,
                                std::function<void()> rowAction, SearchTreeOwner* ownerComponent, double sortScore)
    : itemType (type), title (std::move (titleText)), subtitle (std::move (subtitleText)),
      action (std::move (rowAction)), owner (ownerComponent), score (sortScore)
{
    if (owner != nullptr)
    {
        const auto colours = owner->getRowColours();
        accent = colours.accent;
        selectionFill = colours.selection;
        textColour = colours.text;
        secondaryTextColour = colours.secondaryText;
    }
}

bool MyTreeViewItem::mightContainSubItems()
{
    // True for a result row even when it has no children, which is why paintOpenCloseButton counts
    // the sub-items before it draws.
    return itemType != childRow && itemType != showMoreRow;
}

juce::String MyTreeViewItem::getUniqueName() const
{
    return fromUtf8 (title) + "@" + fromUtf8 (subtitle);
}

int MyTreeViewItem::getItemHeight() const
{
    const double scale = owner != nullptr ? owner->getRowScale() : 1.0;
    const int base = owner != nullptr ? owner->getRowHeight() : 24;
    // Truncated to a whole number: with no owner a header gets 26 (24 * 1.1 = 26.4) and the other
    // rows 24.
    if (itemType == sectionHeader)
        return static_cast<int> (base * 1.1 * scale);
    return static_cast<int> (base * scale);
}

float MyTreeViewItem::textLeft() const
{
    const double scale = owner != nullptr ? owner->getRowScale() : 1.0;
    // A "Show n more" row with a title lines up with the result rows; without one it starts at 0
    // like a child row.
    const bool indented =
        itemType == sectionHeader || itemType == resultRow || (itemType == showMoreRow && ! title.empty());
    return indented ? static_cast<float> (5.0 * scale) : 0.0f;
}

juce::AttributedString MyTreeViewItem::makeText (int height) const
{
    const bool selected = isSelected();
    const auto text = selected ? textColour.brighter (0.4f) : textColour;
    const auto secondary = selected ? secondaryTextColour.brighter (0.4f) : secondaryTextColour;
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centredLeft);
    if (itemType == sectionHeader)
    {
        const auto font = CorvaneFonts::interBold (headerFontProportion * static_cast<float> (height));
        attributed.append (fromUtf8 (title).toUpperCase() + "  " + fromUtf8 (subtitle).toUpperCase(), font, text);
        attributed.setWordWrap (juce::AttributedString::byWord);
        return attributed;
    }

    const double scale = owner != nullptr ? owner->getRowScale() : 1.0;
    const auto fontHeight = static_cast<float> (rowFontHeight * scale);
    const auto bold = CorvaneFonts::interBold (fontHeight);
    const auto regular = CorvaneFonts::interRegular (fontHeight);
    const auto query = owner != nullptr ? owner->getQuery() : std::string();
    appendMarked (attributed, title, query, bold, text, accent);
    // These two spaces are added even when the title is empty; paintItem measures them to find
    // where such a row's underline starts.
    attributed.append ("  ", bold, text);
    appendMarked (attributed, subtitle, query, regular, secondary, accent);
    attributed.setWordWrap (juce::AttributedString::none);
    return attributed;
}

void MyTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    const double scale = owner != nullptr ? owner->getRowScale() : 1.0;
    if (isSelected())
    {
        // The fill stops short of the right edge by the tree's inset: with a width of 400, an
        // inset of 12 and a scale of 1.5 it is 382 wide.
        const auto inset = owner != nullptr ? owner->getTreeLeftInset() : 12;
        g.setColour (selectionFill);
        g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width - inset * scale), static_cast<float> (height),
                                0.22f * static_cast<float> (height));
    }

    const auto x0 = textLeft();
    makeText (height).draw (g, { x0, 0.0f, static_cast<float> (width) - x0, static_cast<float> (height) });

    if (itemType != showMoreRow)
        return;
    const auto fontHeight = static_cast<float> (rowFontHeight * scale);
    const auto titleWidth = CorvaneFonts::interBold (fontHeight).getStringWidthFloat (fromUtf8 (title));
    const auto subtitleWidth = CorvaneFonts::interRegular (fontHeight).getStringWidthFloat (fromUtf8 (subtitle));
    const auto lineY = 0.91f * static_cast<float> (height);
    const auto thickness = static_cast<float> (1.4 * scale);
    if (! title.empty())
    {
        g.setColour (textColour);
        g.drawLine (x0, lineY, x0 + titleWidth + subtitleWidth, lineY, thickness);
        return;
    }
    const auto start = x0 + CorvaneFonts::interBold (fontHeight).getStringWidthFloat ("  ");
    g.setColour (secondaryTextColour);
    g.drawLine (start, lineY, start + subtitleWidth, lineY, thickness);
}

void MyTreeViewItem::paintOpenCloseButton (juce::Graphics& g, const juce::Rectangle<float>& area,
                                           juce::Colour backgroundColour, bool isMouseOver)
{
    if (getNumSubItems() == 0)
        return;
    if (auto* tree = getOwnerView())
        tree->getLookAndFeel().drawTreeviewPlusMinusBox (g, area, backgroundColour, isOpen(), isMouseOver);
}

void MyTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    myItemClicked();
}

void MyTreeViewItem::myItemClicked()
{
    if (itemType == showMoreRow)
    {
        auto* parent = getParentItem();
        if (parent == nullptr || owner == nullptr)
            return;
        // Taken before removeSubItem below deletes this row; the callback carries the path by
        // value and needs neither the row nor its parent.
        const auto path = parent->getItemIdentifierString();
        // searchOwner is a plain pointer, so the callback first asks this component whether the
        // search still exists.
        juce::Component::SafePointer<juce::Component> safeOwner (&owner->getSearchComponent());
        juce::MessageManager::callAsync (
            [safeOwner, searchOwner = owner, path]
            {
                if (safeOwner != nullptr)
                    searchOwner->expandItem (path);
            });
        // Deletes this row: nothing of it is touched afterwards.
        parent->removeSubItem (getIndexInParent());
        return;
    }
    if (action)
    {
        // The owner keeps the root (and so this item) until its next rebuild.
        if (owner != nullptr)
            owner->resetSearch();
        action();
        return;
    }
    if (mightContainSubItems())
        setOpen (! isOpen());
}

int SearchItemComparator::compareElements (juce::TreeViewItem* first, juce::TreeViewItem* second)
{
    const auto* a = static_cast<MyTreeViewItem*> (first);
    const auto* b = static_cast<MyTreeViewItem*> (second);
    // A negative result puts the first row ahead: scores 5 and 3 give -1. Equal scores fall
    // through to the name, so their order does not depend on the order of insertion.
    if (a->score > b->score)
        return -1;
    if (a->score < b->score)
        return 1;
    return a->getUniqueName().compare (b->getUniqueName());
}

MyTreeView::MouseListenerSuspender::MouseListenerSuspender (MyTreeView& treeToSuspend) : tree (&treeToSuspend)
{
    // Registration is not counted, so use one suspender at a time: the end of an inner one would
    // bring the events back for the outer one too.
    treeToSuspend.removeMouseListener (&treeToSuspend);
}

MyTreeView::MouseListenerSuspender::~MouseListenerSuspender()
{
    // The tree may be gone by now. The true asks for the events of nested components too, since
    // the rows are shown inside one.
    if (tree != nullptr)
        tree->addMouseListener (tree.getComponent(), true);
}

namespace
{
// The event's position on the screen, unrounded.
juce::Point<float> screenPositionOf (const juce::MouseEvent& event)
{
    return event.eventComponent != nullptr ? event.eventComponent->localPointToGlobal (event.position) : event.position;
}
} // namespace

MyTreeView::MyTreeView (const juce::String& componentName) : juce::TreeView (componentName)
{
    parentHierarchyChanged();
}

MyTreeView::~MyTreeView()
{
    if (watchedWindow != nullptr)
        watchedWindow->removeMouseListener (&pointerWatcher);
}

void MyTreeView::parentHierarchyChanged()
{
    juce::TreeView::parentHierarchyChanged();
    // Without a parent this is the tree itself, so it is not null even when the constructor calls.
    auto* window = getTopLevelComponent();
    if (window == watchedWindow.getComponent())
        return;
    if (watchedWindow != nullptr)
        watchedWindow->removeMouseListener (&pointerWatcher);
    watchedWindow = window;
    window->addMouseListener (&pointerWatcher, true);
}

void MyTreeView::PointerWatcher::note (const juce::MouseEvent& event)
{
    last = screenPositionOf (event);
}

void MyTreeView::notePointerAtRest()
{
    // Still empty when the watcher has seen no event; mouseMove then holds nothing back.
    restingPointer = pointerWatcher.last;
}

void MyTreeView::mouseMove (const juce::MouseEvent& event)
{
    const auto screenY = event.getScreenPosition().y;
    // A purely sideways move stays on the same row: neither focus nor selection changes.
    if (screenY == lastPointerY)
        return;
    lastPointerY = screenY;
    // The pointer has not moved since the rows changed under it.
    if (restingPointer.has_value() && screenPositionOf (event) == *restingPointer)
        return;
    // A real movement ends the rest, so coming back to the same spot later selects again.
    restingPointer.reset();
    grabKeyboardFocus();
    // The event may come from a nested component, while getItemAt wants a height within the tree.
    const auto local = event.getEventRelativeTo (this).getPosition();
    if (auto* item = getItemAt (local.y); item != nullptr && ! item->isSelected())
        item->setSelected (true, true, juce::sendNotification);
}

bool MyTreeView::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey) && key.getModifiers().isAnyModifierKeyDown() == false)
        if (auto* selected = getSelectedItem (0))
        {
            // Activation can delete the row, so it is not used after this call.
            static_cast<MyTreeViewItem*> (selected)->myItemClicked();
            return true;
        }
    return juce::TreeView::keyPressed (key);
}
