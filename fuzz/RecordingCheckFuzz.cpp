// libFuzzer target: two recordings from outside (the input split at its first half: reference, then
// processed) go through the recording check, which must accept them with consistent pairs or reject them
// with a message, never crash or read outside its samples.

#include "zezida_voradi/training/RecordingCheck.h"
#include "zezida_voradi/training/TrainingWrapper.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string writeTemporary (const char* name, const uint8_t* data, size_t size)
{
    const std::string path = std::string ("/tmp/recording-check-fuzz-") + std::to_string (getpid()) + "-" + name;
    if (FILE* file = std::fopen (path.c_str(), "wb"))
    {
        if (size > 0)
            std::fwrite (data, 1, size, file);
        std::fclose (file);
    }
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static TrainingWrapper trainer;
    const size_t half = size / 2;
    const std::string reference = writeTemporary ("reference.wav", data, half);
    const std::string processed = writeTemporary ("processed.wav", data + half, size - half);
    RecordingCheckResult result;
    // A low training rate keeps the nine validation seconds within reach of small inputs.
    prepareTrainingData (result, trainer, reference, processed, 100);
    if (result.ok != trainer.dataSet->training.has_value() || (! result.ok && result.message.empty()))
        std::abort();
    if (result.ok
        && trainer.dataSet->training->length() + trainer.dataSet->validation->length()
               != uint64_t (result.alignedLength))
        std::abort();
    std::remove (reference.c_str());
    std::remove (processed.c_str());
    return 0;
}
