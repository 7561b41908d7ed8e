#include "EditorState.h"

#include <iterator>

namespace
{
// Kinds and first values of the editor's remembered state, in slot order.
const juce::var editorStateDefaults[] = {
    1, "", false, "", "", false, 0, false, 0, false, 0, "", "", false, false, "", "", false, false, "", "", false,
};
static_assert (std::size (editorStateDefaults) == EditorState::valueCount, "one first value per slot");
} // namespace

EditorState::EditorState()
{
    for (int i = 0; i < valueCount; ++i)
        values[i] = editorStateDefaults[i];
}
