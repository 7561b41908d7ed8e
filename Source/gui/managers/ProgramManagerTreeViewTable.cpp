/*
 * Shows the programs of an open folder as a table inside the tree. A tree item reserves the height
 * and creates the component when the tree asks for it; the component holds the bank's rows as
 * sorted XML and answers the table's questions from them. User input goes out through the
 * listeners, while selection changes made elsewhere come back as broadcast messages and are
 * applied without being reported again. Row numbers follow the sorted names, so they are
 * translated to program indices before they leave the component.
 */
#include "gui/managers/ProgramManagerTreeViewTable.h"

#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/managers/XmlRowAttributeComparator.h"

// JUCE's listener list registers a stack iterator while it calls the listeners and removes it on
// return; GCC 12 takes that for a dangling pointer.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

// The data interface must not be null, since it is read at once; the broadcaster may be.
ProgramManagerTreeViewTableComponent::ProgramManagerTreeViewTableComponent (
    juce::ActionBroadcaster* broadcasterToUse, ProgramManagerTreeViewTableItemDataInterface* data, int bank)
    : columnNames (data->getColumnNames()), nameColumnId (data->getNameColumnId()), broadcaster (broadcasterToUse),
      dataInterface (data), bankIndex (bank)
{
    if (broadcaster != nullptr)
        broadcaster->addActionListener (this);

    // The table may ask for its row count from here on, before refreshRows has created the rows,
    // hence the null checks on them.
    table.setModel (this);
    table.setMultipleSelectionEnabled (false);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    table.setOutlineThickness (1);
    table.setRowHeight (rowHeight);
    table.setHeaderHeight (headerHeight);
    // Listening to nested children as well lets mouseMove follow the pointer over the cells, whose
    // events would otherwise stay with them.
    table.addMouseListener (this, true);

    auto& header = table.getHeader();
    header.setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0xff161616));
    header.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colours::transparentBlack);
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (headerFillColour));
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);
    header.setPopupMenuActive (false);
    addAndMakeVisible (table);

    rowColours[0] = juce::Colour (headerFillColour).contrasting (0.1f);
    rowColours[1] = juce::Colour (headerFillColour).contrasting (0.05f);

    // Ids start at 1 because JUCE does not allow a column id of 0. The favourite column has no
    // visible title and a fixed width of 20; its title in columnNames still identifies it.
    for (int i = 0; i < columnNames.size(); ++i)
    {
        const bool favourite = columnNames[i] == "Favourite";
        header.addColumn (favourite ? juce::String() : columnNames[i], i + 1, favourite ? 20 : 150, 20, -1,
                          favourite ? juce::TableHeaderComponent::visible
                                    : juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);
    }
    refreshRows();
}

// The table is declared before the rows and so destroyed after them; taking the model away first
// keeps it from calling back into members that are gone.
ProgramManagerTreeViewTableComponent::~ProgramManagerTreeViewTableComponent()
{
    if (broadcaster != nullptr)
        broadcaster->removeActionListener (this);
    table.removeMouseListener (this);
    table.setModel (nullptr);
}

// Clearing comes before the bank test, so a table of another bank ends up with no selection. The
// change runs through selectedRowsChanged, and a caller that wants no report must set the suppress
// flag first.
void ProgramManagerTreeViewTableComponent::selectRecordedProgram()
{
    table.deselectAllRows();
    const int bank = dataInterface->getSelectedBankIndex();
    const int program = dataInterface->getSelectedProgramIndex();
    if (bank == -1 || program == -1 || bank != bankIndex)
        return;
    // Rows with the same name give the same program index, so the first of them is selected.
    for (int row = 0; row < getNumRows(); ++row)
        if (getProgramIndexForRow (row) == program)
        {
            table.selectRow (row);
            return;
        }
}

// Gives the key under which a column's value is read from a row element, so fillRows must write
// its attributes under the same names. Titles that are no valid XML names lose their spaces and
// slashes: "Bank / Name" becomes "BankName".
juce::String ProgramManagerTreeViewTableComponent::getAttributeNameForColumn (int columnId) const
{
    const auto title = columnNames[columnId - 1];
    if (juce::XmlElement::isValidXmlName (title))
        return title;
    return title.removeCharacters (" ").removeCharacters ("/");
}

