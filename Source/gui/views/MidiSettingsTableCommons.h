#pragma once

#include "framework/core/AbstractComparator.h"
#include "framework/core/Array.h"
#include "framework/core/Singleton.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Norvex
{
class MidiLearnHandler;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Norvex

// What the MIDI settings tables share: their row, the message text, the row orders, the cell
// controls and the table set-up. Message thread only.
namespace MidiSettingsTableCommons
{
// One table row: a binding of the handler, or a placeholder (type 3, number 255) for an action
// that has none yet.
struct DataEntry
{
    // Rows are the same row for the array's searches when they drive the same target.
    bool operator== (const DataEntry& other) const { return target == other.target; }

    int32_t target = -1;
    Norvex::String name;
    int32_t messageType = 3; // 0 CC, 1 PC, 2 EXP, 3 none
    uint8_t number = 255;    // 0 to 127; 255 when the row has no message
    float minimum = 0.0f;
    float maximum = 1.0f;
    Norvex::Variant data;
    bool tap = false;
};

using Rows = Norvex::Array<DataEntry>;
using Comparator = Norvex::AbstractComparator<DataEntry>;

constexpr int learnAction = 0;
constexpr int removeAction = 1;
// A row without a message: no CC or PC number is 128 or more.
constexpr int firstNumberWithoutMessage = 128;

// "CC # 007", "PC # 120", "EXP # 003", " # 005" (no message type), "N.A. # 005" (an unknown type),
// and "None" for a row without a number.
Norvex::String getMidiMessageText (const DataEntry& row);

// Rows by their names, byte by byte.
class MidiBindingsParameterNameComparator : public Comparator,
                                            public Norvex::Singleton<MidiBindingsParameterNameComparator>
{
public:
    int compare (const DataEntry& a, const DataEntry& b) const override;
    bool equals (const DataEntry& a, const DataEntry& b) const override { return a.target == b.target; }
};

// Rows by their message texts, byte by byte: CC before PC, each in number order.
class MidiBindingsMidiMessageComparator : public Comparator, public Norvex::Singleton<MidiBindingsMidiMessageComparator>
{
public:
    int compare (const DataEntry& a, const DataEntry& b) const override;
    bool equals (const DataEntry& a, const DataEntry& b) const override { return a.target == b.target; }
};

// Quicksort of rows first to last (inclusive) in place; rows that compare equal end in no set order.
void sortEntries (Rows& rows, const Comparator& comparator, int first, int last, bool ascending);

// The Message (learn) or Action (remove) button of a row, with the row's fields as they were when
// the cell was built.
class MidiBindingActionButton : public juce::TextButton
{
public:
    int32_t row = 0;
    int32_t target = -1;
    int32_t messageType = 3;
    uint8_t number = 255;
    int32_t action = learnAction;
    Norvex::Variant data;
    bool tap = false;
};

// The slider of a Min (isMax false) or Max cell.
class MidiValueSlider : public juce::Slider
{
public:
    int32_t row = 0;
    int32_t target = -1;
    bool isMax = false;
};

// Header height, colours and scroll bars of a bindings table.
void setUpTable (juce::TableListBox& table);
// Adds a column that cannot be resized, dragged or hidden.
void addColumn (juce::TableListBox& table, int id, const juce::String& title, int width, int minimumWidth,
                bool sortable);
// The auto-size width of a column: the table width less 8, times the column's share, truncated.
int shareOfWidth (const juce::TableListBox& table, double share);

// A Message (learn) or Action (remove) button for the row; the remove button is disabled and faded
// for a row without a message.
MidiBindingActionButton* makeActionButton (const DataEntry& row, int rowIndex, int action,
                                           juce::Button::Listener& listener);
juce::Label* makeTextCell (const juce::String& text);

// Removes the button's binding from the table's scope inside a program change.
void removeBinding (Norvex::juce_ext::AudioApplication& application, uint8_t scope,
                    const MidiBindingActionButton& button);
// Arms a learn for `learn` (its scope, target, limits, data and tap) that replaces the binding
// (target, kind, number) of that scope when it completes.
void armLearn (Norvex::juce_ext::AudioApplication& application, uint8_t scope, const DataEntry& learn,
               int32_t replacedKind, int32_t replacedNumber);

// Appends a row for every binding of the scope whose target is an action (or, with actionTargets
// false, a parameter), CC map then PC map: target, type, number, limits and tap, and the data of
// action rows. Names are left to the table.
void appendRows (Rows& rows, const Norvex::MidiLearnHandler& handler, uint8_t scope, bool actionTargets);
// Sorts the rows with the comparator in the direction when there are two or more.
void sortRows (Rows& rows, const Comparator& comparator, bool ascending);

// What both bindings tables are: their own model, the list, the rows of one scope of the
// application's MIDI learn handler, the sort, and the Remove clicks. A table with no handler keeps
// its rows and ignores clicks and gestures.
class BindingsTable : public juce::TableListBoxModel,
                      public juce::TableListBox,
                      public juce::Slider::Listener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener
{
public:
    BindingsTable (const juce::String& componentName, Norvex::juce_ext::AudioApplication& application, uint8_t scope,
                   int height);

    // Rebuilds the rows from the handler; callers follow it with updateContent.
    void refreshRows();
    const Rows& getRows() const noexcept { return rows; }
    uint8_t getScope() const noexcept { return scope; }

    // Column 1 is the binding's name, 2 its Message (learn) button and the last its Remove button; the
    // table's own columns stand between them.
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    // The column's share of the table width; 0 past the columns.
    int getColumnAutoSizeWidth (int columnId) override;

    int getNumRows() override { return rows.size(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int, int, int, int, bool) override {}
    void cellClicked (int, int, const juce::MouseEvent&) override {}
    void backgroundClicked (const juce::MouseEvent&) override {}
    void sortOrderChanged (int columnId, bool isForwards) override;
    void resized() override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override {}
    void sliderValueChanged (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* button) override;

    // Counts the row rebuilds that reached the handler.
    int rowRefreshes = 0;

protected:
    // One of the table's own columns (not sortable) and its share of the auto-size width.
    struct Column
    {
        const char* title;
        int width;
        int minimumWidth;
        double share;
    };
    // Adds the columns: the name (sortable, 200 wide, a share of 0.3) and "Message" (sortable, 80 wide,
    // 0.2), the table's own, then "Action" (54 wide, 0.1).
    void addColumns (const juce::String& nameTitle, std::initializer_list<Column> ownColumns);
    // The text of the name cell.
    virtual juce::String nameText (const DataEntry& row) const;
    // A cell of one of the table's own columns (ids 3 on); the row's old cell is already gone.
    virtual juce::Component* makeOwnCell (const DataEntry& row, int rowNumber, int columnId) = 0;

    // The table's rows of the handler, unsorted.
    virtual void collectRows (const Norvex::MidiLearnHandler& handler) = 0;
    // Arms the learn of a Message button.
    virtual void learnClicked (Norvex::MidiLearnHandler& handler, const MidiBindingActionButton& button) = 0;
    // Finishes construction: first rows, opaque, design size.
    void completeConstruction();

    Rows rows { 16 };
    Norvex::juce_ext::AudioApplication& application;
    const int designWidth = 1023;
    const int designHeight;
    const uint8_t scope;
    const Comparator* comparator = &MidiBindingsParameterNameComparator::getInstance();
    bool ascending = true;

private:
    std::vector<double> columnShares;
};
} // namespace MidiSettingsTableCommons
