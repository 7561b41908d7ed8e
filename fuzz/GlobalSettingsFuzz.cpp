// libFuzzer target: Settings.json text as a user's disk may hold it must never crash, hang or leak
// while every section loads (and, when one is missing or rejected, every section is saved). Text
// that does not parse, or whose root is not an object, stays byte for byte; otherwise the file
// then parses and a second start loads every section without writing.

#include "RoundTripChecks.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "presets/core/PluginGlobalSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

const Norvex::File& settingsFile()
{
    static const Norvex::File file = []
    {
        char folder[] = "/tmp/corvane-settings-fuzz-XXXXXX";
        check (::mkdtemp (folder) != nullptr);
        return Norvex::File (Norvex::String (folder) + "/Settings.json");
    }();
    return file;
}

int renames = 0;
int countingRename (const char* from, const char* to)
{
    ++renames;
    return std::rename (from, to);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const Norvex::File& file = settingsFile();
    const std::string input (reinterpret_cast<const char*> (data), size);
    check (file.replaceWithData (input.data(), static_cast<int64_t> (input.size())).wasOk());

    Norvex::Variant root;
    const Norvex::String text (input.data(), input.size());
    const bool parses = Norvex::JSON::parse (text.isEmpty() ? Norvex::String ("{}") : text, root).wasOk();
    const bool object = parses && (root.isObject() || root.isNull());

    {
        const PluginGlobalSettings settings (file);
        for (int number = 0; number < PluginGlobalSettings::numSections; ++number)
            check (settings.getSubSettings (number) != nullptr);
    }
    const std::string after = readAll (file);
    if (! object)
    {
        check (after == input);
        return 0;
    }

    Norvex::File::setRenameFunctionForTesting (&countingRename);
    renames = 0;
    {
        const PluginGlobalSettings again (file);
    }
    Norvex::File::setRenameFunctionForTesting (nullptr);
    check (renames == 0);
    check (readAll (file) == after);
    return 0;
}
