// Writes the cabinets installed with the product, the ones the cabinet slots behind an amplifier trace
// choose by name, into a folder: one cabinet pack "<name>.cvc" each, synthesised with the cabinets'
// speaker model on a grid of microphone positions, with the microphone's own response as its filter.
// The same program writes the same bytes.
//   corvane_cabinet_generator <output folder>

#include "common/core/DefaultCabinetName.h"
#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"
#include "dsp/cabinets/CabinetPackWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace
{
using Norvex::MicrophoneVoicing;
using Norvex::SpeakerVoicing;

struct InstalledCabinet
{
    const char* name;
    SpeakerVoicing speaker;
    MicrophoneVoicing microphone;
};

// Speakers: a modern British-voiced 12-inch with a bright, forward break-up; an older 12-inch with a
// lower resonance, softer mids and an earlier roll-off; the 10-inch drivers of a bass cabinet with a
// deep resonance, scooped low mids and little top end.
SpeakerVoicing modernTwelve()
{
    SpeakerVoicing v;
    v.resonanceHz = 100.0;
    v.breakUpHz = 2500.0;
    v.breakUpDb = 6.0;
    v.upperBreakUpDb = 5.0;
    v.rollOffHz = 6500.0;
    v.noiseSeed = 0x85ebca6bu;
    return v;
}

SpeakerVoicing vintageTwelve()
{
    SpeakerVoicing v;
    v.resonanceHz = 85.0;
    v.resonanceDb = 3.5;
    v.breakUpHz = 1900.0;
    v.breakUpDb = 4.5;
    v.upperBreakUpDb = 3.0;
    v.rollOffHz = 5200.0;
    v.rollOffFallHz = 1600.0;
    v.noiseSeed = 0xc2b2ae35u;
    return v;
}

SpeakerVoicing bassTen()
{
    SpeakerVoicing v;
    v.resonanceHz = 70.0;
    v.resonanceFallHz = 6.0;
    v.resonanceDb = 4.5;
    v.lowMidDipHz = 400.0;
    v.lowMidDipDb = -2.5;
    v.breakUpHz = 1600.0;
    v.breakUpDb = 3.0;
    v.upperBreakUpDb = 2.0;
    v.rollOffHz = 4500.0;
    v.rollOffFallHz = 1200.0;
    v.noiseSeed = 0x27d4eb2fu;
    return v;
}

// Microphones: a dynamic with its presence peak and a little proximity lift; a ribbon, dark and full.
MicrophoneVoicing dynamic()
{
    MicrophoneVoicing m;
    m.lowCutHz = 50.0;
    m.proximityDb = 2.0;
    m.presenceHz = 5500.0;
    m.presenceDb = 4.0;
    m.rollOffHz = 14000.0;
    return m;
}

MicrophoneVoicing ribbon()
{
    MicrophoneVoicing m;
    m.lowCutHz = 30.0;
    m.proximityHz = 120.0;
    m.proximityDb = 4.0;
    m.presenceHz = 4500.0;
    m.presenceDb = -1.5;
    m.rollOffHz = 9000.0;
    return m;
}

std::vector<InstalledCabinet> installedCabinets()
{
    return {
        { defaultInternalCabinetNameText, modernTwelve(), dynamic() },
        { "4x12 Brit 1960A - Dyn 57", vintageTwelve(), dynamic() },
        { "4x12 Brit 1960A - Rib 121", vintageTwelve(), ribbon() },
        // The bass marker "8x10 Origin OBC -" lists it under the bass cabinets.
        { "8x10 Origin OBC - Dyn 57", bassTen(), dynamic() },
    };
}

std::string makePack (const InstalledCabinet& cabinet)
{
    using namespace Norvex;
    CabinetPackLayout layout;
    layout.radiusCount = BuiltInCabinet::radiusSteps;
    layout.angleCount = 2;
    layout.zCount = BuiltInCabinet::layers;
    layout.wCount = 2;
    layout.irLength = BuiltInCabinet::responseLength;
    layout.sampleRate = static_cast<int> (BuiltInCabinet::sampleRate);
    // The responses carry the level of their position already.
    layout.distanceMin = 0.02;
    layout.distanceMax = 0.3;
    layout.radiusGainDb = 0.0;
    layout.zGainDb = 0.0;
    layout.wGainDb = 0.0;
    layout.gainOffsetDb = 0.0;

    // Z is the model's depth layer; the two angles face each other across the cone, and W turns the
    // microphone a quarter round from there.
    const auto response = [&cabinet] (int radius, int angle, int z, int w)
    {
        std::vector<float> samples (static_cast<size_t> (BuiltInCabinet::responseLength));
        synthesiseCabinetResponse (cabinet.speaker, z, radius, 4 * angle + 2 * w, samples.data());
        return samples;
    };
    std::vector<float> filter (static_cast<size_t> (layout.irLength));
    synthesiseMicrophoneResponse (cabinet.microphone, filter.data(), layout.irLength);
    return makeCabinetPack (layout, response, filter);
}

bool writeReplacing (const std::filesystem::path& file, const std::string& bytes)
{
    // A new file renamed over the old one: a reader never sees half a pack.
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out (part, std::ios::binary | std::ios::trunc);
        if (! out.write (bytes.data(), static_cast<std::streamsize> (bytes.size())))
            return false;
    }
    std::error_code error;
    std::filesystem::rename (part, file, error);
    return ! error;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: corvane_cabinet_generator <output folder>\n");
        return 1;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    std::filesystem::create_directories (folder, error);
    for (const auto& cabinet : installedCabinets())
    {
        const auto file = folder / (std::string (cabinet.name) + ".cvc");
        if (! writeReplacing (file, makePack (cabinet)))
        {
            std::fprintf (stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
