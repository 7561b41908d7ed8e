#include "plugin/PluginProperties.h"
#include "presets/core/PackRatings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
std::string under (std::uint32_t base, const char* tail)
{
    const auto folder = Norvex::File::getSpecialLocation (base);
    return folder.getFullPathName().toStdString() + "/Tolvaris/Corvane" + tail;
}
} // namespace

// The user's folders lie in the documents folder, what the product installs in the shared data
// folder; each getter answers the same object every time.
TEST (ProcessorFolders, LieUnderTheProductFolderOfTheirBase)
{
    const auto documents = Norvex::File::userDocumentsDirectory;
    const auto shared = Norvex::File::commonApplicationDataDirectory;
    const struct
    {
        const Norvex::File& (*getter)();
        std::uint32_t base;
        const char* tail;
    } cases[] = {
        { getUserPresetsFolder, documents, "/User Presets" },   { getPackSettingsFolder, documents, "/Pack Settings" },
        { getTracerTracesFolder, documents, "/Tracer Traces" }, { getUserTracesFolder, documents, "/User Traces" },
        { getTracerToneFile, shared, "/Audio/TracerTone.wav" }, { getWhiteNoiseFile, shared, "/Audio/WhiteNoise.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tail);
        EXPECT_EQ (c.getter().getFullPathName().toStdString(), under (c.base, c.tail));
        EXPECT_EQ (&c.getter(), &c.getter());
    }
}
