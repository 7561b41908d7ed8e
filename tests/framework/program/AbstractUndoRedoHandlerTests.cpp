/*
 * Exercises an undo history through a subclass that applies actions to four numbers and logs them.
 * The base class keeps the list and a position, the index of the last action in force or -1 for
 * none. Undo hands the action at the position to performUndo and moves one back; redo hands the
 * next one to performRedo and moves one forward. Adding an action only records it, cuts off what
 * could be redone and, past a maximum, drops the oldest.
 */
#include "framework/program/AbstractUndoRedoHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvex;

namespace
{
// Applies actions to a small value table and records what it did.
class TableUndoHandler : public AbstractUndoRedoHandler
{
public:
    std::vector<std::string> performed;
    // Parameter actions index this directly, so their target must be 0 to 3.
    double values[4] = { 0, 0, 0, 0 };

    void performUndo (const Action& action) override { apply ("undo", action, action.oldValue); }
    void performRedo (const Action& action) override { apply ("redo", action, action.newValue); }

    static Action parameterAction (int index, double before, double after)
    {
        return Action (Variant ("Parameter"), Variant (index), Variant (before), Variant (after));
    }

private:
    void apply (const char* what, const Action& action, const Variant& value)
    {
        performed.push_back (std::string (what) + " " + action.target.toString().toStdString());
        // Other kinds are only logged, as their target need not be a number.
        if (action.kind == Variant ("Parameter"))
            values[action.target.getInt()] = value.getDouble();
    }
};
}

TEST (AbstractUndoRedoHandler, EmptyHistoryRefusesUndoAndRedo)
{
    TableUndoHandler handler;
    EXPECT_FALSE (handler.canUndo());
    EXPECT_FALSE (handler.canRedo());
    EXPECT_FALSE (handler.undo());
    EXPECT_FALSE (handler.redo());
    EXPECT_TRUE (handler.performed.empty());
    EXPECT_EQ (handler.getPosition(), -1);
}

TEST (AbstractUndoRedoHandler, UndoWalksBackAndRedoForward)
{
    TableUndoHandler handler;
    handler.addAction (TableUndoHandler::parameterAction (0, 0.0, 0.5));
    handler.addAction (TableUndoHandler::parameterAction (1, 0.0, 0.25));
    // The third action starts from 0.5, where the first left the same parameter, so undoing all
    // three passes through 0.5 to 0.
    handler.addAction (TableUndoHandler::parameterAction (0, 0.5, 0.75));
    EXPECT_EQ (handler.getPosition(), 2);
    EXPECT_TRUE (handler.canUndo());
    EXPECT_FALSE (handler.canRedo());

    EXPECT_TRUE (handler.undo());
    EXPECT_EQ (handler.values[0], 0.5);
    EXPECT_TRUE (handler.undo());
    EXPECT_TRUE (handler.undo());
    EXPECT_EQ (handler.getPosition(), -1);
    EXPECT_FALSE (handler.undo());
    // The log holds undos only, which also shows that adding the three actions performed nothing.
    EXPECT_EQ (handler.performed, (std::vector<std::string> { "undo 0", "undo 1", "undo 0" }));
    EXPECT_EQ (handler.values[0], 0.0);

    EXPECT_TRUE (handler.canRedo());
    EXPECT_TRUE (handler.redo()); // the oldest action again
    EXPECT_EQ (handler.values[0], 0.5);
    EXPECT_EQ (handler.getPosition(), 0);
}

TEST (AbstractUndoRedoHandler, AddingDropsTheRedoTail)
{
    TableUndoHandler handler;
    handler.addAction (TableUndoHandler::parameterAction (0, 0.0, 0.1));
    handler.addAction (TableUndoHandler::parameterAction (1, 0.0, 0.2));
    handler.addAction (TableUndoHandler::parameterAction (2, 0.0, 0.3));
    handler.undo();
    handler.undo();
    // Two undos leave only the first action in force, so this one takes index 1 and the undone
    // actions 1 and 2 are dropped.
    handler.addAction (TableUndoHandler::parameterAction (3, 0.0, 0.4));

    EXPECT_EQ (handler.getNumActions(), 2);
    EXPECT_EQ (handler.getPosition(), 1);
    EXPECT_FALSE (handler.canRedo());
    EXPECT_EQ (handler.getAction (0).target, Variant (0));
    EXPECT_EQ (handler.getAction (1).target, Variant (3));
}

TEST (AbstractUndoRedoHandler, ActionsAreCopiedAndClearEmptiesTheHistory)
{
    TableUndoHandler handler;
    Variant target ("Tone");
    handler.addAction (
        AbstractUndoRedoHandler::Action (Variant ("Metadata"), target, Variant ("Warm"), Variant ("Bright")));
    // Reassigning the caller's variant must not reach into the history.
    target = Variant ("Changed");
    EXPECT_EQ (handler.getAction (0).target, Variant ("Tone"));
    EXPECT_EQ (handler.getAction (0).kind, Variant ("Metadata"));
    EXPECT_EQ (handler.getAction (0).oldValue, Variant ("Warm"));
    EXPECT_EQ (handler.getAction (0).newValue, Variant ("Bright"));

    handler.addAction (TableUndoHandler::parameterAction (1, 0.5, 0.5)); // unchanged values are still recorded
    handler.clear();
    EXPECT_EQ (handler.getNumActions(), 0);
    EXPECT_EQ (handler.getPosition(), -1);
    EXPECT_FALSE (handler.canUndo());
    EXPECT_FALSE (handler.canRedo());
}

// A long session's edits keep the newest actions only: the oldest go, and undo walks back through what
// is kept, in order, to the oldest kept action.
TEST (AbstractUndoRedoHandler, KeepsTheNewestActionsOfALongSession)
{
    TableUndoHandler handler;
    const int extra = 25;
    // Action i moves number i % 4 from i to i + 1, so an action's old value tells its place in the
    // session: after 25 are dropped, the oldest kept one holds 25.
    for (int i = 0; i < AbstractUndoRedoHandler::maximumActions + extra; ++i)
        handler.addAction (TableUndoHandler::parameterAction (i % 4, i, i + 1));
    ASSERT_EQ (handler.getNumActions(), AbstractUndoRedoHandler::maximumActions);
    EXPECT_EQ (handler.getPosition(), AbstractUndoRedoHandler::maximumActions - 1);
    EXPECT_EQ (handler.getAction (0).oldValue.getDouble(), static_cast<double> (extra));

    int undone = 0;
    while (handler.undo())
        ++undone;
    EXPECT_EQ (undone, AbstractUndoRedoHandler::maximumActions);
    // The last undo is action 25, which writes 25 into number 1 (25 % 4); redoing it writes 26.
    EXPECT_EQ (handler.values[extra % 4], static_cast<double> (extra));
    EXPECT_TRUE (handler.redo());
    EXPECT_EQ (handler.values[extra % 4], static_cast<double> (extra + 1));
}
