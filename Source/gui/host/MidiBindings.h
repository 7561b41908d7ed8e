#pragma once

#include "framework/core/Result.h"

namespace Norvex
{
class File;
class MidiLearnHandler;
namespace juce_ext
{
class AudioApplication;
}
} // namespace Norvex

struct MidiLearnRequest;

// The views' face of the MIDI bindings: the handler that keeps them and learns new ones, a learn
// request, and the two changes the audio thread must not read halfway (ending a learn, replacing the
// maps from a file), which run as program changes. Message thread.
class MidiBindings
{
public:
    explicit MidiBindings (Norvex::juce_ext::AudioApplication& application);

    // Null where the instance keeps no bindings.
    Norvex::MidiLearnHandler* getMidiLearnHandler();
    // Arms a learn; ignored without a handler.
    void midiLearnRequested (const MidiLearnRequest& request);
    // Ends a learn in progress (the audio thread reads the flag); nothing without one.
    void cancelLearn();
    // Replaces the bindings by a file's and, when that worked, saves the global ones (else the import
    // would be gone at the next start). Needs a handler.
    Norvex::Result importFromFile (const Norvex::File& file);

private:
    Norvex::juce_ext::AudioApplication& application;
};
