// Bank storage of the host adapter: banks from one JSON file per bank, banks from one folder per
// bank holding one JSON file per program, and the conversion of the older bank files into bank
// folders. All of it runs on the message thread; only the changes of the bank list itself hold
// off the audio thread, never the file work.

#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"

#include "framework/core/Array.h"
#include "framework/core/File.h"
#include "framework/core/FileInputStream.h"
#include "framework/core/JSON.h"

#include <iostream>

namespace Norvex::juce_ext
{

namespace
{
const char* const defaultName = "Default";

// A null text shows as "<null>" in the lines written to standard output.
String printable (const String& text)
{
    return text.isNull() ? String ("<null>") : text;
}

void printLine (const String& line)
{
    std::cout << line.toUTF8() << std::endl;
}

// The given extension decides whether the file's extension is compared with its dot or without.
bool hasExtension (const File& file, const String& extension)
{
    return file.getFileExtension (extension.startsWithChar ('.')).equals (extension);
}

// The entries of a folder without "." and "..". The listing of a path that is not a folder
// would be its parent's, so such a path lists nothing.
Array<File> listFolder (const File& folder, bool sorted)
{
    Array<File> entries;
    if (! folder.isDirectory())
        return entries;

    DirectoryIterator iterator (folder);
    for (File entry = iterator.next(); ! entry.isEmpty(); entry = iterator.next())
    {
        const String name = entry.getFileName (true);
        if (name == "." || name == "..")
            continue;
        entries.add (entry);
    }
    if (sorted)
        entries.sort (File::CaseInsensitiveTypeAndNameComparator::getInstance());
    return entries;
}

// The whole file as UTF-8 JSON text; false when it cannot be read or parsed.
bool readJsonFile (const File& file, Variant& json)
{
    if (! file.existsAsFile())
        return false;
    FileInputStream stream (file);
    if (stream.getStatus().failed())
        return false;
    return JSON::parse (stream.readRemainingText(), json).wasOk();
}

// A file or folder name made from a bank or program name: "Default" (exactly) becomes
// replacement; any other name is trimmed, made legal and loses its leading dots.
String storageName (const String& name, const String& replacement)
{
    if (name.equals (String (defaultName)))
        return replacement;

    const juce::String legal = juce::File::createLegalFileName (toJuce (name).trim());
    int start = 0;
    while (start < legal.length() && legal[start] == '.')
        ++start;
    return fromJuce (legal.substring (start));
}

// The child of folder named name, or the empty File when the name would not stay inside it.
File childInside (const File& folder, const String& name)
{
    if (name.isEmpty() || File::checkChildName (name).failed())
        return File();
    const File child = folder.getChildFile (name);
    if (child.isEmpty() || ! child.getParentDirectory().getFullPathName().equals (folder.getFullPathName()))
        return File();
    return child;
}
// Makes the bank of that name (ignoring case) current; without one, a bank "Default" made
// from the template is added and becomes current.
void selectBankOrAddDefault (AudioApplication& application, const String& bankName, const Program& templateProgram)
{
    const ProgramBank fallback (defaultName, templateProgram, application.getApplicationDescriptor());
    AudioApplication::ScopedProgramChange change (application);
    ProgramBankAggregator& banks = application.getProgramBanks();
    const int wanted = bankName.isEmpty() ? -1 : banks.indexOfBank (bankName);
    if (wanted >= 0)
        banks.setDefaultBankIndex (wanted);
    else
        banks.addOrReplaceBank (fallback, true);
}
} // namespace

//==============================================================================
void AudioApplication::loadBankFiles (const File& folder, const String& extension, const String& defaultBankName,
                                      const Program& templateProgram)
{
    const AudioApplicationDescriptor* application = getApplicationDescriptor();

    if (folder.isEmpty() || ! folder.isDirectory())
    {
        selectBankOrAddDefault (*this, String(), templateProgram);
        return;
    }

    const Array<File> entries = listFolder (folder, true);
    for (const File& entry : entries)
    {
        if (! hasExtension (entry, extension))
            continue;

        Variant json;
        if (! readJsonFile (entry, json))
            continue;
        ProgramBank bank (defaultName, templateProgram, application);
        if (bank.fromVariant (json, getProgramReadHandler()).failed())
            continue;
        bank.sortPrograms();

        ScopedProgramChange change (*this);
        getProgramBanks().addOrReplaceBank (bank, false);
    }

    selectBankOrAddDefault (*this, defaultBankName, templateProgram);
}

void AudioApplication::loadBankFolders (const File& root, const String& extension, const String& defaultBankName,
                                        const Program& templateProgram)
{
    const AudioApplicationDescriptor* application = getApplicationDescriptor();

    if (root.isEmpty() || ! root.isDirectory())
    {
        selectBankOrAddDefault (*this, String(), templateProgram);
        return;
    }

    const Array<File> folders = listFolder (root, true);
    for (const File& folder : folders)
    {
        const String folderName = folder.getFileName (true);
        if (! folder.isDirectory() || folderName.startsWithChar ('.'))
            continue;

        // The bank takes the folder's whole name, the name its programs are saved under.
        ProgramBank bank (folderName, templateProgram, application);

        const Array<File> files = listFolder (folder, true);
        for (const File& file : files)
        {
            if (! hasExtension (file, extension))
                continue;

            Variant json;
            if (! readJsonFile (file, json))
                continue;
            Program program (templateProgram);
            if (program.fromVariant (json, getProgramReadHandler()).failed())
                continue;

            const String fileName = file.getFileName (false);
            if (! program.getName().equals (fileName))
            {
                printLine (String ("Loaded program file '") + printable (fileName) + "' with mismatched name '"
                           + printable (program.getName()) + "'. Correcting... ");
                program.setName (fileName); // refused while the program is read-only
            }
            if (! program.getBank().equals (folderName))
            {
                printLine (String ("Loaded program file from folder '") + printable (folderName)
                           + "' with mismatched bank name '" + printable (program.getBank()) + "'. Correcting... ");
                program.setBank (folderName);
            }
            bank.addOrReplaceProgram (program, false);
        }
        bank.sortPrograms();

        ScopedProgramChange change (*this);
        getProgramBanks().addOrReplaceBank (bank, false);
    }

    selectBankOrAddDefault (*this, defaultBankName, templateProgram);
}

bool AudioApplication::convertBankFiles (const File& folder, const String& bankExtension, const File& targetRoot,
                                         const String& programExtension, const Program& templateProgram)
{
    if (folder.isEmpty() || ! folder.isDirectory())
        return true;

    const AudioApplicationDescriptor* application = getApplicationDescriptor();

    // The directory's own order: converting writes files, so no order is needed between banks.
    const Array<File> entries = listFolder (folder, false);
    for (const File& entry : entries)
    {
        if (! hasExtension (entry, bankExtension))
            continue;

        Variant json;
        if (! readJsonFile (entry, json))
            continue;
        ProgramBank bank (defaultName, templateProgram, application);
        if (bank.fromVariant (json, getProgramReadHandler()).failed())
            continue;

        // Names come from the files' content: a name that would leave the target root (or is
        // empty once cleaned) skips its bank or program instead of writing elsewhere.
        const String folderName = storageName (bank.getName(), userBankNameForDefault);
        const File bankFolder = childInside (targetRoot, folderName);
        if (bankFolder.isEmpty())
        {
            printLine (String ("Skipped bank '") + printable (bank.getName())
                       + "': its name gives no legal folder name.");
            continue;
        }
        bankFolder.createDirectory(); // a failure shows when the first program is written

        for (int i = 0; i < bank.getNumPrograms(); ++i)
        {
            Program program (bank.getProgram (i));
            const String fileName = storageName (program.getName(), userPresetNameForDefault);
            const File programFile =
                childInside (bankFolder, fileName.isEmpty() ? fileName : fileName + "." + programExtension);
            if (fileName.isEmpty() || programFile.isEmpty())
            {
                printLine (String ("Skipped program '") + printable (program.getName()) + "' of bank '"
                           + printable (bank.getName()) + "': its name gives no legal file name.");
                continue;
            }

            program.setBank (folderName);
            program.setName (fileName); // refused while the program is read-only

            Variant object;
            program.toVariant (object);
            const String& path = programFile.getFullPathName();
            if (programFile.replaceWithText (JSON::write (object)).failed())
            {
                printLine (String ("Error creating program file '") + path + "' - quitting process.");
                return false;
            }
            printLine (String ("Created program file: ") + path);
        }
    }
    return true;
}

} // namespace Norvex::juce_ext
