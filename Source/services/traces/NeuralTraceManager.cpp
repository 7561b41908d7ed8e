/*
 * Turns trace files into banks of programs and keeps two layers of each trace in step: the outer
 * program with its summary entries and the trace program stored inside it as one metadata value.
 * Reading goes from decoding through JSON parsing and migration to a copy of the template; saving
 * unpacks the inner program, stamps it and packs it again. Registration runs on its own thread and
 * takes registrationState from notRegistered through registering to registered. selectionLock
 * guards that state together with the pending names, and the functions ending in Now expect the
 * caller to hold it.
 */
#include "services/traces/NeuralTraceManager.h"

#include "common/TraceVocabulary.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "presets/core/ProgramFileCodec.h"

#include <algorithm>

using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;

namespace
{
const Norvex::String traceTypeSummaryKey ("TraceType");
const Norvex::String traceUserIdSummaryKey ("TraceUserId");
const Norvex::String traceUserNameSummaryKey ("TraceUserName");
const Norvex::String traceQxIdSummaryKey ("TraceQxId");
const Norvex::String traceUuidSummaryKey ("TraceUuid");
const Norvex::String traceInstrumentTypeSummaryKey ("TraceInstrumentType");
const Norvex::String traceGainTypeSummaryKey ("TraceGainType");
const Norvex::String traceNotesSummaryKey ("TraceNotes");
const Norvex::String traceAmplifierSummaryKey ("TraceAmplifier");
const Norvex::String traceCabinetSummaryKey ("TraceCabinet");
const Norvex::String traceMicrophoneSummaryKey ("TraceMicrophone");
const Norvex::String traceStompSummaryKey ("TraceStomp");

const juce::String defaultName ("Default");

Norvex::String key (const juce::String& text)
{
    return fromJuce (text);
}

// A missing entry and one that is not a string both read as empty text, so callers treat them
// alike: a numeric user id, for example, counts as no owner when the trace is saved.
juce::String textOf (const Norvex::Program& program, const Norvex::String& name)
{
    if (! program.hasMetadata (name))
        return {};
    const auto& value = program.getMetadataEntry (name).value;
    return value.isString() ? toJuce (value.getString()) : juce::String();
}

// Sets an entry, adding it when the program does not declare it.
void setMetadataValue (Norvex::Program& program, const Norvex::String& name, const Norvex::Variant& value)
{
    if (program.hasMetadata (name))
        program.setMetadata (name, value);
    else
        program.addMetadata (name, value);
}

void setText (Norvex::Program& program, const Norvex::String& name, const juce::String& value)
{
    setMetadataValue (program, name, Norvex::Variant (fromJuce (value)));
}

// The embedded trace program, when the full program holds one that declares every entry the saving
// steps write; a hand-made or foreign program without them is saved without those steps.
std::optional<Norvex::Program> embeddedTraceProgram (const Norvex::Program& program)
{
    if (! program.hasMetadata (NeuralTraceManager::tracerAmpTraceKey))
        return std::nullopt;
    const auto& object = program.getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value;
    if (! object.isObject())
        return std::nullopt;
    // This is a copy: changes to it reach the full program only through storeEmbedded().
    Norvex::Program trace (object);
    for (const auto* required :
         { &TraceMetadata::TraceUuid, &TraceMetadata::PluginSavedWith, &TraceMetadata::UserId, &TraceMetadata::User })
        if (! trace.hasMetadata (key (*required)))
            return std::nullopt;
    return trace;
}

void storeEmbedded (Norvex::Program& program, const Norvex::Program& trace)
{
    Norvex::Variant object;
    trace.toVariant (object);
    setMetadataValue (program, NeuralTraceManager::tracerAmpTraceKey, object);
}

Norvex::Program makeDefaultTraceProgram()
{
    struct ParameterDefault
    {
        const char* name;
        float value;
    };
    // A row's position is its parameter index, and the table's size also sets the program's
    // parameter count. A row added at the end needs no other change here, while reordering
    // renumbers the parameters.
    static const ParameterDefault parameters[] = {
        { "Gain", 0.5f },
        { "Volume", 0.5f },
        { "TonestackBass", 0.5f },
        { "TonestackMiddle", 0.5f },
        { "TonestackTreble", 0.5f },
        { "PowerampResonance", 0.5f },
        { "PowerampPresence", 0.5f },
        { "PowerampLevel", 0.5f },
        { "CabMicXPosition", 0.5f },
        { "CabMicYPosition", 0.5f },
        { "CabMicZPosition", 0.0f },
        { "CabMicAngle", 0.0f },
        { "CabResonance", 0.0f },
        { "CabHPFFrequency", 0.0f },
        { "CabLPFFrequency", 1.0f },
    };
    Norvex::Program program (Norvex::String ("Default"), static_cast<int> (std::size (parameters)), Norvex::String());
    const Norvex::ParameterRange unitRange (0.0f, 1.0f);
    for (int i = 0; i < static_cast<int> (std::size (parameters)); ++i)
        program.addParameter (i, Norvex::String (parameters[i].name), unitRange, Norvex::String(), parameters[i].value);

    for (const auto* name : TraceMetadata::allKeys)
    {
        // The pointers in allKeys are matched by address, not by text. The two times keep their
        // float rounding when widened: 0.088f is stored as about 0.0879999995, which does not
        // equal the double 0.088.
        Norvex::Variant value { Norvex::String ("") };
        if (name == &TraceMetadata::TonestackModel)
            value = Norvex::Variant (fromJuce (DefaultTonestackModel));
        else if (name == &TraceMetadata::CabMatchingAudioFileStartTime)
            value = Norvex::Variant (static_cast<double> (0.088f));
        else if (name == &TraceMetadata::CabMatchingAudioFileEndTime)
            value = Norvex::Variant (static_cast<double> (0.335f));
        program.addMetadata (key (*name), value);
    }
    program.commitChanges();
    return program;
}
} // namespace

