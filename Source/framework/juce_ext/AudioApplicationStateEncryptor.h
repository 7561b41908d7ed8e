#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/Result.h"

namespace Norvex::juce_ext
{

// Encodes the plug-in state bytes before the host stores them, and decodes them when it hands
// them back.
class AudioApplicationStateEncryptor
{
public:
    virtual ~AudioApplicationStateEncryptor() = default;

    // The host's state thread, while the state is saved.
    virtual Result encrypt (const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output) = 0;
    // The host's state thread, while a state is restored.
    virtual Result decrypt (const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output) = 0;
};

// The identity encoding: both directions copy the bytes unchanged.
class DummyAudioApplicationStateEncryptor : public AudioApplicationStateEncryptor
{
public:
    Result encrypt (const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output) override;
    Result decrypt (const HeapBlock<unsigned char>& input, HeapBlock<unsigned char>& output) override;
};

} // namespace Norvex::juce_ext
