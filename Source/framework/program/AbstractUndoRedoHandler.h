#pragma once

#include "framework/core/LinkedList.h"
#include "framework/core/Variant.h"

namespace Norvex
{

// A linear history of undoable edits with a current position. Adding an action drops the redo
// tail; subclasses know how to apply an action (performUndo / performRedo). The history keeps the newest
// maximumActions actions, so a long session's edits do not grow it without end.
class AbstractUndoRedoHandler
{
public:
    static constexpr int maximumActions = 1000;

    struct Action
    {
        Action() = default;
        Action (const Variant& actionKind, const Variant& actionTarget, const Variant& before, const Variant& after)
            : kind (actionKind), target (actionTarget), oldValue (before), newValue (after)
        {
        }

        Variant kind;   // "Parameter" or "Metadata"
        Variant target; // parameter index (integer) or metadata key (string)
        Variant oldValue;
        Variant newValue;
    };

    AbstractUndoRedoHandler() = default;
    virtual ~AbstractUndoRedoHandler() = default;

    AbstractUndoRedoHandler (const AbstractUndoRedoHandler&) = delete;
    AbstractUndoRedoHandler& operator= (const AbstractUndoRedoHandler&) = delete;

    virtual void addAction (const Action& action);
    virtual bool canUndo();
    virtual bool canRedo();
    virtual bool undo();
    virtual bool redo();
    virtual void clear();
    virtual void performUndo (const Action& action) = 0;
    virtual void performRedo (const Action& action) = 0;

    int getNumActions() const { return actions.size(); }
    int getPosition() const { return position; }
    const Action& getAction (int index) const { return actions.get (index); }

protected:
    // Forgets the count oldest actions; the position stays on the same action.
    void dropOldest (int count);

    LinkedList<Action> actions;
    int position = -1;
};

} // namespace Norvex
