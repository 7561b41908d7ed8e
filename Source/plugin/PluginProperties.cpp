/*
 * Fills in the descriptor's fields once, in the constructor, and builds both data folders through
 * one path helper; function-local statics keep each result for the process.
 */
#include "PluginProperties.h"

namespace
{
// Every data path of the product: the documents folder, then the maker's and the product's folder.
Norvex::String documentsPath (const char* tail)
{
    // The tail must bring its own leading slash, since none is added after the product's folder.
    return Norvex::File::getSpecialLocation (Norvex::File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/"
           + "Corvane" + tail;
}
} // namespace

PluginProperties::PluginProperties() : Norvex::AudioApplicationDescriptor (true)
{
    // Packs four characters into one integer, the first in the top byte: 0x4356504C, which reads
    // CVPL.
    setCode (('C' << 24) | ('V' << 16) | ('P' << 8) | 'L');
    setName ("Tolvaris Corvane");
    setDescription ("Tolvaris Corvane");
    setMaker ("Tolvaris");
    setWebSite ("https://tolvaris.com");
    setVersion ("2.7.4");
    setExtraText ("4");
    setDataFormat ("json");
    setCountA (2);
    setCountB (2);
    setFlag (false);
    setTag (201);
}

const PluginProperties& PluginProperties::getInstance()
{
    static const PluginProperties instance;
    return instance;
}

const Norvex::File& PluginProperties::getBanksFolder() const
{
    static const Norvex::File folder (documentsPath ("/Banks"));
    return folder;
}

const Norvex::File& getUserPresetsFolder()
{
    static const Norvex::File folder (documentsPath ("/User Presets"));
    return folder;
}
