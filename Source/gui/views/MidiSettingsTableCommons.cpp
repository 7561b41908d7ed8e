/*
 * Turns one scope's bindings in the MIDI learn handler into sorted table rows, and clicks on those
 * rows into removals or armed learns. A refresh that finds a handler clears the rows, lets the
 * derived table fill them through collectRows, then sorts them with the comparator last chosen in
 * the header. Cells are built from the sorted rows, and their buttons carry copies of the row
 * fields, so a click can be resolved from the button and is followed by another refresh.
 */
#include "gui/views/MidiSettingsTableCommons.h"

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/lookandfeel/CorvaneButtonStyles.h"

#include <cstdio>
#include <cstring>

namespace MidiSettingsTableCommons
{
namespace
{
const juce::Colour tableBackground (0xff171717);

// strcmp promises a sign but no size, and sortEntries multiplies the result by -1 for descending
// order, so it is folded to -1, 0 or 1 first.
int sign (int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// A null pointer counts as empty text, because strcmp must not be given null. Upper case sorts
// before lower case: "Z" comes before "a".
int compareBytes (const Norvex::String& a, const Norvex::String& b)
{
    const char* left = a.toUTF8();
    const char* right = b.toUTF8();
    return sign (std::strcmp (left != nullptr ? left : "", right != nullptr ? right : ""));
}
} // namespace

Norvex::String getMidiMessageText (const DataEntry& row)
{
    // Tested before the type, so number 255 reads "None" whatever messageType holds.
    if (row.number >= firstNumberWithoutMessage)
        return Norvex::String ("None");
    static const char* const typeTexts[] = { "CC", "PC", "EXP", "" };
    const char* type = row.messageType >= 0 && row.messageType <= 3 ? typeTexts[row.messageType] : "N.A.";
    char text[32];
    // The zero padding keeps byte order equal to number order: "CC # 007" sorts before "CC # 010",
    // while an unpadded "CC # 10" would sort before "CC # 7".
    std::snprintf (text, sizeof (text), "%s # %03u", type, static_cast<unsigned> (row.number));
    return Norvex::String (text);
}

int MidiBindingsParameterNameComparator::compare (const DataEntry& a, const DataEntry& b) const
{
    return compareBytes (a.name, b.name);
}

// Compares the texts the buttons show, so "None" rows fall between the CC and PC rows when
// ascending.
int MidiBindingsMidiMessageComparator::compare (const DataEntry& a, const DataEntry& b) const
{
    return compareBytes (getMidiMessageText (a), getMidiMessageText (b));
}

// Partitions around the middle row, then sorts both parts. With C, A, B ascending the pivot is A:
// j steps back to 1, C and A swap to give A, C, B, and i = 1, j = 0 end the loop. Only rows 1 to 2
// are left to sort.
void sortEntries (Rows& rows, const Comparator& comparator, int first, int last, bool ascending)
{
    int i = first;
    int j = last;
    // A copy, since the swaps below can move another row into the middle slot.
    const DataEntry pivot (rows[(first + last) / 2]);
    const int direction = ascending ? 1 : -1;
    while (i <= j)
    {
        while (comparator.compare (rows[i], pivot) * direction < 0)
            ++i;
        while (comparator.compare (rows[j], pivot) * direction > 0)
            --j;
        // Rows equal to the pivot stop both scans and are swapped too. That moves i and j on, so
        // the loop ends even when all rows are equal.
        if (i <= j)
        {
            rows.swap (i, j);
            ++i;
            --j;
        }
    }
    if (first < j)
        sortEntries (rows, comparator, first, j, ascending);
    if (i < last)
        sortEntries (rows, comparator, i, last, ascending);
}

void sortRows (Rows& rows, const Comparator& comparator, bool ascending)
{
    // An empty list would otherwise give last = -1 and read a pivot that does not exist.
    if (rows.size() >= 2)
        sortEntries (rows, comparator, 0, rows.size() - 1, ascending);
}

// Any scope other than globalScope reads the handler's preset maps. Existing rows are kept, so the
// caller clears them first if it wants a fresh list.
void appendRows (Rows& rows, const Norvex::MidiLearnHandler& handler, uint8_t scope, bool actionTargets)
{
    for (const bool isPC : { false, true })
    {
        for (const auto& entry : handler.getBindings (scope == Norvex::MidiBinding::globalScope, isPC))
        {
            // One message number can drive several targets, and each of them gets its own row.
            for (const auto& binding : entry.value)
            {
                if (Norvex::MidiBinding::isSpecialTarget (binding.target) != actionTargets)
                    continue;
                DataEntry row;
                row.target = binding.target;
                row.messageType = isPC ? Norvex::MidiBinding::programChange : Norvex::MidiBinding::controlChange;
                row.number = static_cast<uint8_t> (entry.key);
                row.minimum = binding.min;
                row.maximum = binding.max;
                row.tap = binding.tap;
                if (actionTargets)
                    row.data = binding.data;
                rows.add (row);
            }
        }
    }
}

void setUpTable (juce::TableListBox& table)
{
    table.setHeaderHeight (22);
    table.setColour (juce::ListBox::backgroundColourId, tableBackground);
    table.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);
    table.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff2f2f2f));
    table.setColour (juce::TableHeaderComponent::outlineColourId, juce::Colours::black);
    table.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff6f657b));
    table.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff959595));
    table.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff959595));
    table.getViewport()->setScrollBarsShown (true, false);
    table.getHeader().setPopupMenuActive (false);
}

