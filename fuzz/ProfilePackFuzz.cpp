// libFuzzer target: the files of an installed profile pack come from outside (downloads, copies by
// hand) and must never crash, hang or leak: the pack file's bytes read onto the pack template (as
// text or a one-entry archive), the metadata text, and the header of the cover image. A bank that
// reads holds template programs sorted by name with one search entry per preset and one for the
// pack; cover sides are never negative.

#include "RoundTripChecks.h"

#include "presets/core/PackFileReading.h"
#include "presets/core/PackMetadata.h"
#include "presets/core/PackTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using corvane::fuzz::check;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    static const Norvex::Program templateProgram = makePackTemplateProgram();

    Norvex::ProgramBank bank ("Default", templateProgram, &PackApplicationDescriptor::getInstance());
    if (readPackBank (bytes, bank, 20704) == PackReadOutcome::loaded)
    {
        for (int i = 0; i < bank.getNumPrograms(); ++i)
        {
            check (bank.getProgram (i).getNumParameters() == packTemplateParameterCount);
            if (i > 0)
                check (Norvex::String::compareIgnoreCase (bank.getProgram (i - 1).getName().toUTF8(),
                                                          bank.getProgram (i).getName())
                       <= 0);
        }
        check (makePackSearchEntries (bank, "pack").size() == static_cast<size_t> (bank.getNumPrograms()) + 1);
    }

    const PackMetadata metadata = PackMetadata::parse (bytes, "Pack");
    check (metadata.kind == 0 || metadata.kind == 1);
    check (metadata.author.find ('\n') == std::string::npos);
    compareDottedVersions (metadata.minimumPluginVersion, "2.7.4");

    if (const auto sides = readImageDimensions (data, size))
        check (sides->width >= 0 && sides->height >= 0);
    return 0;
}