// Rows hold references and not copies, so the strings must live as long as the table.
// prepareNewTrace() and stampTraceForSaving() write the identifier and owner to both layers
// without this table, so a changed pairing must be changed there too.
const std::array<NeuralTraceManager::SummaryKey, 12> NeuralTraceManager::summaryKeys { {
    { traceTypeSummaryKey, TraceMetadata::TraceType },
    { traceUserIdSummaryKey, TraceMetadata::UserId },
    { traceUserNameSummaryKey, TraceMetadata::User },
    { traceQxIdSummaryKey, TraceMetadata::TraceQxId },
    { traceUuidSummaryKey, TraceMetadata::TraceUuid },
    { traceInstrumentTypeSummaryKey, TraceMetadata::InstrumentType },
    { traceGainTypeSummaryKey, TraceMetadata::GainType },
    { traceNotesSummaryKey, TraceMetadata::Notes },
    { traceAmplifierSummaryKey, TraceMetadata::Amplifier },
    { traceCabinetSummaryKey, TraceMetadata::Cabinet },
    { traceMicrophoneSummaryKey, TraceMetadata::Microphone },
    { traceStompSummaryKey, TraceMetadata::Stomp },
} };
const Norvex::String NeuralTraceManager::tracerAmpTraceKey ("TracerAmpTrace");
const juce::String NeuralTraceManager::pluginSavedWithName ("Tolvaris Corvane");
const juce::String NeuralTraceManager::traceFileExtensionText ("tolvaristrc");

