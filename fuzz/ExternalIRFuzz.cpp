// Loads arbitrary file bytes as a user's impulse response, at the file's rate and resampled.
#include "dsp/cabinets/Zenit.h"

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Made once per process and reused: mkstemp creates the file and fills in its name, and only
    // the name is kept. Opening with "wb" empties it, so nothing of a longer earlier input
    // remains.
    static const std::string path = []
    {
        char name[] = "/tmp/external-ir-fuzz-XXXXXX";
        const int descriptor = mkstemp (name);
        if (descriptor >= 0)
            close (descriptor);
        return std::string (name);
    }();
    FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite (data, 1, size, file);
    std::fclose (file);
    for (float rate : { 44100.0f, 96000.0f })
    {
        const auto response = Norvex::ExternalIRProcessor::loadResponse (Norvex::String (path.c_str()), rate);
        float sum = 0.0f;
        for (float sample : response)
        {
            // Checked per sample because a NaN sum would pass the test below, where comparing NaN
            // is false.
            if (! std::isfinite (sample))
                __builtin_trap();
            sum += std::abs (sample);
        }
        // An empty response counts as a refused file and passes. Otherwise the absolute values
        // must add up to 4 within 0.01.
        if (! response.empty() && std::abs (sum - 4.0f) > 0.01f)
            __builtin_trap(); // every response that loads is normalised
    }
    return 0;
}
