#include "ProcessorStartup.h"

#include "ProcessorStateKeys.h"
#include "framework/core/Log.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
const char* const legacyBanksFolderName = "Banks (Legacy)";

// Every entry under `root` by its path relative to it, without following symbolic links: a link is
// listed as a link, with no size. False when the folder cannot be read completely.
struct Entry
{
    fs::file_type type;
    std::uintmax_t size;
};

bool listTree (const fs::path& root, std::map<fs::path, Entry>& entries)
{
    std::error_code error;
    fs::recursive_directory_iterator it (root, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; ! error && it != end; it.increment (error))
    {
        const fs::file_status status = it->symlink_status (error);
        if (error)
            return false;
        std::uintmax_t size = 0;
        if (status.type() == fs::file_type::regular)
        {
            size = it->file_size (error);
            if (error)
                return false;
        }
        entries[it->path().lexically_relative (root)] = { status.type(), size };
    }
    return ! error;
}

// Copies the tree entry by entry: folders are made, files copied, links copied as links (never
// followed). The copy counts only when the target then lists exactly the same entries with the same
// types and file sizes.
bool copyTreeVerified (const fs::path& from, const fs::path& to)
{
    std::map<fs::path, Entry> source;
    if (! listTree (from, source))
        return false;
    std::error_code error;
    if (! fs::create_directory (to, error) || error)
        return false;
    for (const auto& [relative, entry] : source)
    {
        const fs::path target = to / relative;
        switch (entry.type)
        {
            case fs::file_type::directory: fs::create_directory (target, error); break;
            case fs::file_type::regular: fs::copy_file (from / relative, target, error); break;
            case fs::file_type::symlink: fs::copy_symlink (from / relative, target, error); break;
            default: return false; // devices, sockets, pipes: left where they are
        }
        if (error)
            return false;
    }
    std::map<fs::path, Entry> copied;
    if (! listTree (to, copied) || copied.size() != source.size())
        return false;
    for (const auto& [relative, entry] : source)
    {
        const auto found = copied.find (relative);
        if (found == copied.end() || found->second.type != entry.type || found->second.size != entry.size)
            return false;
    }
    return true;
}

// The free name beside the banks folder: "Banks (Legacy)", then "Banks (Legacy)(2)", "(3)"...
fs::path freeLegacyFolder (const fs::path& parent)
{
    std::error_code error;
    fs::path candidate = parent / legacyBanksFolderName;
    for (int number = 2; fs::symlink_status (candidate, error).type() != fs::file_type::not_found; ++number)
        candidate = parent / (std::string (legacyBanksFolderName) + "(" + std::to_string (number) + ")");
    return candidate;
}
} // namespace

void ProcessorStartup::prepareTraceRegistry (NeuralTraceManager& traces, const Norvex::Program& templateProgram,
                                             const Norvex::ApplicationDescriptor* application)
{
    Norvex::Program& fullRig = traces.fullProgramTemplate;
    fullRig = templateProgram;
    // The template may carry the built-in program's name; traces start as "Default".
    fullRig.setName ("Default");
    if (! fullRig.isReadOnly())
        fullRig.setModel ("FullNeuralTraceModel");
    const Norvex::Variant empty (Norvex::String {});
    fullRig.setMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));
    for (const Norvex::String* key : { &profilePackKey, &profileNameKey, &profileReferenceKey, &routingKey,
                                       &tracerAmpExternalCabIR1Key, &tracerAmpExternalCabIR2Key })
        fullRig.setMetadata (*key, empty);
    fullRig.setMetadata (midiBindingsKey, Norvex::Variant());

    traces.getBanks().addOrReplaceBank (Norvex::ProgramBank ("Default", fullRig, application), true);
}

bool ProcessorStartup::convertLegacyBanks (Norvex::juce_ext::AudioApplication& application,
                                           const Norvex::File& banksFolder, const Norvex::File& presetsFolder,
                                           const Norvex::Program& templateProgram)
{
    if (banksFolder.getFullPathName().isEmpty())
        return false;
    const fs::path folder (banksFolder.getFullPathName().toStdString());
    std::error_code error;
    // A link standing for the whole folder is not followed either.
    if (fs::symlink_status (folder, error).type() != fs::file_type::directory)
        return false;
    if (! application.convertBankFiles (banksFolder, ".bank", presetsFolder, "cvup", templateProgram))
        return false;

    const fs::path copy = freeLegacyFolder (folder.parent_path());
    if (! copyTreeVerified (folder, copy))
    {
        Norvex::writeLogLine ("The old banks folder could not be kept aside; it stays in place");
        return false;
    }
    return fs::remove_all (folder, error) > 0 && ! error;
}