// traceBanks lives in the first base class, so it is built before ProgramManager receives it.
// Bases are initialised before members, so ProgramManager gets key before it is moved into
// traceKey.
NeuralTraceManager::NeuralTraceManager (const Norvex::ApplicationDescriptor* applicationToUse,
                                        const juce::File& tracesFolderToUse, std::string key)
    : BankListHolder (applicationToUse),
      ProgramManager (traceBanks, tracesFolderToUse, traceFileExtensionText, true, key, "Trace", applicationToUse),
      fullProgramTemplate (Norvex::String ("Default"), 201, Norvex::String()),
      defaultTraceProgram (makeDefaultTraceProgram()),
      presetOnlyMetadataKeys ({ "Routing", "ProfileReference", "ProfileName", "ProfilePack", "MIDI Bindings",
                                "TracerAmpTrace", "TracerStomp1Trace", "TracerStomp2Trace", "TracerStomp3Trace" }),
      tracesFolder (tracesFolderToUse), legacyTracesFolder (tracesFolderToUse.getSiblingFile ("User Traces")),
      traceFileExtension (traceFileExtensionText), traceKey (std::move (key)), application (applicationToUse)
{
}

NeuralTraceManager::~NeuralTraceManager()
{
    stopRegistration();
}

void NeuralTraceManager::stopRegistration()
{
    // A registration waiting for a save on the message thread gives up, so its thread can end.
    withdrawWaitingCalls();
    // Raises the flag that restampOwnerlessTraces() tests between traces; the reset below then
    // waits in the thread's destructor until run() has returned.
    if (registerThread != nullptr)
        registerThread->signalThreadShouldExit();
    registerThread.reset();
}

// Set this before startRegistration(), since the registration thread calls the source while
// looking for traces to re-stamp. Without a source both account texts are empty.
void NeuralTraceManager::setSessionAccountSource (SessionAccountSource source)
{
    sessionAccountSource = std::move (source);
}

NeuralTraceManager::SessionAccount NeuralTraceManager::getSessionAccount() const
{
    return sessionAccountSource ? sessionAccountSource() : SessionAccount {};
}

bool NeuralTraceManager::isMergedTraceType (const juce::String& traceType)
{
    return isMergedTraceTypeText (traceType);
}

// Gives the summary and the embedded trace the same fresh identifier. A merged trace, or one
// without a usable embedded program, gets it in the summary only.
void NeuralTraceManager::prepareNewTrace (Norvex::Program& program)
{
    const juce::String uuid = juce::Uuid().toString();
    setText (program, traceUuidSummaryKey, uuid);
    if (isMergedTraceType (textOf (program, traceTypeSummaryKey)))
        return;
    if (auto trace = embeddedTraceProgram (program))
    {
        setText (*trace, key (TraceMetadata::TraceUuid), uuid);
        storeEmbedded (program, *trace);
    }
}

// Fills a missing owner and refreshes the owner's name, first in the summary and then in the
// embedded trace. Each layer is tested by its own id, so one can be filled while the other keeps
// its owner.
void NeuralTraceManager::stampTraceForSaving (Norvex::Program& program)
{
    const SessionAccount account = getSessionAccount();
    if (textOf (program, traceUserIdSummaryKey).isEmpty())
        setText (program, traceUserIdSummaryKey, account.userId);
    // Testing after the id was filled gives a new owner its name in the same pass: with account
    // u1, an empty id becomes u1, matches, and receives the account's name. A trace owned by u2
    // keeps its name, and without a session the name is left alone.
    if (account.userName.isNotEmpty() && textOf (program, traceUserIdSummaryKey) == account.userId
        && textOf (program, traceUserNameSummaryKey) != account.userName)
        setText (program, traceUserNameSummaryKey, account.userName);

    if (isMergedTraceType (textOf (program, traceTypeSummaryKey)))
        return;
    auto trace = embeddedTraceProgram (program);
    if (! trace)
        return;
    trace->setBank (program.getBank());
    trace->setVersion (program.getVersion());
    setText (*trace, key (TraceMetadata::PluginSavedWith), pluginSavedWithName);
    const Norvex::String userIdKey = key (TraceMetadata::UserId);
    const Norvex::String userKey = key (TraceMetadata::User);
    if (textOf (*trace, userIdKey).isEmpty())
        setText (*trace, userIdKey, account.userId);
    if (account.userName.isNotEmpty() && textOf (*trace, userIdKey) == account.userId
        && textOf (*trace, userKey) != account.userName)
        setText (*trace, userKey, account.userName);
    storeEmbedded (program, *trace);
}

