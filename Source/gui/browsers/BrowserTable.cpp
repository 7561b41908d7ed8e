/*
 * Puts a JUCE table in front of a Rows object: Rows supplies the items, the columns, loading and
 * sorting, while this code handles drawing, column widths, keys and hover. Column layouts come
 * from the instance layout, the stored settings or the factory widths into the header, and go back
 * through saveColumns or saveAsDefault. A click on a title changes the header's sort state, which
 * JUCE reports to sortOrderChanged, and that has Rows reorder itself before the table refreshes.
 * The favourite hearts are cell components whose visibility depends on `hoveredRow`, which the
 * mouse callbacks maintain and the selection and scroll callbacks reuse.
 */
#include "gui/browsers/BrowserTable.h"
#include "gui/SettingsSaveReport.h"

#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int resizableColumnFlags = juce::TableHeaderComponent::defaultFlags; // 31
// Without the resizable, draggable and column-menu flags, the user can sort by the hearts but
// cannot resize, move or hide their column.
constexpr int favouriteColumnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::sortable;
// A column of fixed width: everything but resizing.
constexpr int fixedColumnFlags = resizableColumnFlags & ~juce::TableHeaderComponent::resizable; // 29
// How close to a column border a double click must land to fit the column.
constexpr int borderReach = 3;

bool isDarkScheme()
{
    return CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
}

juce::Font getCellFont()
{
    // Used both to paint cells and to measure them in getColumnAutoSizeWidth; the two must agree
    // or fitted columns would cut text off.
    return juce::Font (14.0f, juce::Font::plain);
}

} // namespace

// Scales the basic width of one eighth of the browser. In a browser 1000 wide, that is 125 for
// most ids, 166 for id 3, 82 for id 6 and 375 for id 14, after cutting to whole pixels.
float BrowserTable::Rows::getFactoryWidthFactor (int columnId)
{
    if (columnId == 3 || columnId == 5)
        return 1.33f;
    if (columnId == 6 || columnId == 11)
        return 0.66f;
    if (columnId == 14)
        return 3.0f;
    return 1.0f;
}

//==============================================================================
class BrowserTable::Header : public juce::TableHeaderComponent
{
public:
    explicit Header (BrowserTable& ownerTable) : owner (ownerTable) {}

    // An id never added reads as not allowed.
    bool allowsAutoSize (int columnId) const
    {
        const auto found = autoSizeAllowed.find (columnId);
        return found != autoSizeAllowed.end() && found->second;
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        const int x = e.x;
        const int count = getNumColumns (true);
        if (x < 0 || count == 0)
            return;
        // Walks the visible columns, adding up widths until one ends beyond the click. With widths
        // 100 and 80, a click at 98 is 2 before the first column's end and fits that column; a
        // click at 102 falls in the second column, 2 past its start, and also fits the first.
        // Clicks past the last column do nothing.
        int left = 0;
        for (int i = 0; i < count; ++i)
        {
            const int id = getColumnIdOfIndex (i, true);
            const int right = left + getColumnWidth (id);
            if (right > x)
            {
                // JUCE gives id 0 for an index without a column.
                if (id == 0)
                    return;
                if (std::abs (x - right) <= borderReach && allowsAutoSize (id))
                    owner.table.autoSizeColumn (id);
                else if (i > 0 && std::abs (x - left) <= borderReach)
                    if (const int before = getColumnIdOfIndex (i - 1, true); allowsAutoSize (before))
                        owner.table.autoSizeColumn (before);
                return;
            }
            left = right;
        }
    }

    void columnClicked (int columnId, const juce::ModifierKeys& mods) override
    {
        // Plain clicks cycle ascending, descending, unsorted.
        if (columnId == getSortColumnId() && ! isSortedForwards() && ! mods.isPopupMenu())
        {
            // No column has id 0, so this clears the sort mark; sortOrderChanged then receives 0
            // and restores the build order.
            setSortColumnId (0, true);
            return;
        }
        juce::TableHeaderComponent::columnClicked (columnId, mods);
    }

    void addMenuItems (juce::PopupMenu& menu, int columnIdClicked) override
    {
        // JUCE's entries for showing and hiding columns come first.
        juce::TableHeaderComponent::addMenuItems (menu, columnIdClicked);
        // The id is 0 when the click hit no column; the entries below are then listed but
        // disabled.
        const bool onColumn = columnIdClicked != 0;
        menu.addSeparator();
        menu.addItem (fitColumnItemId, "Resize column to fit", onColumn && allowsAutoSize (columnIdClicked));
        menu.addItem (fitAllItemId, "Resize all to fit", onColumn);
        menu.addSeparator();
        menu.addItem (restoreFactoryItemId, "Restore factory settings", onColumn);
        menu.addSeparator();
        menu.addItem (saveAsDefaultItemId, "Save as default settings", onColumn);
    }

