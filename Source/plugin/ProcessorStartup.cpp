#include "ProcessorStartup.h"

#include "common/ProcessorStateKeys.h"
#include "common/TraceVocabulary.h"
#include "framework/core/Log.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;
using Norvex::Variant;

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

int ProcessorStartup::convertEmbeddedTraces (Norvex::ProgramBankAggregator& presets,
                                             const Norvex::Program& traceTemplate,
                                             const std::function<Norvex::Variant (const Norvex::String&)>& decode)
{
    // The trace's entry and the preset's entry it goes to, in this order; the trace's name last.
    static const std::pair<const juce::String*, const Norvex::String*> copiedEntries[] = {
        { &TraceMetadata::TraceType, &traceTypeKey },
        { &TraceMetadata::UserId, &traceUserIdKey },
        { &TraceMetadata::User, &traceUserNameKey },
        { &TraceMetadata::TraceUuid, &traceUuidKey },
        { &TraceMetadata::InstrumentType, &traceInstrumentTypeKey },
        { &TraceMetadata::GainType, &traceGainTypeKey },
        { &TraceMetadata::Notes, &traceNotesKey },
        { &TraceMetadata::Amplifier, &traceAmplifierKey },
        { &TraceMetadata::Cabinet, &traceCabinetKey },
        { &TraceMetadata::Microphone, &traceMicrophoneKey },
        { &TraceMetadata::Stomp, &traceStompKey },
    };
    const Norvex::String defaultName ("Default");
    const auto hasText = [] (const Norvex::Program& program, const Norvex::String& key)
    {
        if (! program.hasMetadata (key))
            return false;
        const Variant& value = program.getMetadataEntry (key).value;
        return value.isString() && ! value.getString().isEmpty();
    };

    int converted = 0;
    for (int b = 0; b < presets.getNumBanks(); ++b)
    {
        Norvex::ProgramBank& bank = presets.getBank (b);
        if (bank.getName() == defaultName)
            continue;
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            Norvex::Program& preset = bank.getProgram (p);
            if (preset.getName() == defaultName || hasText (preset, profileReferenceKey)
                || hasText (preset, traceUserNameKey) || ! preset.hasMetadata (tracerAmpTraceKey))
                continue;
            const Variant& text = preset.getMetadataEntry (tracerAmpTraceKey).value;
            const Variant decoded = decode (text.isString() ? text.getString() : Norvex::String());
            if (decoded.isNull())
                continue;
            Norvex::Program trace (traceTemplate);
            // An object that is not a whole trace program leaves the template's values in place.
            trace.fromVariant (decoded, nullptr);
            for (const auto& [traceKey, presetKey] : copiedEntries)
            {
                const Norvex::String key (traceKey->toStdString());
                preset.setMetadata (*presetKey,
                                    trace.hasMetadata (key) ? trace.getMetadataEntry (key).value : Variant());
            }
            preset.setMetadata (traceNameKey, Variant (trace.getName()));
            ++converted;
        }
    }
    return converted;
}

void ProcessorStartup::setSessionDefaults (Norvex::juce_ext::AudioApplication& application)
{
    const Variant off (false);
    const Variant empty (Norvex::String {});
    const std::pair<const Norvex::String*, Variant> defaults[] = {
        { &inputLevelKey, Variant (0.5) },
        // The window's scale is stored in single precision.
        { &guiScalingFactorKey, Variant (static_cast<double> (0.93f)) },
        { &lockedRoutingKey, Variant (lockedRoutingNone) },
        { &sectionLockStompsKey, off },
        { &sectionLockEqKey, off },
        { &sectionLockEffectsKey, off },
        { &tunerMuteKey, off },
        { &tunerFrequencyKey, Variant (440.0) },
        { &tunerSensitivityKey, Variant (0.5) },
        { &miniTunerStatusKey, off },
        { &currentlyLoadedTraceBankNameKey, empty },
        { &currentlyLoadedTraceProgramNameKey, empty },
        { &currentlyLoadedNeuralTraceUuidKey, empty },
        { &currentlyLoadedNeuralTraceUserNameKey, empty },
        { &currentlyLoadedNeuralTraceAmpKey, empty },
        { &currentlyLoadedNeuralTraceCabKey, empty },
        { &currentlyLoadedNeuralTraceMicKey, empty },
        { &currentlyLoadedNeuralTraceStompKey, empty },
        { &currentlyLoadedNeuralTraceNotesKey, empty },
        { &tavrelViewInListModeKey, Variant (true) },
        { &transposeShiftKey, Variant (0.5) },
        { &transposeSemitoneModeKey, Variant (true) },
        { &transposeAlgorithmKey, Variant (Norvex::String ("ZoruDiridu LQ / LL")) },
    };
    for (const auto& [key, value] : defaults)
        application.setSessionMetadata (*key, value);
}
