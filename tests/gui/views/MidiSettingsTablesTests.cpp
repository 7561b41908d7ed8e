/*
 * Checks the two MIDI binding tables, one for parameters and one for actions, against a working
 * learn handler, and the text, order and sorting functions they share. Bindings go into the
 * handler, a table builds its rows from one scope of it, and clicks and slider gestures in the
 * cells change the handler again, which the tests read back with findBinding or from the bindings
 * file. A change made outside the table shows after refresh, a click after the message loop has
 * been pumped. A learn also needs an audio block and then the posted actions.
 */
#include "TestApplication.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/views/MidiSettingsActionBindingsTableListBox.h"
#include "gui/views/MidiSettingsTableListBox.h"
#include "support/MidiBindingSetup.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's names stay its own when the program's files compile in batches.
namespace midi_settings_tables_tests
{

using namespace MidiSettingsTableCommons;
using Norvex::MidiBinding;

namespace
{
// Builds a row by hand, without a handler. The number is kept in eight bits, so the values 128 and
// 255 used below survive as numbers beyond the MIDI range.
DataEntry entry (int target, const char* name, int type, int number)
{
    DataEntry row;
    row.target = target;
    row.name = Norvex::String (name);
    row.messageType = type;
    row.number = static_cast<uint8_t> (number);
    return row;
}

std::string text (const Norvex::String& value)
{
    // A null pointer becomes an empty text, because building a std::string from null is undefined.
    return value.toUTF8() != nullptr ? value.toUTF8() : "";
}

void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A test application with a MIDI learn handler whose global bindings file lies in a fresh home.
class MidiTables : public ::testing::Test
{
protected:
    // The order of these members matters: bindingsPath is built from home, and home is destroyed
    // last, after the application that holds the handler writing into it.
    corvane::test::TempHome home;
    corvane::test::TestApplication application;
    // Borrowed: the application owns the handler once SetUp has run.
    Norvex::MidiLearnHandler* handler = nullptr;
    std::filesystem::path bindingsPath = home.path() / "GlobalMidiBindings.cvmb";

    void SetUp() override
    {
        auto owned = std::make_unique<Norvex::MidiLearnHandler> (
            application.templateProgram, Norvex::File (Norvex::String (bindingsPath.string().c_str())),
            "MIDI Bindings");
        // Taken before the move, which leaves the unique_ptr empty.
        handler = owned.get();
        application.setMidiLearnHandler (std::move (owned));
    }

    // The target is either a parameter or one of the action constants of MidiBinding. In the tests
    // below, parameter 0 shows as Input Level, 1 as Drive and 4 as Delay Time. isPC chooses a
    // program change over a control change, and the default limits span the full range.
    void bind (bool global, bool isPC, int number, int target, float min = 0.0f, float max = 1.0f, bool tap = false,
               const Norvex::Variant& data = {})
    {
        corvane::test::addBinding (*handler, global, isPC, number, target, min, max, tap, data);
    }

    // Tables rebuild their cells only while visible, as they are in the view.
    static void show (BindingsTable& table)
    {
        table.setVisible (true);
        pump();
    }

    static void refresh (BindingsTable& table)
    {
        // Rows first, then content: the cells are filled from the rows, so the other order would
        // show the old ones.
        table.refreshRows();
        table.updateContent();
    }

    static std::vector<std::string> names (const BindingsTable& table)
    {
        std::vector<std::string> result;
        for (int i = 0; i < table.getRows().size(); ++i)
            result.push_back (text (table.getRows()[i].name));
        return result;
    }

    static juce::String cellText (BindingsTable& table, int column, int row)
    {
        auto* cell = table.getCellComponent (column, row);
        if (auto* label = dynamic_cast<juce::Label*> (cell))
            return label->getText();
        if (auto* button = dynamic_cast<juce::Button*> (cell))
            return button->getButtonText();
        // Keeps a missing cell, or one that is neither label nor button such as a slider, apart
        // from a cell with empty text.
        return "<none>";
    }