// Looks the program up by name, since sorting has separated row numbers from program indices. A
// row without an element gives -1.
int ProgramManagerTreeViewTableComponent::getProgramIndexForRow (int row)
{
    auto* element = rows != nullptr ? rows->getChildElement (row) : nullptr;
    if (element == nullptr)
        return -1;
    return dataInterface->getProgramIndex (bankIndex,
                                           element->getStringAttribute (getAttributeNameForColumn (nameColumnId)));
}

void ProgramManagerTreeViewTableComponent::refreshRows()
{
    // fillRows appends, so a fresh element is needed or the earlier rows would stay. Pointers to
    // the old row elements are invalid after this.
    rows = std::make_unique<juce::XmlElement> ("data");
    dataInterface->fillRows (bankIndex, *rows);
    const auto nameAttribute = getAttributeNameForColumn (nameColumnId);
    XmlRowAttributeComparator comparator { nameAttribute, nameAttribute, 1 };
    rows->sortChildElements (comparator);
    // Comes after filling and sorting, because the table reads the new row count and refreshes its
    // cells here.
    table.updateContent();
    repaint();
}

void ProgramManagerTreeViewTableComponent::resized()
{
    // Uses the same ratio as the folder's bar so that the edges line up: at a width of 400 the
    // table starts at 9 and is 381 wide.
    const float margin = ProgramManagerTreeViewItem::marginRatio * (float) getWidth();
    table.setBounds ((int) margin, 0, (int) ((float) getWidth() - 2.0f * margin), getHeight());
}

int ProgramManagerTreeViewTableComponent::getNumRows()
{
    return rows != nullptr ? rows->getNumChildElements() : 0;
}

// Compares names, not indices, so rows of the current bank that share the current program's name
// are all marked.
bool ProgramManagerTreeViewTableComponent::isCurrentRow (int row)
{
    auto* element = rows != nullptr ? rows->getChildElement (row) : nullptr;
    return element != nullptr && dataInterface->getBankName (bankIndex) == dataInterface->getCurrentBankName()
           && element->getStringAttribute (getAttributeNameForColumn (nameColumnId))
                  == dataInterface->getCurrentProgramName();
}

void ProgramManagerTreeViewTableComponent::paintRowBackground (juce::Graphics& g, int rowNumber, int, int,
                                                               bool rowIsSelected)
{
    g.fillAll (rowIsSelected ? juce::Colour (selectedRowColour) : rowColours[rowNumber % 2]);
}

void ProgramManagerTreeViewTableComponent::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width,
                                                      int height, bool)
{
    if (auto* element = rows != nullptr ? rows->getChildElement (rowNumber) : nullptr)
    {
        g.setFont (juce::Font (14.0f));
        g.setColour (isCurrentRow (rowNumber) ? juce::Colour (ProgramManagerTreeViewItem::accentColour)
                                              : juce::Colours::white);
        g.drawText (element->getStringAttribute (getAttributeNameForColumn (columnId)), 2, 0, width - 4, height,
                    juce::Justification::centredLeft, true);
    }
    // Drawn even for a row without data, so the column divider does not break off.
    g.setColour (rowColours[0]);
    g.drawLine ((float) width - 1.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f, 1.0f);
}

// JUCE hands over the existing cell component, which must be either returned or deleted here. A
// favourite cell is used again for whatever row it now stands in, so its bank, program name and
// heart colour are set on each call.
juce::Component* ProgramManagerTreeViewTableComponent::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                                                juce::Component* existing)
{
    auto* element = rows != nullptr ? rows->getChildElement (rowNumber) : nullptr;
    if (element == nullptr || columnId != getFavouriteColumnId())
    {
        // Deleting is fine when there was no component, as delete accepts null.
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new PresetBrowserUtils::FavouriteColumnComponent (*dataInterface);
    }
    cell->setRowAndItem (-1, dataInterface->getBankName (bankIndex),
                         element->getStringAttribute (getAttributeNameForColumn (nameColumnId)));
    PresetBrowserUtils::setHeartImages (*cell, isCurrentRow (rowNumber)
                                                   ? juce::Colour (ProgramManagerTreeViewItem::accentColour)
                                                   : juce::Colours::white);
    return cell;
}

