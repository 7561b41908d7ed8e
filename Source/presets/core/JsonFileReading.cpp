/*
 * Reads the file in one go and parses it into `root`; a file that cannot be opened returns early,
 * before `root` is touched.
 */
#include "presets/core/JsonFileReading.h"

#include "framework/core/FileInputStream.h"
#include "framework/core/JSON.h"

Norvex::Result readJsonFile (const Norvex::File& file, Norvex::Variant& root)
{
    Norvex::FileInputStream stream (file);
    if (stream.getStatus().failed())
        return stream.getStatus();
    const Norvex::String text = stream.readRemainingText();
    return Norvex::JSON::parse (text.isEmpty() ? Norvex::String ("{}") : text, root);
}
