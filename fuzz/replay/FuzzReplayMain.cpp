// The main of a fuzz target built without libFuzzer, as libFuzzer's standalone driver runs one: every
// file of the target's seed folder (CORVANE_FUZZ_CORPUS/<program name>, read recursively, in name
// order), then every file or folder named on the command line, each given once to
// LLVMFuzzerTestOneInput. A target that crashes or fails a check on an input stops the program with
// the signal; a path that cannot be read ends it with status 1. The test build runs each target over
// its seeds under ctest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
// Optional, as with libFuzzer: a target that defines it is set up once before its first input.
extern "C" __attribute__ ((weak)) int LLVMFuzzerInitialize (int* argc, char*** argv);

namespace
{
namespace fs = std::filesystem;

// The files a path names: itself, or every regular file below a folder in name order. False when the
// path is missing or a folder cannot be read.
bool collectInputs (const fs::path& path, std::vector<fs::path>& inputs)
{
    std::error_code error;
    if (fs::is_regular_file (path, error))
    {
        inputs.push_back (path);
        return true;
    }
    if (! fs::is_directory (path, error))
        return false;
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it (path, error), end; ! error && it != end; it.increment (error))
        if (it->is_regular_file (error))
            found.push_back (it->path());
    if (error)
        return false;
    std::sort (found.begin(), found.end());
    inputs.insert (inputs.end(), found.begin(), found.end());
    return true;
}

bool readWhole (const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream stream (path, std::ios::binary);
    if (! stream)
        return false;
    bytes.assign (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
    return ! stream.bad();
}
} // namespace

int main (int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize (&argc, &argv);

    std::vector<fs::path> inputs;
    std::vector<std::string> paths;
    const fs::path seeds = fs::path (CORVANE_FUZZ_CORPUS) / fs::path (argv[0]).filename();
    if (std::error_code error; fs::is_directory (seeds, error))
        paths.push_back (seeds.string());
    for (int i = 1; i < argc; ++i)
        paths.emplace_back (argv[i]);
    for (const auto& path : paths)
        if (! collectInputs (path, inputs))
        {
            std::fprintf (stderr, "Cannot read %s\n", path.c_str());
            return 1;
        }

    std::vector<uint8_t> bytes;
    for (const auto& input : inputs)
    {
        if (! readWhole (input, bytes))
        {
            std::fprintf (stderr, "Cannot read %s\n", input.c_str());
            return 1;
        }
        std::fprintf (stderr, "Running: %s (%zu bytes)\n", input.c_str(), bytes.size());
        // A copy of its own, as libFuzzer gives: a target that reads past the end reads past this one.
        const std::vector<uint8_t> data (bytes);
        LLVMFuzzerTestOneInput (data.data(), data.size());
    }
    std::fprintf (stderr, "Executed %zu inputs\n", inputs.size());
    return 0;
}
