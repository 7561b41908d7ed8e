// Writes the Neural Tracer's two signal files into a folder: "TracerTone.wav" and "WhiteNoise.wav".
// The build runs it; scripts/demo installs what it wrote into the shared data folder.

#include "TracerSignals.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace
{
// Whole or not at all: a failed write leaves no half file under the final name.
bool writeFile (const std::filesystem::path& file, const std::string& bytes)
{
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out (part, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), std::streamsize (bytes.size()));
        if (! out.flush())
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
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    std::filesystem::create_directories (folder, error);

    using namespace TracerSignals;
    if (! writeFile (folder / "TracerTone.wav", toFloatWave (makeTracerTone (toneSeed), sampleRate))
        || ! writeFile (folder / "WhiteNoise.wav", toFloatWave (makeWhiteNoise (noiseSeed), sampleRate)))
    {
        std::fprintf (stderr, "could not write the signal files into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
