// libFuzzer target: Settings.json text as a user's disk may hold it must never crash, hang or leak
// while every section loads (and, when one is missing or rejected, every section is saved). Text
// that does not parse, or whose root is not an object, is set aside byte for byte under a new name
// and the defaults take its place. Either way the file then parses and a second start loads every
// section without writing.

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

const Norvex::File& settingsFile();

// The scratch folder goes when the run ends.
void removeScratchFolder()
{
    const std::string path = settingsFile().getFullPathName().toStdString();
    std::remove (path.c_str());
    ::rmdir (path.substr (0, path.rfind ('/')).c_str());
}

const Norvex::File& settingsFile()
{
    static const Norvex::File file = []
    {
        char folder[] = "/tmp/corvane-settings-fuzz-XXXXXX";
        check (::mkdtemp (folder) != nullptr);
        return Norvex::File (Norvex::String (folder) + "/Settings.json");
    }();
    // Registered once the file exists, so that it runs before the file's destruction.
    static const bool removedAtExit = std::atexit (&removeScratchFolder) == 0;
    check (removedAtExit);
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

    Norvex::File setAside;
    {
        PluginGlobalSettings settings (file);
        for (int number = 0; number < PluginGlobalSettings::numSections; ++number)
            check (settings.getSubSettings (number) != nullptr);
        setAside = settings.takeSetAsideFile();
    }
    if (! object)
    {
        check (setAside.existsAsFile() && readAll (setAside) == input);
        // The next input starts from a folder holding only its own file.
        check (std::remove (setAside.getFullPathName().toStdString().c_str()) == 0);
    }
    else
    {
        check (setAside.isEmpty());
    }
    const std::string after = readAll (file);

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
