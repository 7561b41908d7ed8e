#include "PluginProperties.h"

namespace
{
// Every data path of the product: the documents folder, then the maker's and the product's folder.
Norvex::String documentsPath (const char* tail)
{
    return Norvex::File::getSpecialLocation (Norvex::File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/"
           + "Corvane" + tail;
}

// What the product installs for every user: the framework's shared data folder, then the maker's
// and the product's folder.
Norvex::String sharedDataPath (const char* tail)
{
    const auto base = Norvex::File::commonApplicationDataDirectory;
    return Norvex::File::getSpecialLocation (base).getFullPathName() + "/Tolvaris/" + "Corvane" + tail;
}
} // namespace

// Code, name, description, maker, addresses and version are the plug-in build's own settings
// (Source/plugin/CMakeLists.txt and the project version), which the hosts read from the bundles.
PluginProperties::PluginProperties() : Norvex::AudioApplicationDescriptor (true)
{
    setCode (JucePlugin_PluginCode);
    setName (JucePlugin_Name);
    setDescription (JucePlugin_Desc);
    setMaker (JucePlugin_Manufacturer);
    setWebSite (JucePlugin_ManufacturerWebsite);
    setMail (JucePlugin_ManufacturerEmail);
    setVersion (JucePlugin_VersionString);
    setExtraText ("4");
    setDataFormat ("json");
    setCountA (2);
    setCountB (2);
    setFlag (false);
    // The number of the plug-in's parameters: the template program holds this many, and the host
    // sees them in that order.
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

const Norvex::File& getTracerTracesFolder()
{
    static const Norvex::File folder (documentsPath ("/Tracer Traces"));
    return folder;
}

const Norvex::File& getUserTracesFolder()
{
    static const Norvex::File folder (documentsPath ("/User Traces"));
    return folder;
}

const Norvex::File& getTracerToneFile()
{
    static const Norvex::File file (sharedDataPath ("/Audio/TracerTone.wav"));
    return file;
}

const Norvex::File& getWhiteNoiseFile()
{
    static const Norvex::File file (sharedDataPath ("/Audio/WhiteNoise.wav"));
    return file;
}