    template <typename T>
    static T& cell (BindingsTable& table, int column, int row)
    {
        auto* component = dynamic_cast<T*> (table.getCellComponent (column, row));
        EXPECT_NE (component, nullptr) << "column " << column << " row " << row;
        return *component;
    }

    // One audio block carrying a control change, then the message thread's share of it.
    void sendControlChange (int number)
    {
        juce::AudioBuffer<float> buffer (2, 16);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, 100), 0);
        application.processBlock (buffer, midi);
        // The audio block alone does not finish a learn; the part posted to the message thread has
        // to run before the test looks at the bindings.
        application.dispatchPostedActions();
    }
};
} // namespace

//==============================================================================
TEST (MidiSettingsTableCommons, MessageTexts)
{
    // Numbers are padded to three digits, and 127 is the last one shown: from 128 on the text is
    // None whatever the type. Type 3 has an empty prefix, which leaves the leading space, and type
    // 7 reads N.A.
    const struct
    {
        int type;
        int number;
        const char* expected;
    } cases[] = {
        { 0, 7, "CC # 007" },   { 1, 120, "PC # 120" }, { 2, 3, "EXP # 003" }, { 3, 5, " # 005" },
        { 7, 5, "N.A. # 005" }, { 0, 255, "None" },     { 1, 128, "None" },    { 0, 127, "CC # 127" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (getMidiMessageText (entry (1, "x", c.type, c.number))), c.expected)
            << c.type << " " << c.number;
}

TEST (MidiSettingsTableCommons, MessageOrderIsCcByNumberThenNoneThenPc)
{
    for (const bool ascending : { true, false })
    {
        Rows rows;
        rows.add (entry (1, "a", 1, 1));
        // The third row has a number out of range and so reads None. It belongs between the
        // control changes and the program change in both directions, which makes the descending
        // order the exact reverse.
        rows.add (entry (2, "b", 0, 10));
        rows.add (entry (3, "c", 3, 255));
        rows.add (entry (4, "d", 0, 2));
        sortRows (rows, MidiBindingsMidiMessageComparator::getInstance(), ascending);
        std::vector<std::string> order;
        for (int i = 0; i < rows.size(); ++i)
            order.push_back (text (getMidiMessageText (rows[i])));
        std::vector<std::string> expected { "CC # 002", "CC # 010", "None", "PC # 001" };
        if (! ascending)
            std::reverse (expected.begin(), expected.end());
        EXPECT_EQ (order, expected);
    }
}

TEST (MidiSettingsTableCommons, SortEntriesOrdersEveryPermutationByName)
{
    // Starts in ascending order because next_permutation stops after the highest one; from here it
    // passes through all 120 orders. The do loop also covers the sorted start. Each target is the
    // index of its name, so names doubles as the expected result.
    std::vector<int> order { 0, 1, 2, 3, 4 };
    const char* const names[] = { "Bass", "Drive", "Gain", "Mid", "Treble" };
    do
    {
        Rows rows;
        for (const int i : order)
            rows.add (entry (i, names[i], 0, i));
        // The last index is inclusive, hence size() - 1.
        sortEntries (rows, MidiBindingsParameterNameComparator::getInstance(), 0, rows.size() - 1, true);
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ (text (rows[i].name), names[i]);
    } while (std::next_permutation (order.begin(), order.end()));
}

//==============================================================================
TEST_F (MidiTables, ParameterRowsPerBindingWithTapAndWithoutActions)
{
    // Six bindings give three rows: the two actions belong to the other table and the last binding
    // to the preset scope. Parameter 1 is bound twice and gets a row for each binding.
    bind (true, false, 9, 1);
    bind (true, false, 5, 1);
    bind (true, false, 3, 4, 0.2f, 0.8f, true);
    bind (true, false, 64, MidiBinding::presetNext);
    bind (true, true, 2, MidiBinding::tunerShowHide);
    bind (false, false, 11, 0);

    MidiSettingsTableListBox table (application, MidiBinding::globalScope, 220);
    show (table);
    table.updateContent();
    EXPECT_EQ (table.getName(), "MidiSettingsTableListBox");
    EXPECT_EQ (names (table), (std::vector<std::string> { "Delay Time", "Drive", "Drive" }));

    const int tapRow = 0;
    EXPECT_EQ (cellText (table, 1, tapRow), "Delay Time [TAP]");
    EXPECT_EQ (cellText (table, 3, tapRow), "-");
    EXPECT_EQ (cellText (table, 4, tapRow), "-");
    // Both Drive rows have the same name, so their order is left open and the texts are sorted
    // before the comparison.
    juce::StringArray messages { cellText (table, 2, 1), cellText (table, 2, 2) };
    messages.sort (false);
    EXPECT_EQ (messages, (juce::StringArray { "CC # 005", "CC # 009" }));
    auto& max = cell<MidiValueSlider> (table, 4, 1);
    EXPECT_TRUE (max.isMax);
    EXPECT_DOUBLE_EQ (max.getValue(), 1.0);
    EXPECT_EQ (cell<MidiBindingActionButton> (table, 2, 1).getTooltip(), "Click to bind a different MIDI message");
    EXPECT_TRUE (cell<MidiBindingActionButton> (table, 5, 1).isEnabled());
    EXPECT_EQ (table.getCellComponent (6, 1), nullptr);

    MidiSettingsTableListBox empty (application, MidiBinding::presetScope, 520);
    show (empty);
    // getBindings gives access to the handler's own list, so clearing it removes the preset
    // binding made above. The table still has its old rows until it is refreshed.
    handler->getBindings (false, false).clear();
    refresh (empty);
    EXPECT_EQ (empty.getNumRows(), 0);
    EXPECT_EQ (empty.getCellComponent (1, 0), nullptr);
}

TEST_F (MidiTables, AutoWidthsAtDesignWidth)
{
    MidiSettingsTableListBox parameters (application, MidiBinding::globalScope, 220);
    show (parameters);
    MidiSettingsSpecialBindingsTableListBox actions (application, MidiBinding::globalScope, 220);
    EXPECT_EQ (parameters.getWidth(), 1023);
    EXPECT_EQ (parameters.getHeight(), 220);
    std::vector<int> widths, actionWidths;
    for (int id = 0; id <= 6; ++id)
    {
        widths.push_back (parameters.getColumnAutoSizeWidth (id));
        actionWidths.push_back (actions.getColumnAutoSizeWidth (id));
    }
    // Both sets add up to 1014, nine less than the table's width. The parameter columns take 30,
    // 20, 20, 20 and 10 percent of that, rounded: 304.2 becomes 304 and 202.8 becomes 203. The
    // action table joins two of the 20 percent columns into one of 406. Ids without a column, such
    // as 0 and 6, give 0.
    EXPECT_EQ (widths, (std::vector<int> { 0, 304, 203, 203, 203, 101, 0 }));
    EXPECT_EQ (actionWidths, (std::vector<int> { 0, 304, 203, 406, 101, 0, 0 }));
    // The widths must also have reached the header, not only been computed.
    EXPECT_EQ (parameters.getHeader().getColumnWidth (3), 203);
    EXPECT_EQ (actions.getHeader().getColumnWidth (3), 406);
}

TEST_F (MidiTables, OnlyNameAndMessageHeadersSort)
{
    bind (true, false, 10, 0);
    bind (true, true, 1, 1);
    bind (true, false, 2, 4);
    MidiSettingsTableListBox table (application, MidiBinding::globalScope, 220);
    show (table);
    const std::vector<std::string> byName { "Delay Time", "Drive", "Input Level" };
    EXPECT_EQ (names (table), byName);

    for (const int column : { 3, 4, 5 })
    {
        table.getHeader().columnClicked (column, {});
        pump();
        EXPECT_EQ (names (table), byName) << column;
    }
    table.getHeader().columnClicked (2, {});
    pump();
    // The first click sorts upwards and the second turns the order round. Drive comes last here
    // although its number is 1, because a program change ranks behind the control changes.
    EXPECT_EQ (names (table), (std::vector<std::string> { "Delay Time", "Input Level", "Drive" }));
    table.getHeader().columnClicked (2, {});
    pump();
    EXPECT_EQ (names (table), (std::vector<std::string> { "Drive", "Input Level", "Delay Time" }));
}

TEST_F (MidiTables, RemoveRewritesTheGlobalFileOnlyForGlobalBindings)
{
    bind (true, false, 4, 1);
    bind (false, false, 4, 2);
    handler->saveGlobalBindings();
    const std::string before = corvane::test::readFileBytes (bindingsPath);
    // Makes sure the name is in the file to begin with; otherwise its absence at the end would
    // prove nothing.
    ASSERT_NE (before.find ("Drive"), std::string::npos);

    MidiSettingsTableListBox preset (application, MidiBinding::presetScope, 520);
    show (preset);
    preset.updateContent();
    cell<MidiBindingActionButton> (preset, 5, 0).triggerClick();
    pump();
    EXPECT_EQ (preset.getNumRows(), 0);
    // The arguments are the scope, the message type with 0 for a control change and 1 for a
    // program change, the target and the number.
    EXPECT_EQ (handler->findBinding (false, 0, 2, 4), nullptr);
    // Compared byte for byte, so a preset removal that touched the content of the global file
    // would show.
    EXPECT_EQ (corvane::test::readFileBytes (bindingsPath), before);

    MidiSettingsTableListBox global (application, MidiBinding::globalScope, 220);
    show (global);
    global.updateContent();
    cell<MidiBindingActionButton> (global, 5, 0).triggerClick();
    pump();
    EXPECT_EQ (global.getNumRows(), 0);
    EXPECT_EQ (corvane::test::readFileBytes (bindingsPath).find ("Drive"), std::string::npos);
}

TEST_F (MidiTables, AGestureEndWritesTheLimitOfTheFirstBinding)
{
    bind (false, false, 3, 1, 0.1f, 0.9f);
    bind (false, true, 5, 1, 0.2f, 0.7f);
    MidiSettingsTableListBox table (application, MidiBinding::presetScope, 520);
    show (table);
    table.updateContent();
    // Both rows are named Drive, so the program change row is looked up by its type instead of by
    // a fixed index.
    const int pcRow = table.getRows()[0].messageType == 1 ? 0 : 1;

    auto& min = cell<MidiValueSlider> (table, 3, pcRow);
    min.setValue (0.35, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (handler->findBinding (false, 0, 1, 3)->min, 0.1f); // not committed before the gesture ends
    {
        // The gesture ends when this object is destroyed, so the braces have to close before the
        // stored limit is read.
        juce::Slider::ScopedDragNotification gesture (min);
        min.setValue (0.4, juce::sendNotificationSync);
    }
    // The dragged row belongs to the program change, yet the value goes to the parameter's first
    // binding, control change 3. The program change keeps its 0.2.
    EXPECT_FLOAT_EQ (handler->findBinding (false, 0, 1, 3)->min, 0.4f);
    EXPECT_FLOAT_EQ (handler->findBinding (false, 1, 1, 5)->min, 0.2f);
    EXPECT_FALSE (std::filesystem::exists (bindingsPath)); // preset limits leave the global file alone
}

TEST_F (MidiTables, ALearnOnATapRowChangesOnlyTheMessage)
{
    bind (true, false, 3, 4, 0.25f, 0.75f, true);
    MidiSettingsTableListBox table (application, MidiBinding::globalScope, 220);
    show (table);
    table.updateContent();
    // Clicking the message cell starts the learn, and the next control change ends it.
    cell<MidiBindingActionButton> (table, 2, 0).triggerClick();
    pump();
    ASSERT_TRUE (handler->learning);

    sendControlChange (20);
    EXPECT_FALSE (handler->learning);
    // The learned message replaces the old one: no binding for number 3 stays behind, while the
    // tap flag and both limits carry over.
    EXPECT_EQ (handler->findBinding (true, 0, 4, 3), nullptr);
    const auto* learned = handler->findBinding (true, 0, 4, 20);
    ASSERT_NE (learned, nullptr);
    EXPECT_TRUE (learned->tap);
    EXPECT_FLOAT_EQ (learned->min, 0.25f);
    EXPECT_FLOAT_EQ (learned->max, 0.75f);
    refresh (table);
    EXPECT_EQ (cellText (table, 2, 0), "CC # 020");
}

//==============================================================================
TEST_F (MidiTables, ActionTableKeepsNextAndPreviousListed)
{
    MidiSettingsSpecialBindingsTableListBox table (application, MidiBinding::globalScope, 220);
    show (table);
    table.updateContent();
    EXPECT_EQ (table.getName(), "MidiSettingsSpecialBindingsTableListBox");
    // No binding exists yet. These two rows are placeholders, so that a message can be learned for
    // them, and their remove button is disabled and drawn at half strength.
    EXPECT_EQ (names (table), (std::vector<std::string> { "Preset - Next", "Preset - Previous" }));
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_EQ (cellText (table, 2, row), "None");
        EXPECT_EQ (cellText (table, 3, row), " -");
        auto& remove = cell<MidiBindingActionButton> (table, 4, row);
        EXPECT_FALSE (remove.isEnabled());
        EXPECT_NEAR (remove.getAlpha(), 0.5f, 0.01f);
    }

    cell<MidiBindingActionButton> (table, 2, 0).triggerClick();
    pump();
    sendControlChange (64);
    refresh (table);
    EXPECT_EQ (names (table), (std::vector<std::string> { "Preset - Next", "Preset - Previous" }));
    EXPECT_EQ (cellText (table, 2, 0), "CC # 064");
    EXPECT_TRUE (cell<MidiBindingActionButton> (table, 4, 0).isEnabled());

    cell<MidiBindingActionButton> (table, 4, 0).triggerClick();
    pump();
    EXPECT_EQ (handler->findBinding (true, 0, MidiBinding::presetNext, 64), nullptr);
    // Removing the binding leaves the row and only resets its message. No refresh call is needed
    // here, because the table updates itself after its own click.
    EXPECT_EQ (cellText (table, 2, 0), "None");

    MidiSettingsSpecialBindingsTableListBox presetScope (application, MidiBinding::presetScope, 220);
    // The placeholders belong to the global scope; without bindings the preset scope lists
    // nothing.
    show (presetScope);
    EXPECT_EQ (presetScope.getNumRows(), 0);
}

TEST_F (MidiTables, ActionRowsShowTheChosenPreset)
{
    const auto choice = [] (const char* bank, const char* preset)
    {
        Norvex::Variant data = Norvex::Variant::makeObject();
        data.setProperty ("Bank", Norvex::Variant (Norvex::String (bank)));
        data.setProperty ("Preset", Norvex::Variant (Norvex::String (preset)));
        return data;
    };
    // The stored names are matched without regard to case: both "default" and "Default" show as
    // User Presets 1, and the preset "DEFAULT" shows as User Preset 1. Another preset name, such
    // as Clean, is shown as it is.
    bind (true, false, 20, MidiBinding::presetUserSelected, 0, 1, false, choice ("default", "DEFAULT"));
    bind (true, true, 21, MidiBinding::presetUserSelected, 0, 1, false, choice ("Default", "Clean"));
    bind (true, false, 22, MidiBinding::tapTempo, 0, 1, true);
    // Bound to a parameter, so it must not appear among the five rows expected below.
    bind (true, false, 23, 1);

    MidiSettingsSpecialBindingsTableListBox table (application, MidiBinding::globalScope, 220);
    show (table);
    table.updateContent();
    juce::StringArray contents;
    for (int row = 0; row < table.getNumRows(); ++row)
        contents.add (cellText (table, 1, row) + "|" + cellText (table, 3, row));
    contents.sort (false);
    EXPECT_EQ (contents,
               (juce::StringArray { "Preset - Next| -", "Preset - Previous| -",
                                    "Preset - User selected|User Presets 1 : Clean",
                                    "Preset - User selected|User Presets 1 : User Preset 1", "Tap Tempo| -" }));
    // A value that is not an object holds no bank or preset and gives the same dash as an action
    // without a choice.
    EXPECT_EQ (MidiSettingsSpecialBindingsTableListBox::getContentText (Norvex::Variant (1.0)), " -");
}

} // namespace midi_settings_tables_tests