    void reactToMenuItem (int menuReturnId, int columnIdClicked) override
    {
        switch (menuReturnId)
        {
            case saveAsDefaultItemId: owner.saveAsDefault(); break;
            case restoreFactoryItemId:
                owner.resetColumnsToFactory (owner.table.getWidth());
                setSortColumnId (0, true);
                break;
            case fitColumnItemId: owner.table.autoSizeColumn (columnIdClicked); break;
            case fitAllItemId: owner.table.autoSizeAllColumns(); break;
            // JUCE takes the remaining ids as column ids and toggles that column's visibility, so
            // the item ids above must differ from every column id.
            default: juce::TableHeaderComponent::reactToMenuItem (menuReturnId, columnIdClicked); break;
        }
    }

    // Filled by addColumn. Removing columns leaves the entries in place, and adding the same id
    // again overwrites its entry.
    std::map<int, bool> autoSizeAllowed;

private:
    BrowserTable& owner;
};

//==============================================================================
BrowserTable::BrowserTable (Rows& browserRows, PluginGlobalSettings& globalSettings, int sectionNumber)
    : rows (browserRows), settings (globalSettings), section (sectionNumber)
{
    auto ownedHeader = std::make_unique<Header> (*this);
    // The table owns the header from the next line on; this pointer is kept for the calls that
    // need the Header type.
    header = ownedHeader.get();
    table.setHeader (std::move (ownedHeader));
    // JUCE asks for the row count at once, so the Rows object must already be able to answer while
    // this constructor runs.
    table.setModel (this);
    table.setRowHeight (rowHeight);
    table.setHeaderHeight (headerHeight);
    table.setOutlineThickness (1);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    // The true also delivers events from the rows and cells inside the table, which the hover
    // tracking needs.
    table.addMouseListener (this, true);
    table.addKeyListener (this);
    applyColourScheme();
}

BrowserTable::~BrowserTable()
{
    // Detached before the members go, so the table cannot call back during its own destruction.
    table.removeKeyListener (this);
    table.removeMouseListener (this);
    table.setModel (nullptr);
}

juce::String BrowserTable::getAttributeName (const juce::String& title)
{
    if (juce::XmlElement::isValidXmlName (title))
        return title;
    // For example, "Date / Time" becomes "DateTime".
    return title.removeCharacters (" /");
}

juce::String BrowserTable::getCellText (int row, int columnId)
{
    // A row without an item and an item without the attribute both give empty text.
    auto* item = rows.getVisibleRow (row);
    return item != nullptr ? item->getStringAttribute (getColumnAttribute (columnId)) : juce::String();
}

//==============================================================================
void BrowserTable::addColumn (const juce::String& title, int columnId, int width)
{
    const bool favourite = columnId == rows.getFavouriteColumnId();
    const int fixedWidth = rows.getFixedColumnWidth (columnId);
    // The favourite column gets its own flags even if it also has a fixed width.
    const int flags = favourite ? favouriteColumnFlags : fixedWidth > 0 ? fixedColumnFlags : resizableColumnFlags;
    // A positive fixed width overrides the requested one, so a stored layout cannot change it. The
    // -1 means no upper limit.
    header->addColumn (title, columnId, fixedWidth > 0 ? fixedWidth : width, minimumColumnWidth, -1, flags);
    header->autoSizeAllowed[columnId] = fixedWidth <= 0;
}

void BrowserTable::resetColumnsToFactory (int browserWidth)
{
    // Ids must be unique in a JUCE header, so the old columns go before the same ids are added
    // again.
    header->removeAllColumns();
    const int favourite = rows.getFavouriteColumnId();
    for (const int id : rows.getColumnList())
    {
        // Each width is worked out in floating point and cut to whole pixels.
        const float width = (float) browserWidth * 0.125f * rows.getFactoryWidthFactor (id);
        addColumn (id == favourite ? juce::String() : rows.getColumnTitle (id), id, (int) width);
    }
}

