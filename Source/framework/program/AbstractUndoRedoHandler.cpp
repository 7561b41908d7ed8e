/*
 * Keeps one list in which position is the index of the newest applied action, or -1 when none is;
 * entries above it can be redone. Undo and redo move position before calling the subclass, which
 * therefore sees the updated state.
 */
#include "framework/program/AbstractUndoRedoHandler.h"

#include <algorithm>

namespace Norvex
{

void AbstractUndoRedoHandler::addAction (const Action& action)
{
    while (position < actions.size() - 1)
        actions.removeAt (actions.size() - 1);

    actions.add (action);
    position = actions.size() - 1;
    if (actions.size() > maximumActions)
        dropOldest (actions.size() - maximumActions);
}

void AbstractUndoRedoHandler::dropOldest (int count)
{
    count = std::min (count, actions.size());
    for (int i = 0; i < count; ++i)
        actions.removeAt (0);
    // Removing from the front shifts the remaining indexes down: with 1001 actions at position
    // 1000, dropping one gives 999. If the current action goes too, position stops at -1.
    position = std::max (position - count, -1);
}

bool AbstractUndoRedoHandler::canUndo()
{
    return position >= 0;
}

bool AbstractUndoRedoHandler::canRedo()
{
    return actions.size() > 0 && position < actions.size() - 1;
}

bool AbstractUndoRedoHandler::undo()
{
    if (! canUndo())
        return false;
    const int performed = position;
    position -= 1;
    performUndo (actions.get (performed));
    return true;
}

bool AbstractUndoRedoHandler::redo()
{
    if (! canRedo())
        return false;
    position += 1;
    performRedo (actions.get (position));
    return true;
}

void AbstractUndoRedoHandler::clear()
{
    while (actions.size() > 0)
        actions.removeAt (actions.size() - 1);
    position = -1;
}

} // namespace Norvex