Norvex::Program NeuralTraceManager::makeFullTraceProgram (const Norvex::Program& traceProgram) const
{
    Norvex::Program full (fullProgramTemplate);
    // Tested before the trace's own read-only flag is copied below, so a read-only trace can still
    // pass on its name.
    if (! full.isReadOnly())
        full.setName (traceProgram.getName());
    full.setReadOnly (traceProgram.isReadOnly());
    full.setCopyable (traceProgram.isCopyable());
    full.setBank (traceProgram.getBank());
    full.setVersion (traceProgram.getVersion());
    for (const auto& summary : summaryKeys)
        setText (full, summary.fullProgramKey, textOf (traceProgram, key (summary.traceKey)));
    Norvex::Variant object;
    traceProgram.toVariant (object);
    setMetadataValue (full, tracerAmpTraceKey, object);
    return full;
}

juce::StringArray NeuralTraceManager::getFolderNamesExceptDefault() const
{
    juce::StringArray names;
    const auto& banks = const_cast<NeuralTraceManager*> (this)->getBanks();
    for (int i = 0; i < banks.getNumBanks(); ++i)
    {
        const juce::String name = toJuce (banks.getBank (i).getName());
        // An exact comparison, unlike the lookup in indexOfBankNamed(): a folder called "default"
        // stays in the list.
        if (name != defaultName)
            names.add (name);
    }
    names.sortNatural();
    return names;
}

// Unpacks the whole embedded program, changes one entry and packs it again. Unlike the saving
// steps it does not ask for the required entries, and the summary entries of the full program are
// not touched.
void NeuralTraceManager::setEmbeddedTraceMetadata (Norvex::Program& program, const juce::String& name,
                                                   const Norvex::Variant& value)
{
    const Norvex::Variant& object = program.hasMetadata (tracerAmpTraceKey)
                                        ? program.getMetadataEntry (tracerAmpTraceKey).value
                                        : Norvex::Variant();
    Norvex::Program trace (object);
    setMetadataValue (trace, key (name), value);
    storeEmbedded (program, trace);
}

Norvex::Variant NeuralTraceManager::getEmbeddedTraceMetadata (const Norvex::Program& program, const juce::String& name)
{
    if (! program.hasMetadata (tracerAmpTraceKey))
        return {};
    const Norvex::Program trace (program.getMetadataEntry (tracerAmpTraceKey).value);
    const Norvex::String metadataKey = key (name);
    return trace.hasMetadata (metadataKey) ? trace.getMetadataEntry (metadataKey).value : Norvex::Variant();
}

std::optional<std::string> NeuralTraceManager::decodeProgramData (std::string_view fileBytes) const
{
    // With decryptOnRead off, the bytes count as plain JSON text and pass through unchanged.
    if (! decryptOnRead)
        return std::string (fileBytes);
    return ProgramFileCodec (true, traceKey).decode (fileBytes);
}

Norvex::Variant NeuralTraceManager::migrateTraceVariant (const Norvex::Variant& object) const
{
    // A Model property that is present but null marks a bare trace program, which is wrapped. An
    // object without Model, or with a value in it, goes back as it is.
    if (! object.hasProperty ("Model") || ! object.getProperty ("Model").isNull())
        return object;
    Norvex::Program trace (defaultTraceProgram);
    // If the bare trace cannot be read, the object goes back unwrapped and readTraceProgram()
    // tries it as a full program.
    if (! trace.fromVariant (object, nullptr).wasOk())
        return object;
    Norvex::Variant full;
    makeFullTraceProgram (trace).toVariant (full);
    return full;
}

