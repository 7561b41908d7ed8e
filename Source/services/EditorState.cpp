#include "EditorState.h"

namespace
{
// Kinds and first values of the editor's remembered state, in order.
const juce::var editorStateDefaults[EditorState::valueCount] = {
    1, "", false, "", "", false, 0, false, 0, false, 0, "", "", false, false, "", "", false, false, "", "", false,
};
} // namespace

EditorState::EditorState()
{
    for (int i = 0; i < valueCount; ++i)
        values[i] = editorStateDefaults[i];
}
