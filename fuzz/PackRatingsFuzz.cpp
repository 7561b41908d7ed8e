// libFuzzer target: a pack ratings file as a user's disk may hold it must never crash, hang or leak
// while it is read, a preset of its pack is rated and the file is read again. A file whose text
// does not parse, or whose root is not an object, stays byte for byte; any other file afterwards
// parses, holds the new rating and keeps every rating it held before.

#include "RoundTripChecks.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "presets/core/PackRatings.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{
using corvane::fuzz::check;

std::string readAll (const Norvex::File& file)
{
    std::ifstream stream (file.getFullPathName().toStdString(), std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>());
}

const Norvex::File& ratingsFolder()
{
    static const Norvex::File folder = []
    {
        char path[] = "/tmp/corvane-ratings-fuzz-XXXXXX";
        check (::mkdtemp (path) != nullptr);
        return Norvex::File (Norvex::String (path));
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Norvex::File& folder = ratingsFolder();
    const Norvex::File file = folder.getChildFile ("Pack.cvps");
    const std::string input (reinterpret_cast<const char*> (data), size);
    check (file.replaceWithData (input.data(), static_cast<int64_t> (input.size())).wasOk());

    Norvex::Variant root;
    const Norvex::String text (input.data(), input.size());
    const bool parses = Norvex::JSON::parse (text.isEmpty() ? Norvex::String ("{}") : text, root).wasOk();
    const bool object = parses && root.isObject();

    ProfileRatingsTable table;
    (void) table.loadFile (file, "Pack");
    ProfileRatingsTable before = table;
    table.setRating ("Pack", "Fuzzed Preset", 3);
    const bool written = table.writeFile (folder, "Pack").wasOk();
    if (! object)
    {
        check (! written);
        check (readAll (file) == input);
        return 0;
    }
    check (written);
    const std::string after = readAll (file);
    Norvex::Variant rewritten;
    check (Norvex::JSON::parse (Norvex::String (after.data(), after.size()), rewritten).wasOk());
    check (rewritten.isObject());

    ProfileRatingsTable reread;
    check (reread.loadFile (file, "Pack").wasOk());
    check (reread.find ("Pack", "Fuzzed Preset") == 3);
    for (const auto& entry : before.getEntry ("Pack"))
        if (entry.key != Norvex::String ("Fuzzed Preset"))
            check (reread.find ("Pack", entry.key) == entry.value);
    return 0;
}