std::optional<Norvex::Program> NeuralTraceManager::readTraceProgram (std::string_view fileBytes) const
{
    const auto text = decodeProgramData (fileBytes);
    // The empty test must come before front(), which is undefined on an empty string. The brace
    // test turns away text that is no JSON object before the parser runs; even a leading space is
    // enough to fail it.
    if (! text || text->empty() || text->front() != '{')
        return std::nullopt;
    Norvex::Variant parsed;
    if (! Norvex::JSON::parse (Norvex::String (text->data(), text->size()), parsed).wasOk())
        return std::nullopt;
    Norvex::Program program (fullProgramTemplate);
    if (! program.fromVariant (migrateTraceVariant (parsed), nullptr).wasOk())
        return std::nullopt;
    return program;
}

std::optional<Norvex::Program> NeuralTraceManager::readTraceFile (std::string_view fileBytes,
                                                                  const juce::String& fileName) const
{
    auto program = readTraceProgram (fileBytes);
    // The file name replaces the name stored inside, so a file renamed on disk appears under its
    // new name.
    if (program && ! program->isReadOnly())
        program->setName (fromJuce (fileName));
    return program;
}

// The state is atomic for readers without the lock, such as getRegistrationState(). The lock is
// needed as well, so that the state cannot change between a selection's test of it and the storing
// of the name.
void NeuralTraceManager::setRegistrationState (RegistrationState state)
{
    const std::lock_guard<std::mutex> lock (selectionLock);
    registrationState.store (state);
}

void NeuralTraceManager::finishRegistration()
{
    const std::lock_guard<std::mutex> lock (selectionLock);
    registrationState.store (registered);
    // A remembered trace is looked for only in a remembered folder; without a remembered trace that
    // folder stays current.
    if (pendingBankName.isNotEmpty())
    {
        // The lock is already held and std::mutex is not recursive, so selectBankByName() must not
        // be called here. The bank comes first because programs are looked up in the current bank.
        selectBankNow (fromJuce (pendingBankName), false);
        if (pendingProgramName.isNotEmpty())
            selectProgramNow (fromJuce (pendingProgramName), false);
    }
    pendingBankName.clear();
    pendingProgramName.clear();
}

void NeuralTraceManager::selectBankByName (const Norvex::String& name, bool flag)
{
    const std::lock_guard<std::mutex> lock (selectionLock);
    if (registrationState.load() != registered)
    {
        // Only the last name asked for is kept; an empty one cancels the request, since
        // finishRegistration() skips an empty bank name.
        pendingBankName = toJuce (name);
        return;
    }
    selectBankNow (name, flag);
}

void NeuralTraceManager::selectProgramByName (const Norvex::String& name, bool flag)
{
    const std::lock_guard<std::mutex> lock (selectionLock);
    if (registrationState.load() != registered)
    {
        pendingProgramName = toJuce (name);
        return;
    }
    selectProgramNow (name, flag);
}

void NeuralTraceManager::selectBankNow (const Norvex::String& name, bool flag)
{
    // An empty or unknown name leads to the bank "Default".
    const int index = name.isEmpty() ? -1 : indexOfBankNamed (toJuce (name));
    setCurrentBank (index >= 0 ? index : indexOfBankNamed (defaultName), flag);
}

void NeuralTraceManager::selectProgramNow (const Norvex::String& name, bool flag)
{
    const int index = name.isEmpty() ? -1 : indexOfProgramNamed (toJuce (name));
    if (index >= 0)
    {
        setCurrentProgram (index, flag);
        return;
    }
    setCurrentProgram (indexOfProgramNamed (defaultName), flag);
    setCurrentBank (indexOfBankNamed (defaultName), flag);
}

int NeuralTraceManager::indexOfBankNamed (const juce::String& wanted)
{
    auto& banks = getBanks();
    for (int i = 0; i < banks.getNumBanks(); ++i)
        if (toJuce (banks.getBank (i).getName()).equalsIgnoreCase (wanted))
            return i;
    return -1;
}