// The flags leave out resizing, dragging and the column menu, so widths change through resized
// alone. The -1 sets no maximum width.
void addColumn (juce::TableListBox& table, int id, const juce::String& title, int width, int minimumWidth,
                bool sortable)
{
    int flags = juce::TableHeaderComponent::visible;
    if (sortable)
        flags |= juce::TableHeaderComponent::sortable;
    table.getHeader().addColumn (title, id, width, minimumWidth, -1, flags);
}

// At the design width of 1023 a share of 0.3 gives 1015 * 0.3 = 304.5, so 304 pixels.
int shareOfWidth (const juce::TableListBox& table, double share)
{
    return static_cast<int> ((table.getWidth() - 8) * share);
}

// The caller owns the returned button. The listener is only referenced and must outlive it.
MidiBindingActionButton* makeActionButton (const DataEntry& row, int rowIndex, int action,
                                           juce::Button::Listener& listener)
{
    auto* button = new MidiBindingActionButton();
    button->row = rowIndex;
    button->target = row.target;
    button->messageType = row.messageType;
    button->number = row.number;
    button->action = action;
    button->data = row.data;
    button->tap = row.tap;
    button->setLookAndFeel (&CorvaneAltTextButtonLookAndFeel::getInstance());
    button->addListener (&listener);
    if (action == learnAction)
    {
        button->setButtonText (juce::String::fromUTF8 (getMidiMessageText (row).toUTF8()));
        button->setTooltip ("Click to bind a different MIDI message");
    }
    else
    {
        button->setButtonText ("Remove");
        // With no message there is nothing to remove. The learn button stays enabled, so such a
        // row can still be clicked to bind one.
        if (row.number >= firstNumberWithoutMessage)
        {
            button->setEnabled (false);
            button->setAlpha (0.5f);
        }
    }
    return button;
}

