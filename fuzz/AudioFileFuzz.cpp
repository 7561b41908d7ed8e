// Loads arbitrary bytes as a WAV or AIFF file and reads every sample that a load reports.
#include "framework/core/AudioFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Norvex::AudioFile file;
    if (file.loadFromMemory (data, static_cast<int64_t> (size)) != 0)
        return 0;
    Norvex::AudioFile::SampleReader reader (file);
    float sum = 0.0f;
    for (int c = 0; c < reader.getNumChannels(); ++c)
        if (const float* channel = reader.getChannel (c))
            for (uint32_t f = 0; f < reader.getNumFrames(); ++f)
                sum += channel[f];
    volatile float sink = sum;
    (void) sink;
    return 0;
}