int NeuralTraceManager::indexOfProgramNamed (const juce::String& wanted)
{
    auto& banks = getBanks();
    const int bankIndex = banks.getDefaultBankIndex();
    if (bankIndex < 0 || bankIndex >= banks.getNumBanks())
        return -1;
    const auto& bank = banks.getBank (bankIndex);
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (toJuce (bank.getProgram (i).getName()).equalsIgnoreCase (wanted))
            return i;
    return -1;
}

void NeuralTraceManager::setCurrentBank (int index, bool)
{
    auto& banks = getBanks();
    if (banks.getDefaultBankIndex() != index)
        banks.setDefaultBankIndex (index);
}

// With force the index is written even when it is already current; otherwise an equal index is
// left alone. Without a valid current bank nothing happens.
void NeuralTraceManager::setCurrentProgram (int index, bool force)
{
    auto& banks = getBanks();
    const int bankIndex = banks.getDefaultBankIndex();
    if (bankIndex < 0 || bankIndex >= banks.getNumBanks())
        return;
    auto& bank = banks.getBank (bankIndex);
    if (force || bank.getCurrentProgramIndex() != index)
        bank.setCurrentProgramIndex (index);
}

//==============================================================================
namespace
{
// Folders before files, then names ignoring case.
juce::Array<juce::File> sortedEntries (const juce::File& folder)
{
    auto entries =
        folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
    std::sort (entries.begin(), entries.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const bool aIsFolder = a.isDirectory();
                   if (aIsFolder != b.isDirectory())
                       return aIsFolder;
                   return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
               });
    return entries;
}

// Copies a folder to the first free name "<name><suffix>" (then with a number in brackets) beside it.
bool backUpFolder (const juce::File& folder, const juce::String& suffix)
{
    const juce::File backup =
        folder.getParentDirectory().getNonexistentChildFile (folder.getFileName() + suffix, "", true);
    return folder.copyDirectoryTo (backup);
}
} // namespace

NeuralTraceManager::RegisterTracesThread::RegisterTracesThread (NeuralTraceManager& owner)
    : juce::Thread ("RegisterUserTracesThread"), manager (owner)
{
}

NeuralTraceManager::RegisterTracesThread::~RegisterTracesThread()
{
    // A negative timeout waits without limit, so the thread is not killed in the middle of a file
    // step. The wait belongs in this destructor because run() uses manager, which no longer exists
    // once the base destructor runs.
    stopThread (-1);
}

void NeuralTraceManager::RegisterTracesThread::run()
{
    manager.registerTraces();
}

void NeuralTraceManager::startRegistration()
{
    // The assignment destroys a previous thread object, and so waits for it, before the new thread
    // starts. If registration has begun before, the new thread finds the state changed and ends at
    // once.
    registerThread = std::make_unique<RegisterTracesThread> (*this);
    registerThread->startThread();
}

void NeuralTraceManager::registerTraces()
{
    {
        // Test and change share one lock, so only one of two callers goes on. The lock is released
        // before the file work because selections asked for meanwhile need it, and
        // finishRegistration() takes it again.
        const std::lock_guard<std::mutex> lock (selectionLock);
        if (registrationState.load() != notRegistered)
            return;
        registrationState.store (registering);
    }

    if (legacyTracesFolder.getFullPathName().isNotEmpty() && legacyTracesFolder.isDirectory())
    {
        backUpFolder (legacyTracesFolder, " (Legacy)");
        // The current folder is deleted only after its copy succeeded. If that copy fails the
        // folder stays, so the next condition is false and the older traces remain where they are
        // for a later run.
        if (tracesFolder.isDirectory() && backUpFolder (tracesFolder, " (Old)"))
            tracesFolder.deleteRecursively();
        if (! tracesFolder.isDirectory() && legacyTracesFolder.copyDirectoryTo (tracesFolder))
            legacyTracesFolder.deleteRecursively();
    }

    loadTraceBanks (tracesFolder, "." + traceFileExtension, defaultName, fullProgramTemplate);
    finishRegistration();
}