void ProgramManagerTreeViewTableComponent::mouseMove (const juce::MouseEvent& e)
{
    if (getFavouriteColumnId() == 0)
        return;
    // The event may come from a nested child and carry that child's coordinates.
    const auto inTable = e.getEventRelativeTo (&table);
    int row = -1;
    if (inTable.x >= 0 && inTable.x < table.getWidth())
    {
        auto* viewport = table.getViewport();
        // Takes the header off and adds the scrolled distance: with the viewport at y = 21,
        // unscrolled, a pointer at y = 70 gives 49 / 22 = row 2.
        const int candidate = (inTable.y + viewport->getViewPositionY() - viewport->getY()) / table.getRowHeight();
        // The sign is tested on the undivided distance, because integer division rounds towards
        // zero: -11 / 22 is 0, and a pointer over the header would count as row 0.
        if (inTable.y + viewport->getViewPositionY() - viewport->getY() >= 0 && candidate < getNumRows())
            row = candidate;
    }
    if (row == hoverRow)
        return;
    // Must run before hoverRow changes, as it works on the row being left.
    updateHoverFavourite (false);
    // There is no cell component for a row that is off screen; the cast then gives null and
    // nothing is shown.
    if (row != -1)
        if (auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
                table.getCellComponent (getFavouriteColumnId(), row)))
            cell->heartButton.setVisible (true);
    hoverRow = row;
}

// Resetting the hover row matters when the pointer merely crosses into another child: the next
// mouseMove then sees a change and shows the heart again.
void ProgramManagerTreeViewTableComponent::mouseExit (const juce::MouseEvent&)
{
    updateHoverFavourite (false);
    hoverRow = -1;
}

// With false the hovered row's heart stays visible if it is toggled on, so favourites keep theirs
// after the pointer has left.
void ProgramManagerTreeViewTableComponent::updateHoverFavourite (bool keepVisible)
{
    if (hoverRow == -1 || getFavouriteColumnId() == 0)
        return;
    if (auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
            table.getCellComponent (getFavouriteColumnId(), hoverRow)))
        cell->heartButton.setVisible (keepVisible || cell->heartButton.getToggleState());
}

void ProgramManagerTreeViewTableComponent::listWasScrolled()
{
    updateHoverFavourite (true);
}

void ProgramManagerTreeViewTableComponent::selectedRowsChanged (int lastRowSelected)
{
    updateHoverFavourite (true);
    // Without this exit, a row selected in answer to a broadcast would be reported as a new choice
    // by the user.
    if (suppressSelectionNotifications)
        return;
    const int program = getProgramIndexForRow (lastRowSelected);
    listeners.call ([&] (ProgramManagerTreeViewItem::Listener& l)
                    { l.itemSelectionChanged (bankIndex, program, true); });
}

void ProgramManagerTreeViewTableComponent::cellClicked (int rowNumber, int, const juce::MouseEvent& e)
{
    const int program = getProgramIndexForRow (rowNumber);
    // Table rows have no options dots, so that argument is false here.
    listeners.call ([&] (ProgramManagerTreeViewItem::Listener& l) { l.itemClicked (bankIndex, program, e, false); });
}

void ProgramManagerTreeViewTableComponent::cellDoubleClicked (int rowNumber, int, const juce::MouseEvent& e)
{
    const int program = getProgramIndexForRow (rowNumber);
    listeners.call ([&] (ProgramManagerTreeViewItem::Listener& l) { l.itemDoubleClicked (bankIndex, program, &e); });
    updateHoverFavourite (true);
}

// Stands in for a double click; the null event tells listeners that no mouse position exists.
void ProgramManagerTreeViewTableComponent::returnKeyPressed (int lastRowSelected)
{
    const int program = getProgramIndexForRow (lastRowSelected);
    listeners.call ([&] (ProgramManagerTreeViewItem::Listener& l)
                    { l.itemDoubleClicked (bankIndex, program, nullptr); });
    updateHoverFavourite (true);
}

