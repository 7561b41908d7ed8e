/*
 * Paints a folder row of the tree and turns mouse input on it into openness changes and listener
 * calls. Painting and clicking share one piece of state: paintItem places the three dots and
 * stores their square, and itemClicked tests the pointer against that square. Clicks, double
 * clicks and selection changes go on to the listeners with the bank index and a program index of
 * -1, which tells them that a folder was meant and not a program.
 */
#include "gui/managers/ProgramManagerTreeViewItem.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/fonts/CorvaneFonts.h"

// JUCE's listener list registers a stack iterator while it calls the listeners and removes it on
// return; GCC 12 takes that for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

ProgramManagerTreeViewItem::ProgramManagerTreeViewItem (int bank, const juce::String& itemName, int itemType,
                                                        bool current, bool isDimmed, bool highlight)
    : bankIndex (bank), name (itemName), type (itemType), isCurrentBank (current), dimmed (isDimmed),
      highlightCurrent (highlight)
{
}

ProgramManagerTreeViewItem::~ProgramManagerTreeViewItem() = default;

// The prefix keeps a bank's folder apart from other kinds of items. A type that is neither root
// nor folder gets an empty name.
juce::String ProgramManagerTreeViewItem::getUniqueName() const
{
    if (type == root)
        return RootItemUniqueName;
    if (type == folder)
        return BankItemUniqueNamePrefix + name;
    return {};
}

int ProgramManagerTreeViewItem::getItemWidth() const
{
    // The owner view is null until the item hangs in a tree; -1 then asks JUCE for the full
    // available width.
    auto* tree = getOwnerView();
    return tree != nullptr ? tree->getWidth() : -1;
}

int ProgramManagerTreeViewItem::getItemHeight() const
{
    return rowHeight;
}

void ProgramManagerTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const float m = marginRatio * w;
    const int inset = (int) (0.01f * w);
    // Dimming wins over the accent, so a dimmed current bank is not highlighted.
    const auto colour = dimmed                                ? juce::Colour (dimmedColour)
                        : (isCurrentBank && highlightCurrent) ? juce::Colour (accentColour)
                                                              : juce::Colours::white;
    int textX = inset;

    if (type == folder)
    {
        g.setColour (juce::Colour (barColour));
        g.fillRoundedRectangle (m, 0.095f * h, w - 2.0f * m, 0.81f * h, 4.0f);
        // An open folder's bar joins its table below with square lower corners.
        if (isOpen() && ! dimmed)
            g.fillRect (m, 0.5f * h, w - 2.0f * m, 0.5f * h);

        const bool open = isOpen();
        if (auto icon = CorvaneResourceLoader::getDrawable (open ? "IconFolderOpen.svg" : "IconFolder.svg"))
        {
            icon->replaceColour (juce::Colours::black, colour);
            // A smaller inset makes the open icon larger inside the same square of 0.48 h: at h =
            // 20 the side is 6.6 when open and 5.6 when closed.
            const float k = open ? 0.075f : 0.1f;
            const float side = juce::jmax (0.48f * h - 2.0f * k * h, 0.0f);
            icon->drawWithin (g, { m + (float) inset + k * h, 0.26f * h + k * h, side, side },
                              juce::RectanglePlacement::stretchToFit, 1.0f);
            // The name moves right to clear the icon; without an icon it starts at the plain
            // inset.
            textX = (int) (0.48f * h + m + 2.0f * (float) inset);
        }
    }

    g.setColour (colour);
    g.setFont (type == folder ? CorvaneFonts::interBold (0.35f * h) : CorvaneFonts::interRegular (0.35f * h));
    g.drawText (name, textX, 0, width, height, juce::Justification::centredLeft, true);

    const float side = 0.46f * h;
    const float x = w - m - 0.5f * h;
    const float y = 0.27f * h;
    // Kept in row coordinates for the hit test in itemClicked. Until the first paint it is empty
    // and matches no click.
    optionsArea = { x, y, side, side };
    // The step makes the last dot end at the foot of the square: for a side of 10, dots of 2 start
    // at 0, 4 and 8.
    const float dot = 0.2f * side;
    const float step = (side - dot) / 2.0f;
    g.setColour (juce::Colours::white);
    for (int i = 0; i < 3; ++i)
        g.fillEllipse (x + side / 2.0f - dot / 2.0f, y + (float) i * step, dot, dot);
}

void ProgramManagerTreeViewItem::itemClicked (const juce::MouseEvent& e)
{
    const bool onOptions = optionsArea.getX() <= e.position.x && e.position.x < optionsArea.getRight()
                           && optionsArea.getY() <= e.position.y && e.position.y < optionsArea.getBottom();
    // A popup click or one on the dots leaves the openness alone. The toggle comes first, so
    // listeners find the folder in its new state.
    if (! e.mods.isPopupMenu() && ! onOptions)
        setOpen (! isOpen());
    listeners.call ([&] (Listener& l) { l.itemClicked (bankIndex, programIndex, e, onOptions); });
}

// Replaces the base class's reaction, which would toggle the openness here as well.
void ProgramManagerTreeViewItem::itemDoubleClicked (const juce::MouseEvent& e)
{
    listeners.call ([&] (Listener& l) { l.itemDoubleClicked (bankIndex, programIndex, &e); });
}

void ProgramManagerTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    listeners.call ([&] (Listener& l) { l.itemSelectionChanged (bankIndex, programIndex, isNowSelected); });
}
