#pragma once

class EditorHost;
class LibraryProcessorInterface;

namespace Norvex::juce_ext
{
class AudioApplication;
}

// The whole host adapter, for the few that are built on it: the views' base AudioApplicationEditor
// (parameter bindings and gestures), and the helpers that bind controls to it (the MIDI tables, the
// model selector, the input meter). Everything else a view reaches through the faces of EditorHost.
// Message thread.
Norvex::juce_ext::AudioApplication& applicationOf (EditorHost& host);
Norvex::juce_ext::AudioApplication& applicationOf (LibraryProcessorInterface& library);
