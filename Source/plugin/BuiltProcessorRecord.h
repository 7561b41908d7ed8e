#pragma once

namespace Norvex
{
class AudioRig;
}

// What the plug-in's factory built last on the calling thread, for a format's entry that wraps JUCE's
// and needs the instance JUCE made: the LV2 entry writes the rig's latency into the latency port.
// Noted and taken on the same thread, one right after the other (the host's thread that instantiates).
namespace BuiltProcessorRecord
{
struct Built
{
    const Norvex::AudioRig* rig = nullptr;
    int inputs = 0;
    int outputs = 0;
};

void note (const Built& built);
// What was noted since the last take, once; nothing when the factory built nothing since.
Built take();
} // namespace BuiltProcessorRecord