juce::Label* makeTextCell (const juce::String& text)
{
    auto* label = new juce::Label();
    label->setText (text, juce::dontSendNotification);
    // Lets mouse clicks pass through the label to the table row beneath.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

void removeBinding (Norvex::juce_ext::AudioApplication& application, uint8_t scope,
                    const MidiBindingActionButton& button)
{
    auto* handler = application.getMidiLearnHandler();
    if (handler == nullptr)
        return;
    // The audio thread reads the binding maps.
    Norvex::juce_ext::AudioApplication::ScopedProgramChange change (application);
    // Every type other than program change is removed from the controller map. The change object
    // above stays alive until the function returns, so it covers the removal.
    const bool isPC = button.messageType == Norvex::MidiBinding::programChange;
    if (scope == Norvex::MidiBinding::globalScope)
        handler->removeGlobalBinding (button.target, isPC, button.number);
    else
        handler->removePresetBinding (button.target, isPC, button.number);
}

// The request describes the binding to create, and `replaced` identifies the old one. Both share
// scope and target, so a learn changes the message but not what it drives.
void armLearn (Norvex::juce_ext::AudioApplication& application, uint8_t scope, const DataEntry& learn,
               int32_t replacedKind, int32_t replacedNumber)
{
    MidiLearnRequest request;
    request.scope = scope;
    request.target = learn.target;
    request.min = learn.minimum;
    request.max = learn.maximum;
    request.data = learn.data;
    request.tap = learn.tap;
    Norvex::MidiBinding replaced;
    replaced.scope = scope;
    replaced.target = learn.target;
    replaced.kind = replacedKind;
    replaced.number = replacedNumber;
    application.armMidiLearn (request, replaced);
}

//==============================================================================
BindingsTable::BindingsTable (const juce::String& componentName, Norvex::juce_ext::AudioApplication& owner,
                              uint8_t tableScope, int height)
    : juce::TableListBox (componentName, this), application (owner), designHeight (height), scope (tableScope)
{
    // No rows are collected here, because collectRows is pure virtual until the derived
    // constructor runs. That constructor must call addColumns and then completeConstruction.
    setUpTable (*this);
}

void BindingsTable::completeConstruction()
{
    refreshRows();
    setOpaque (true);
    // Triggers resized, which sets the widths from columnShares, so the columns must exist by now.
    setSize (designWidth, designHeight);
}

// Call once: the shares are reset here but the header's columns are not. Ids count from 1 and
// match positions in columnShares, so two own columns get ids 3 and 4 and "Action" gets 5.
void BindingsTable::addColumns (const juce::String& nameTitle, std::initializer_list<Column> ownColumns)
{
    addColumn (*this, 1, nameTitle, 200, 40, true);
    addColumn (*this, 2, "Message", 80, 40, true);
    columnShares = { 0.3, 0.2 };
    for (const auto& column : ownColumns)
    {
        columnShares.push_back (column.share);
        addColumn (*this, static_cast<int> (columnShares.size()), column.title, column.width, column.minimumWidth,
                   false);
    }
    columnShares.push_back (0.1);
    addColumn (*this, static_cast<int> (columnShares.size()), "Action", 54, 40, false);
}

juce::String BindingsTable::nameText (const DataEntry& row) const
{
    return Norvex::juce_ext::toJuce (row.name);
}

juce::Component* BindingsTable::refreshComponentForCell (int rowNumber, int columnId, bool, juce::Component* existing)
{
    delete existing; // every refresh builds a new cell
    // The list can ask for a row past the end, and such a cell stays empty.
    if (rowNumber < 0 || rowNumber >= rows.size())
        return nullptr;
    const DataEntry& row = rows[rowNumber];
    if (columnId == 1)
        return makeTextCell (nameText (row));
    if (columnId == 2)
        return makeActionButton (row, rowNumber, learnAction, *this);
    if (columnId == static_cast<int> (columnShares.size()))
        return makeActionButton (row, rowNumber, removeAction, *this);
    if (columnId > 2 && columnId < static_cast<int> (columnShares.size()))
        return makeOwnCell (row, rowNumber, columnId);
    return nullptr;
}

int BindingsTable::getColumnAutoSizeWidth (int columnId)
{
    if (columnId < 1 || columnId > static_cast<int> (columnShares.size()))
        return 0;
    // Ids start at 1 and the vector at 0, so id 3 reads index 2.
    return shareOfWidth (*this, columnShares[static_cast<size_t> (columnId - 1)]);
}

// Without a handler the old rows stay. Names must be filled in by collectRows, because the sort
// that follows may compare them.
void BindingsTable::refreshRows()
{
    const auto* handler = application.getMidiLearnHandler();
    if (handler == nullptr)
        return;
    ++rowRefreshes;
    rows.clear();
    collectRows (*handler);
    sortRows (rows, *comparator, ascending);
}

void BindingsTable::paintRowBackground (juce::Graphics& g, int, int, int, bool)
{
    g.fillAll (tableBackground);
}

// Columns other than 1 and 2 keep the current comparator and change the direction alone.
void BindingsTable::sortOrderChanged (int columnId, bool isForwards)
{
    if (columnId == 1)
        comparator = &MidiBindingsParameterNameComparator::getInstance();
    else if (columnId == 2)
        comparator = &MidiBindingsMidiMessageComparator::getInstance();
    ascending = isForwards;
    refreshRows();
    updateContent();
}

void BindingsTable::resized()
{
    juce::TableListBox::resized();
    auto& header = getHeader();
    // Passing false includes hidden columns in both the count and the index lookup, so the two
    // agree.
    for (int i = 0; i < header.getNumColumns (false); ++i)
    {
        const int id = header.getColumnIdOfIndex (i, false);
        header.setColumnWidth (id, getColumnAutoSizeWidth (id));
    }
}

void BindingsTable::visibilityChanged()
{
    juce::TableListBox::visibilityChanged();
    // Bindings may have changed while the table was hidden, so showing it rebuilds the rows.
    if (isVisible())
    {
        refreshRows();
        updateContent();
    }
}

void BindingsTable::buttonClicked (juce::Button* clicked)
{
    auto* button = dynamic_cast<MidiBindingActionButton*> (clicked);
    auto* handler = application.getMidiLearnHandler();
    if (button == nullptr || handler == nullptr)
        return;
    const int action = button->action;
    // Handled before the refresh, because button.row indexes the rows as they stand now. The
    // refresh can delete the clicked button, so it is not used after this branch.
    if (action == removeAction)
        removeBinding (application, scope, *button);
    else if (action == learnAction)
        learnClicked (*handler, *button);
    refreshRows();
    updateContent();
}
} // namespace MidiSettingsTableCommons