void NeuralTraceManager::loadTraceBanks (const juce::File& root, const juce::String& extension,
                                         const juce::String& defaultBankName, const Norvex::Program& templateProgram)
{
    auto& banks = getBanks();
    banks.removeAllBanks();
    Norvex::ProgramBank seeded (fromJuce (defaultName), templateProgram, application);
    seeded.removeProgram (0);
    banks.addOrReplaceBank (seeded, true);

    if (root.getFullPathName().isEmpty() || ! root.isDirectory())
    {
        // Listeners are told here too, because the previous banks are already gone.
        notifyListenersOfBanksStructureChange (-1, -1, -1, -1, -1);
        return;
    }

    for (const auto& folder : sortedEntries (root))
    {
        if (! folder.isDirectory() || folder.getFileName().startsWithChar ('.'))
            continue;
        const Norvex::String bankName = fromJuce (folder.getFileName());
        Norvex::ProgramBank bank (bankName, templateProgram, application);
        bank.removeProgram (0);
        for (const auto& file : sortedEntries (folder))
        {
            // The extension is compared with its dot and by case, so ".TOLVARISTRC" does not match
            // ".tolvaristrc". A file of exactly 67,108,864 bytes is still read and one byte more
            // is skipped; testing this before loading keeps huge files out of memory.
            if (file.isDirectory() || file.getFileExtension() != extension || file.getSize() > maxTraceFileBytes)
                continue;
            juce::MemoryBlock bytes;
            if (! file.loadFileAsData (bytes))
                continue;
            auto program =
                readTraceFile (std::string_view (static_cast<const char*> (bytes.getData()), bytes.getSize()),
                               file.getFileNameWithoutExtension());
            if (! program)
                continue;
            // The folder decides the bank, whatever the file says, so a file moved to another
            // folder belongs to that one.
            program->setBank (bankName);
            program->setVersion (bank.getVersion());
            bank.addOrReplaceProgram (*program, false);
        }
        bank.sortPrograms();
        banks.addOrReplaceBank (bank, false);
    }

    if (defaultBankName.isNotEmpty())
        if (const int index = indexOfBankNamed (defaultBankName); index >= 0)
            banks.setDefaultBankIndex (index);

    // Comes after the banks are filled, because it walks them, and before the notifications, so
    // listeners are told once the re-stamping is over.
    restampOwnerlessTraces();
    notifyListenersOfProgramDataChange();
    notifyListenersOfBanksStructureChange (-1, -1, -1, -1, -1);
}

// Picks traces by the owner tests of stampTraceForSaving(), on the summary only; the stamping
// itself happens when saveProgram() prepares the program for writing. With account u1, traces
// without an owner and u1's traces under an old name are saved, while u2's are not.
void NeuralTraceManager::restampOwnerlessTraces()
{
    const SessionAccount account = getSessionAccount();
    auto& banks = getBanks();
    for (int b = 0; b < banks.getNumBanks(); ++b)
    {
        if (toJuce (banks.getBank (b).getName()) == defaultName)
            continue;
        for (int p = 0; p < banks.getBank (b).getNumPrograms(); ++p)
        {
            // Tested for each trace, so stopRegistration() need not wait for the whole list. On a
            // thread that was not started through juce::Thread it is false.
            if (juce::Thread::currentThreadShouldExit())
                return;
            const auto& trace = banks.getBank (b).getProgram (p);
            if (toJuce (trace.getName()) == defaultName)
                continue;
            const juce::String userId = textOf (trace, traceUserIdSummaryKey);
            if (userId.isEmpty()
                || (account.userName.isNotEmpty() && userId == account.userId
                    && textOf (trace, traceUserNameSummaryKey) != account.userName))
                saveProgram (b, p, noNotification);
        }
    }
}
