#pragma once

#include "gui/browsers/BrowserInterface.h"
#include "gui/managers/ProgramManagerTreeViewItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

inline const juce::String TableItemUniqueNamePrefix { "ProgramTable " };

// What a folder table asks of its manager view: rows, columns, names and the recorded selection.
class ProgramManagerTreeViewTableItemDataInterface : public BrowserInterface
{
public:
    // Appends one child per row of the bank's table to data, one attribute per column.
    virtual void fillRows (int bankIndex, juce::XmlElement& data) = 0;
    // Column titles; a column's id is its position + 1.
    virtual juce::StringArray getColumnNames() = 0;
    virtual int getNameColumnId() = 0;
    virtual juce::String getCurrentBankName() = 0;
    virtual juce::String getCurrentProgramName() = 0;
    // Empty for an index outside the banks.
    virtual juce::String getBankName (int bankIndex) = 0;
    // The first program of the bank with that name, ignoring case; -1 when none.
    virtual int getProgramIndex (int bankIndex, const juce::String& name) = 0;
    // The program last selected in any folder table; -1 at first.
    virtual int getSelectedBankIndex() = 0;
    virtual int getSelectedProgramIndex() = 0;
};

// The open folder's programs as a table under its bar, as high as all its rows so that only the
// tree scrolls. Open tables keep one common selection through the manager view's broadcasts.
class ProgramManagerTreeViewTableComponent : public juce::Component,
                                             public juce::TableListBoxModel,
                                             public juce::ActionListener
{
public:
    // Broadcast by the manager view: a table selected a program; the view became visible.
    static constexpr const char* selectionChangedMessage = "TreeViewItemSelectionChanged";
    static constexpr const char* parentVisibleMessage = "ParentVisibilityChangedToVisible";
    static constexpr int rowHeight = 22;
    static constexpr int headerHeight = 20;
    static constexpr juce::uint32 selectedRowColour = 0xff6f657b;
    static constexpr juce::uint32 headerFillColour = 0xff2f2f2f;

    ProgramManagerTreeViewTableComponent (juce::ActionBroadcaster* broadcaster,
                                          ProgramManagerTreeViewTableItemDataInterface* dataInterface, int bankIndex);
    ~ProgramManagerTreeViewTableComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void listWasScrolled() override;
    void selectedRowsChanged (int lastRowSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void actionListenerCallback (const juce::String& message) override;

    void refreshRows();
    juce::String getAttributeNameForColumn (int columnId) const;
    int getProgramIndexForRow (int row);
    void updateHoverFavourite (bool keepVisible);
    // Selects the row of the recorded program when it lies in this bank, after clearing the rest.
    void selectRecordedProgram();

    juce::TableListBox table;
    std::unique_ptr<juce::XmlElement> rows;
    juce::StringArray columnNames;
    int nameColumnId;
    juce::Colour rowColours[2];
    juce::ListenerList<ProgramManagerTreeViewItem::Listener> listeners;

private:
    int getFavouriteColumnId() const { return columnNames.indexOf ("Favourite") + 1; }
    bool isCurrentRow (int row);

    juce::ActionBroadcaster* broadcaster;
    bool suppressSelectionNotifications = false;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;
    int bankIndex;
    int hoverRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramManagerTreeViewTableComponent)
};

// The one child of an open folder: its table, painted on a panel that continues the folder's bar.
class ProgramManagerTreeViewTableItem : public juce::TreeViewItem
{
public:
    ProgramManagerTreeViewTableItem (juce::ActionBroadcaster* broadcaster,
                                     ProgramManagerTreeViewTableItemDataInterface* dataInterface, int bankIndex);
    ~ProgramManagerTreeViewTableItem() override;

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override;
    int getItemWidth() const override;
    int getItemHeight() const override;
    bool canBeSelected() const override { return true; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void paintItem (juce::Graphics&, int width, int height) override;
    bool customComponentUsesTreeViewMouseHandler() const override { return true; }

    void addListener (ProgramManagerTreeViewItem::Listener* listener) { listeners.add (listener); }
    // Takes the row count from the data and the scroll-bar height of an earlier table of the same
    // folder, so that the tree knows the table's height before its component is first made.
    void measure (int earlierScrollBarHeight);

    int numRows = 0;
    int scrollBarHeight = 0;
    juce::ListenerList<ProgramManagerTreeViewItem::Listener> listeners;
    juce::ActionBroadcaster* broadcaster;
    ProgramManagerTreeViewTableItemDataInterface* dataInterface;
    const int bankIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramManagerTreeViewTableItem)
};
