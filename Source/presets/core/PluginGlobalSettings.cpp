#include "presets/core/PluginGlobalSettings.h"

#include "common/core/DbFileLock.h"
#include "framework/core/FileInputStream.h"
#include "framework/core/JSON.h"
#include "framework/core/Log.h"
#include "presets/core/JsonFileReading.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

using Norvex::File;
using Norvex::Result;
using Norvex::String;
using Norvex::Variant;

namespace
{
const char* const parseError = "Error parsing global settings file";
const char* const rootNotObject = "JSON root is not an Object";
const char* const lockRefused = "The settings file stayed in use by another instance";

// Another process (a second host, the standalone) reads and writes the same file: every read that
// is written back happens under this lock, so that no save takes back another's section. A holder
// keeps it for one read and one write; the message thread waits at most this long.
constexpr auto lockTimeout = std::chrono::seconds (5);
constexpr auto lockRetryStep = std::chrono::milliseconds (1);

// Takes the lock beside the file; a folder that does not exist has no file to guard (and no lock
// file can be made there), so nothing is waited for.
bool lockSettingsFile (DbFileLock& lock, const File& settingsFile)
{
    if (! settingsFile.getParentDirectory().isDirectory())
        return true;
    try
    {
        lock.acquire();
        return true;
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
}

// A value of that kind holding the kind's empty value.
Variant emptyValueOf (Variant::Type type)
{
    switch (type)
    {
        case Variant::Type::Boolean: return Variant (false);
        case Variant::Type::Integer: return Variant (static_cast<int32_t> (0));
        case Variant::Type::Double: return Variant (0.0);
        case Variant::Type::String: return Variant (String (""));
        case Variant::Type::Object: return Variant::makeObject();
        case Variant::Type::Array: return Variant::makeArray();
        case Variant::Type::Null: break;
    }
    return Variant();
}
} // namespace

//==============================================================================
PluginGlobalSettings::PluginGlobalSettings (const File& file) : settingsFile (file)
{
    settingsFile.removeLeftoverReplacements();

    for (int number = 0; number < numSections; ++number)
        addSubSettings (number, makeSettingsSection (*this, number));

    // The file is read once here; every section is loaded from that root, in number order. A
    // file that holds no JSON object would make every later save fail: it is set aside, kept for
    // the user, and the defaults take over. A file that cannot be opened is left alone.
    // A file that no other process can write meanwhile: the defaults written below never take
    // back a section saved between the reading and the writing.
    DbFileLock lock (settingsFile.getFullPathName().toStdString(), lockTimeout, lockRetryStep);
    if (! lockSettingsFile (lock, settingsFile))
        Norvex::writeLogLine (String (lockRefused));

    Variant root;
    bool readable = true;
    if (! settingsFile.existsAsFile())
        root = Variant::makeObject();
    else if (const Result read = readRoot (root); read.failed())
        readable = read.getMessage() == String (parseError) && setAsideUnreadableFile();
    else if (! root.isObject())
        readable = setAsideUnreadableFile();
    if (! readable)
        return;
    if (! root.isObject())
        root = Variant::makeObject();

    bool loaded = true;
    for (SubSettings* section : subSettings)
        if (loadSectionFrom (root, *section).failed())
            loaded = false;

    // Missing or rejected sections are written with their defaults, the others with what they
    // hold, all in one write.
    if (! loaded)
    {
        for (SubSettings* section : subSettings)
            setSectionMember (root, *section);
        settingsFile.replaceWithText (Norvex::JSON::write (root));
    }
}

bool PluginGlobalSettings::setAsideUnreadableFile()
{
    // "Settings_unreadable_<yyyymmdd-hhmmss>.json" beside the file, with a counter when taken.
    const auto now = std::time (nullptr);
    std::tm local {};
    ::localtime_r (&now, &local);
    char stamp[32];
    std::strftime (stamp, sizeof (stamp), "%Y%m%d-%H%M%S", &local);
    const File folder = settingsFile.getParentDirectory();
    const String base = settingsFile.getFileName (false) + "_unreadable_" + stamp;
    const String extension = settingsFile.getFileExtension (true);
    File aside = folder.getChildFile (base + extension);
    for (int counter = 2; aside.exists(); ++counter)
        aside = folder.getChildFile (base + "-" + String (std::to_string (counter)) + extension);

    if (std::rename (settingsFile.getFullPathName().toUTF8(), aside.getFullPathName().toUTF8()) != 0)
        return false;
    setAsideFile = aside;
    Norvex::writeLogLine (String ("Unreadable settings file set aside as ") + aside.getFullPathName());
    return true;
}

File PluginGlobalSettings::takeSetAsideFile()
{
    File taken = setAsideFile;
    setAsideFile = File();
    return taken;
}

void PluginGlobalSettings::setSectionMember (Variant& root, const SubSettings& section)
{
    Variant value = emptyValueOf (section.getVariantType());
    if (section.toVariant (value).wasOk())
        root.setProperty (section.getName(), value);
}

PluginGlobalSettings& PluginGlobalSettings::getInstance()
{
    static PluginGlobalSettings instance (
        File (File::getSpecialLocation (File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/" + "Corvane"
              + "/Settings.json"));
    return instance;
}

void PluginGlobalSettings::addSubSettings (int number, std::unique_ptr<SubSettings> section)
{
    SubSettings* const added = section.release();
    subSettingsById.set (number, added);
    if (! subSettings.contains (added))
        subSettings.add (added);
}

PluginGlobalSettings::SubSettings* PluginGlobalSettings::getSubSettings (int number) const
{
    return subSettingsById.contains (number) ? subSettingsById.get (number) : nullptr;
}

Result PluginGlobalSettings::readRoot (Variant& root) const
{
    if (const Result read = readJsonFile (settingsFile, root); read.failed())
    {
        Norvex::FileInputStream stream (settingsFile);
        return stream.getStatus().failed() ? stream.getStatus() : Result::fail (parseError);
    }
    if (root.isNull()) // blank text
        root = Variant::makeObject();
    return Result::ok();
}

Result PluginGlobalSettings::loadSectionFrom (const Variant& root, SubSettings& section)
{
    if (! root.isObject())
        return Result::fail (rootNotObject);
    if (! root.hasProperty (section.getName()))
        return Result::fail ("Expected Variant object not found");
    const Variant& member = root.getProperty (section.getName());
    if (member.getType() != section.getVariantType())
        return Result::fail ("Expected Variant object type not matching");
    return section.fromVariant (member);
}

Result PluginGlobalSettings::saveSubSettings (const SubSettings& section)
{
    DbFileLock lock (settingsFile.getFullPathName().toStdString(), lockTimeout, lockRetryStep);
    if (! lockSettingsFile (lock, settingsFile))
        return Result::fail (lockRefused);

    Variant root;
    if (const Result read = readRoot (root); read.failed())
        return read;
    // Members are never written into a root of another kind: the file stays as it is.
    if (! root.isObject())
        return Result::fail (rootNotObject);

    setSectionMember (root, section);
    if (settingsFile.replaceWithText (Norvex::JSON::write (root)).failed())
        return Result::fail ("KO");
    return Result::ok();
}