void BrowserTable::restoreColumns (const ColumnLayout& instanceLayout, int browserWidth)
{
    // The cast gives null if the section has no settings or settings of another type.
    const auto* stored = dynamic_cast<TableSettings*> (settings.getSubSettings (section));
    // An instance layout counts as present only if it has an entry for column 1; otherwise the
    // stored default is tried, then the factory widths.
    const bool fromInstance = instanceLayout.contains (1);
    if (! fromInstance && (stored == nullptr || stored->columns.isEmpty()))
    {
        resetColumnsToFactory (browserWidth);
        return;
    }
    // `stored` cannot be null when it is read here, since the test above has returned in that
    // case.
    const ColumnLayout& source = fromInstance ? instanceLayout : stored->columns;
    const int favourite = rows.getFavouriteColumnId();
    const auto columnList = rows.getColumnList();
    std::vector<TableSettings::ColumnSettings> entries;
    // Going by the current column list drops layout entries for ids that are no longer in it.
    for (const int id : columnList)
    {
        TableSettings::ColumnSettings entry;
        if (source.contains (id))
            entry = source.get (id);
        else
        {
            // A column the layout does not know goes last (the hearts first).
            entry.index = id == favourite ? -1 : columnList.size() - 1;
            entry.width = (int) ((float) browserWidth * 0.125f);
            entry.visible = true;
            entry.sorting = 0;
        }
        entry.id = id;
        // Keeps widths from a stored layout, as well as those just worked out, within usable
        // limits.
        entry.width = juce::jlimit (minimumColumnWidth, maximumStoredWidth, (int) entry.width);
        entries.push_back (entry);
    }
    // Stable, so columns with equal indices keep the order of the column list.
    std::stable_sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return a.index < b.index; });

    header->removeAllColumns();
    for (const auto& entry : entries)
    {
        addColumn (entry.id == favourite ? juce::String() : rows.getColumnTitle (entry.id), entry.id, entry.width);
        header->setColumnVisible (entry.id, entry.visible);
        // 1 means ascending and any other non-zero value descending, matching getColumnSettings.
        // Setting a sort column replaces the previous one, so the last marked entry wins.
        if (entry.sorting != 0)
            header->setSortColumnId (entry.id, entry.sorting == 1);
    }
}

void BrowserTable::saveColumns (ColumnLayout& instanceLayout)
{
    // The false counts hidden columns too, so their place and width are kept for when they are
    // shown again.
    for (int i = 0; i < header->getNumColumns (false); ++i)
    {
        const auto entry = getColumnSettings (i);
        instanceLayout.set (entry.id, entry);
    }
}

void BrowserTable::saveAsDefault()
{
    auto* stored = dynamic_cast<TableSettings*> (settings.getSubSettings (section));
    // A header without columns has no layout to store, so the default is left alone.
    if (stored == nullptr || header->getNumColumns (false) == 0)
        return;
    for (int i = 0; i < header->getNumColumns (false); ++i)
    {
        const auto entry = getColumnSettings (i);
        stored->columns.set (entry.id, entry);
    }
    SettingsSaveReport::reportIfFailed (settings.saveSubSettings (*stored));
}

TableSettings::ColumnSettings BrowserTable::getColumnSettings (int position)
{
    TableSettings::ColumnSettings entry;
    // The position counts hidden columns, as in the loops that call this.
    entry.id = header->getColumnIdOfIndex (position, false);
    entry.index = position;
    entry.name = Norvex::String (header->getColumnName (entry.id).toRawUTF8());
    entry.width = header->getColumnWidth (entry.id);
    entry.visible = header->isColumnVisible (entry.id);
    // Stores 0 for unsorted, 1 for ascending and -1 for descending. An unsorted header reports
    // sort id 0, which would equal the id of a position without a column, hence the extra test for
    // 0.
    entry.sorting = header->getSortColumnId() != entry.id || entry.id == 0 ? 0 : header->isSortedForwards() ? 1 : -1;
    return entry;
}

//==============================================================================
juce::Colour BrowserTable::getBackgroundColour()
{
    return juce::Colour (isDarkScheme() ? 0xff161616 : 0xffb6b6b6);
}

juce::Colour BrowserTable::getAccentColour()
{
    return juce::Colour (isDarkScheme() ? 0xff43fe65 : 0xff8216b1);
}

juce::Colour BrowserTable::getTextColour()
{
    return isDarkScheme() ? juce::Colours::white : juce::Colours::black;
}

juce::Colour BrowserTable::getSelectionColour()
{
    return juce::Colour (isDarkScheme() ? 0xff6f657b : 0xffaf9dc4);
}

