#pragma once

#include <atomic>
#include <cstdint>

// The processor's load state as its helpers read and set it: the kind of amplifier the current
// program plays (0 the circuit model, 1 a pack's traced amplifier, 3 a loaded trace) and the flags
// set while a pack preset, the current program or a trace is applied. The processor owns the values;
// the kind and the flags are set on the message or the state thread and read on the audio thread too
// (the kind by the dispatch of the amplifier's switch).
struct ProcessorLoadFlags
{
    std::atomic<int32_t>& profileAmpKind;
    std::atomic<bool>& applyingProfile;
    std::atomic<bool>& applyingProgram;
    std::atomic<bool>& loadingTrace;
};