void ProgramManagerTreeViewTableComponent::actionListenerCallback (const juce::String& message)
{
    if (message == selectionChangedMessage)
    {
        // The flag encloses both the clearing and the selecting, since either can call
        // selectedRowsChanged.
        suppressSelectionNotifications = true;
        selectRecordedProgram();
        suppressSelectionNotifications = false;
    }
    else if (message == parentVisibleMessage)
    {
        // Refreshes the cells and the current-row colours from the rows already held; the bank's
        // data is not fetched again.
        table.updateContent();
        repaint();
    }
}

ProgramManagerTreeViewTableItem::ProgramManagerTreeViewTableItem (juce::ActionBroadcaster* broadcasterToUse,
                                                                  ProgramManagerTreeViewTableItemDataInterface* data,
                                                                  int bank)
    : broadcaster (broadcasterToUse), dataInterface (data), bankIndex (bank)
{
}

ProgramManagerTreeViewTableItem::~ProgramManagerTreeViewTableItem() = default;

juce::String ProgramManagerTreeViewTableItem::getUniqueName() const
{
    return TableItemUniqueNamePrefix + dataInterface->getBankName (bankIndex);
}

int ProgramManagerTreeViewTableItem::getItemWidth() const
{
    auto* tree = getOwnerView();
    return tree != nullptr ? tree->getWidth() : -1;
}

int ProgramManagerTreeViewTableItem::getItemHeight() const
{
    // The count is 0 until measure or createItemComponent sets it, and the item then takes no
    // space. Ten rows need 11 * 22 = 242, plus the scroll bar.
    if (numRows <= 0)
        return 0;
    // One row height more than the rows, for the header and the panel's rounded foot.
    return (numRows + 1) * ProgramManagerTreeViewTableComponent::rowHeight + scrollBarHeight;
}

// Counts the rows from a throwaway element. The scroll bar's height cannot be learned without a
// table, so the caller supplies it.
void ProgramManagerTreeViewTableItem::measure (int earlierScrollBarHeight)
{
    juce::XmlElement data ("rows");
    dataInterface->fillRows (bankIndex, data);
    numRows = data.getNumChildElements();
    scrollBarHeight = earlierScrollBarHeight;
}

std::unique_ptr<juce::Component> ProgramManagerTreeViewTableItem::createItemComponent()
{
    auto component = std::make_unique<ProgramManagerTreeViewTableComponent> (broadcaster, dataInterface, bankIndex);
    // Listeners are copied at this moment; one added to the item later does not reach a component
    // that already exists. As they are in place before the selection below, they hear of the
    // recorded program if it lies in this bank.
    for (auto* listener : listeners.getListeners())
        component->listeners.add (listener);
    component->selectRecordedProgram();

    const int count = component->getNumRows();
    const int barHeight = component->table.getViewport()->getHorizontalScrollBar().getHeight();
    // The new values are stored before the layout is requested, so an unchanged table asks for no
    // further pass.
    if (numRows != count || scrollBarHeight != barHeight)
    {
        numRows = count;
        scrollBarHeight = barHeight;
        // Laid out again once the tree has finished placing its rows: not from inside that pass.
        juce::Component::SafePointer<juce::TreeView> tree (getOwnerView());
        // The tree may be deleted before the message runs, which the safe pointer shows as null.
        // The item itself is not captured, so it may be gone by then too.
        juce::MessageManager::callAsync (
            [tree]
            {
                if (tree != nullptr)
                    tree->resized();
            });
    }
    return component;
}

void ProgramManagerTreeViewTableItem::paintItem (juce::Graphics& g, int width, int height)
{
    const float w = (float) width;
    const float m = ProgramManagerTreeViewItem::marginRatio * w;
    g.setColour (juce::Colour (ProgramManagerTreeViewItem::barColour));
    // Fills the upper corners square so that the panel joins the folder's bar; the rounded corners
    // remain at the foot.
    g.fillRect (m, 0.0f, w - 2.0f * m, 0.5f * (float) height);
    g.fillRoundedRectangle (m, 0.0f, w - 2.0f * m, (float) height, 4.0f);
}