void BrowserTable::applyColourScheme()
{
    const juce::Colour base (isDarkScheme() ? 0xff2f2f2f : 0xffdddcdc);
    // The two row shades are worked out once per scheme; the accent, text and selection colours
    // are looked up while painting. A scheme change therefore has to come through here.
    rowColours[0] = base.contrasting (0.1f);
    rowColours[1] = base.contrasting (0.05f);
    header->setColour (juce::TableHeaderComponent::outlineColourId, getBackgroundColour());
    // Makes JUCE refresh the cell components too, which gives the hearts images in the new tint.
    table.updateContent();
    table.repaint();
}

int BrowserTable::getNumRows()
{
    return rows.getNumVisibleRows();
}

void BrowserTable::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    // The lowest bit alternates the shades: row 4 takes the first, row 5 the second.
    g.fillAll (selected ? getSelectionColour() : rowColours[row & 1]);
}

void BrowserTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // A row number past the end gets no content, just the separator line.
    if (row < getNumRows())
    {
        const auto textColour = rows.isCurrentRow (row) ? getAccentColour() : getTextColour();
        const auto rowColour = selected ? getSelectionColour() : rowColours[row & 1];
        // True means that Rows has drawn the cell itself; otherwise its attribute is drawn as
        // plain text.
        if (! rows.paintCellContent (g, row, columnId, width, height, textColour, rowColour))
        {
            g.setFont (getCellFont());
            g.setColour (textColour);
            g.drawText (getCellText (row, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        }
    }
    g.setColour (rowColours[0]);
    g.drawLine ((float) width - 1.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f, 1.0f);
}

const std::pair<std::unique_ptr<juce::Drawable>, std::unique_ptr<juce::Drawable>>&
BrowserTable::heartImagesIn (juce::Colour tint)
{
    // One pair of images is kept per tint and shared by the cells, so scrolling does not build
    // them again. A pair with a missing image is built anew on the next call.
    auto& images = heartImages[tint.getARGB()];
    if (images.first == nullptr || images.second == nullptr)
        images = PresetBrowserUtils::makeHeartImages (tint);
    return images;
}

juce::Component* BrowserTable::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    if (row >= getNumRows())
    {
        // JUCE hands over ownership of the existing component: it must be either returned or
        // deleted here.
        delete existing;
        return nullptr;
    }
    // Ownership of the existing component passes on with this call.
    if (columnId != rows.getFavouriteColumnId())
        return rows.refreshOtherCellComponent (row, columnId, existing);
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (existing);
    if (cell == nullptr)
    {
        // Reached with null or with a component of another type; deleting null does nothing.
        delete existing;
        cell = new PresetBrowserUtils::FavouriteColumnComponent (rows);
    }
    // JUCE reuses cells for other rows while scrolling, so the key and the images are set on every
    // refresh, not just on creation.
    cell->setRowAndItem (rows.getHeartKey (row), getCellText (row, 2), getCellText (row, 1));
    const auto& [outline, filled] = heartImagesIn (rows.isCurrentRow (row) ? getAccentColour() : getTextColour());
    PresetBrowserUtils::setHeartImages (*cell, outline.get(), filled.get());
    return cell;
}

//==============================================================================
void BrowserTable::cellClicked (int row, int, const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        rows.showRowMenu (row);
}

void BrowserTable::cellDoubleClicked (int row, int, const juce::MouseEvent&)
{
    rows.loadRow (row);
}

void BrowserTable::returnKeyPressed (int lastRowSelected)
{
    rows.loadRow (lastRowSelected);
}

void BrowserTable::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    if (getNumRows() <= 0)
        return;
    // The third click on a title, or any other clearing of the sort, ends here.
    if (newSortColumnId == 0)
    {
        rows.restoreBuildOrder();
        table.updateContent();
        return;
    }
    // True means that Rows has dealt with the change by rebuilding, so sorting here is skipped.
    if (rows.rebuildRowsForSortChange())
        return;
    rows.sortRows (newSortColumnId, isForwards);
    table.updateContent();
    // JUCE remembers the selection by row number, which after sorting belongs to another item, so
    // Rows selects its item again once the table knows the new order.
    rows.reselectItem();
    table.repaint();
}

