#pragma once

#include "framework/core/AudioThread.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

// Host bypass plays the dry input delayed by the latency the host compensates, so a track keeps
// its place when bypass toggles. Prepared on the host's preparing thread (it allocates there);
// process runs on the audio thread and neither allocates nor locks. A latency beyond the capacity
// is held at the capacity.
class BypassAlignment
{
public:
    static constexpr int capacity = 1 << 15;

    void prepare (int numChannels)
    {
        history.setSize (std::max (1, numChannels), capacity);
        history.clear();
        writeIndex = 0;
    }

    // The first `numChannels` channels of `buffer` come out `latency` samples later.
    NORVEX_AUDIO_THREAD void process (juce::AudioBuffer<float>& buffer, int numChannels, int latency) noexcept
    {
        const int channels = std::min ({ numChannels, buffer.getNumChannels(), history.getNumChannels() });
        const int delay = std::clamp (latency, 0, capacity - 1);
        const int n = buffer.getNumSamples();
        int end = writeIndex;
        for (int c = 0; c < channels; ++c)
        {
            float* samples = buffer.getWritePointer (c);
            float* ring = history.getWritePointer (c);
            int write = writeIndex;
            for (int i = 0; i < n; ++i)
            {
                ring[write] = samples[i];
                const int read = (write - delay + capacity) % capacity;
                samples[i] = ring[read];
                write = (write + 1) % capacity;
            }
            end = write;
        }
        writeIndex = end;
    }

private:
    juce::AudioBuffer<float> history;
    int writeIndex = 0;
};
