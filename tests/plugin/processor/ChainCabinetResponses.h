#pragma once

#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/AudioFixtureWriter.h"

#include <cstdint>
#include <string>

namespace corvane::test
{
// Both cabinets of the guitar chain's section (behind an amplifier trace) switched to external
// response files: a 2 s one at 48 kHz and a 5 s one at 44.1 kHz, each read to the processor's frame
// limit. The files are removed once loaded. False when a file could not be written.
inline bool playExternalResponsesInTheChainsCabinets (CorvaneProfilerAudioProcessor& p)
{
    const struct
    {
        const Norvex::String* mode;
        const Norvex::String* path;
        uint32_t rate;
        double seconds;
    } responses[] = { { &tracerAmpCabIRMode1Key, &tracerAmpExternalCabIR1Key, 48000, 2.0 },
                      { &tracerAmpCabIRMode2Key, &tracerAmpExternalCabIR2Key, 44100, 5.0 } };
    for (const auto& response : responses)
    {
        const juce::File file = juce::File::createTempFile (".wav");
        const std::string bytes = ringingResponseWave (response.seconds, response.rate);
        if (! file.replaceWithData (bytes.data(), bytes.size()))
            return false;
        p.setProgramMetadata (*response.mode, Norvex::Variant (tracerAmpCabIRModeExternal));
        p.setProgramMetadata (*response.path, Norvex::Variant (Norvex::String (file.getFullPathName().toRawUTF8())));
        file.deleteFile();
    }
    return true;
}
} // namespace corvane::test