int BrowserTable::getColumnAutoSizeWidth (int columnId)
{
    // Fitting all columns asks for fixed ones too, and this answer leaves them as they are.
    if (const int fixedWidth = rows.getFixedColumnWidth (columnId); fixedWidth > 0)
        return fixedWidth;
    // The header's font is the one its look-and-feel sets while drawing a column.
    juce::Image probe (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (probe);
    // Drawn into a one-pixel image just to have the font set on the graphics context, from which
    // it is read back.
    table.getLookAndFeel().drawTableHeaderColumn (g, *header, {}, 0, 0, headerHeight, false, false, 0);
    const auto headerFont = g.getCurrentFont();
    // A title 52.3 pixels wide needs 53 + 21 = 74. If the widest cell text measures 80.1, it needs
    // 81 + 8 = 89, and the column becomes 89. Every row is measured, not just those on screen, so
    // the time grows with the row count.
    int width = (int) std::ceil (headerFont.getStringWidthFloat (rows.getColumnTitle (columnId))) + 21;
    const auto cellFont = getCellFont();
    for (int row = 0; row < getNumRows(); ++row)
        width = std::max (width, (int) std::ceil (cellFont.getStringWidthFloat (getCellText (row, columnId))) + 8);
    return width;
}

//==============================================================================
void BrowserTable::showHeartOf (int row, bool evenWhenOff)
{
    if (row == -1)
        return;
    // Rows scrolled out of view have no cell component, so the cast gives null and nothing
    // happens. With `evenWhenOff` false, only the heart of a favourite stays visible.
    if (auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
            table.getCellComponent (rows.getFavouriteColumnId(), row)))
        cell->heartButton.setVisible (evenWhenOff || cell->heartButton.getToggleState());
}

void BrowserTable::selectedRowsChanged (int)
{
    showHeartOf (hoveredRow, true);
}

void BrowserTable::listWasScrolled()
{
    showHeartOf (hoveredRow, true);
}

void BrowserTable::refreshHookRan()
{
    // Counts down and acts once: from 2, the first call leaves 1 and the second reaches 0 and
    // shows the heart. At 0 the first test fails, so the counter never goes below it.
    if (refreshesBeforeHeartShows > 0 && --refreshesBeforeHeartShows == 0)
        showHeartOf (hoveredRow, true);
}

void BrowserTable::mouseMove (const juce::MouseEvent& e)
{
    // The event may come from a cell or row, with coordinates relative to that component.
    const auto position = e.getEventRelativeTo (&table).getPosition();
    const int row = table.getRowContainingPosition (position.x, position.y);
    if (row == hoveredRow)
        return;
    // The old row is handled before the new one, and its heart stays if the item is a favourite.
    showHeartOf (hoveredRow, false);
    showHeartOf (row, true);
    hoveredRow = row;
}

void BrowserTable::mouseExit (const juce::MouseEvent&)
{
    showHeartOf (hoveredRow, false);
    // Leaving a cell for its neighbour also arrives here. With -1 stored, the next move counts as
    // a new row and shows the heart again, even in the same row.
    hoveredRow = -1;
}

bool BrowserTable::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (originatingComponent != &table)
        return false;
    const int count = getNumRows();
    const auto selectAndLoad = [this] (int row)
    {
        rows.loadRow (row);
        table.selectRow (row);
    };
    // Left unhandled so that the key can travel on to others.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return false;
    if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::upKey))
    {
        // Rows may do the step itself; true means it has.
        if (rows.stepToAdjacentRow (key.isKeyCode (juce::KeyPress::downKey)))
            return true;
        if (count > 0)
        {
            // With several rows selected, the topmost is the starting point; -1 stands for none.
            // In five rows, down from 4 wraps to 0 and up from 0 wraps to 4; with no selection,
            // down starts at 0 and up at 4.
            const int selected = table.getSelectedRows().isEmpty() ? -1 : table.getSelectedRows()[0];
            if (key.isKeyCode (juce::KeyPress::downKey))
                selectAndLoad (selected < count - 1 ? selected + 1 : 0);
            else
                selectAndLoad (selected >= 1 ? selected - 1 : count - 1);
        }
        // Used up even in an empty table, so the list box does not also move the selection.
        return true;
    }
    const auto character = key.getTextCharacter();
    // Control characters and shortcuts with Command or Ctrl are left to other handlers.
    if (character < 32 || character == 127 || key.getModifiers().isCommandDown() || key.getModifiers().isCtrlDown())
        return false;
    // Type-ahead: the first row starting with the upper-case letter, else with each following code.
    const int code = (int) juce::CharacterFunctions::toUpperCase (character);
    // Searches the column the table is sorted by, or column 2 when it is unsorted.
    const int column = header->getSortColumnId() != 0 ? header->getSortColumnId() : 2;
    for (int wanted = code; wanted <= 126; ++wanted)
        for (int row = 0; row < count; ++row)
            if ((int) getCellText (row, column)[0] == wanted)
            {
                // Unlike the arrow keys, a typed jump does not call loadRow.
                table.selectRow (row);
                return true;
            }
    return true;
}
