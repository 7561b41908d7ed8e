#pragma once

#include "common/TraceSessionRecords.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "framework/program/Program.h"
#include "framework/program/ProgramBankAggregator.h"
#include "presets/ProgramManager.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace NeuralTraceManagerDetail
{
// Holds the bank list so that it exists before the program manager that works on it.
struct BankListHolder
{
    explicit BankListHolder (const Norvex::ApplicationDescriptor* application) : traceBanks (application) {}
    Norvex::ProgramBankAggregator traceBanks;
};
} // namespace NeuralTraceManagerDetail

// The program manager of neural traces: one bank per trace folder, one enciphered file per trace.
// A trace file holds a full trace program (the plug-in's program template with a summary of the
// trace) that embeds the trace program proper under "TracerAmpTrace". Saving gives a trace stored
// under a new name a new identifier and stamps its owner and the saving plug-in; selections asked
// for before the folders are registered are remembered and applied once they are.
class NeuralTraceManager : private NeuralTraceManagerDetail::BankListHolder, public ProgramManager
{
public:
    enum RegistrationState : int32_t
    {
        notRegistered = 0,
        registering = 1,
        registered = 2
    };

    // Where a trace is loaded: the stomp slot or the amplifier.
    using TracePlayerType = TracePlayers::Type;
    using enum TracePlayers::Type;

    // The signed-in account of the online session; both texts are empty without a session.
    struct SessionAccount
    {
        juce::String userId;
        juce::String userName;
    };
    using SessionAccountSource = std::function<SessionAccount()>;

    // The full trace program's summary key and the embedded trace program's key it is copied from.
    struct SummaryKey
    {
        const Norvex::String& fullProgramKey;
        const juce::String& traceKey;
    };
    static const std::array<SummaryKey, 12> summaryKeys;
    static const Norvex::String tracerAmpTraceKey;
    static const juce::String pluginSavedWithName;
    static const juce::String traceFileExtensionText;

    // `tracesFolder` holds one folder per bank (the processor's traces folder); the first 16 bytes of
    // `key` encipher written files and decipher read ones.
    NeuralTraceManager (const Norvex::ApplicationDescriptor* application, const juce::File& tracesFolder,
                        std::string key);
    ~NeuralTraceManager() override;

    // Hooks of the program manager: a trace stored under a new name, and every trace about to be written.
    void prepareNewProgram (Norvex::Program& program) override { prepareNewTrace (program); }
    void prepareProgramForSaving (Norvex::Program& program) override { stampTraceForSaving (program); }
    void prepareNewTrace (Norvex::Program& program);
    void stampTraceForSaving (Norvex::Program& program);

    // Selections: remembered until the folders are registered, then applied.
    void selectBankByName (const Norvex::String& name, bool flag) override;
    void setCurrentBank (int index, bool flag) override;
    void selectProgramByName (const Norvex::String& name, bool flag) override;
    void setCurrentProgram (int index, bool force) override;

    // A new full trace program made from the template for a trace program.
    Norvex::Program makeFullTraceProgram (const Norvex::Program& traceProgram) const;

    // The names of all banks except "Default", in natural order ignoring case.
    juce::StringArray getFolderNamesExceptDefault() const;

    // One metadata value of the trace program embedded in a full trace program.
    static void setEmbeddedTraceMetadata (Norvex::Program& program, const juce::String& key,
                                          const Norvex::Variant& value);
    static Norvex::Variant getEmbeddedTraceMetadata (const Norvex::Program& program, const juce::String& key);

    static bool isMergedTraceType (const juce::String& traceType);

    // The JSON text of trace file bytes, or no value when they cannot be deciphered.
    std::optional<std::string> decodeProgramData (std::string_view fileBytes) const;

    // A full trace program's JSON object for a parsed trace file: an older file's trace program is
    // wrapped in a full trace program; anything else is returned unchanged.
    Norvex::Variant migrateTraceVariant (const Norvex::Variant& object) const;

    // The full trace program of trace file bytes as stored in them, or no value: the text must start
    // with '{' and parse, and the migrated object must read onto a copy of the template.
    std::optional<Norvex::Program> readTraceProgram (std::string_view fileBytes) const;
    // The same, named by `fileName` unless read-only.
    std::optional<Norvex::Program> readTraceFile (std::string_view fileBytes, const juce::String& fileName) const;

    void setSessionAccountSource (SessionAccountSource source);

    // Reads the trace folders once, on its own thread: moves the older versions' folder in, rebuilds
    // the bank list, re-stamps traces without their owner, then applies the remembered selections.
    class RegisterTracesThread : public juce::Thread
    {
    public:
        explicit RegisterTracesThread (NeuralTraceManager& owner);
        ~RegisterTracesThread() override;
        void run() override;

    private:
        NeuralTraceManager& manager;
    };

    // Creates and starts the registration thread (replacing a previous one); it runs only once per manager.
    void startRegistration();
    // Whether the registration thread exists and has not ended yet.
    bool isRegistrationRunning() const { return registerThread != nullptr && registerThread->isThreadRunning(); }
    // Asks a running registration to stop, withdraws its waits for the message thread and waits for
    // its thread to end. The manager takes no further waiting calls afterwards. Message thread.
    void stopRegistration();
    // The registration's work, on the calling thread; nothing once it has started before.
    void registerTraces();

    // Rebuilds the bank list: a "Default" bank, then one bank per folder of `root` (names starting with
    // '.' left out) holding the readable trace files whose extension is exactly `extension` (with its
    // '.'); makes the bank `defaultName` current, re-saves traces whose owner needs stamping and
    // notifies the listeners.
    void loadTraceBanks (const juce::File& root, const juce::String& extension, const juce::String& defaultName,
                         const Norvex::Program& templateProgram);

    // Larger trace files are left out unread.
    static constexpr juce::int64 maxTraceFileBytes = 64 * 1024 * 1024;

    // Registration hands the bank list over: the state switch and the pending selections happen under
    // one lock, so a selection asked for meanwhile is either remembered and applied here or applied
    // directly afterwards.
    void setRegistrationState (RegistrationState state);
    void finishRegistration();
    RegistrationState getRegistrationState() const { return registrationState.load(); }

    Norvex::Program fullProgramTemplate;
    Norvex::Program defaultTraceProgram;
    juce::StringArray presetOnlyMetadataKeys;
    juce::File tracesFolder;
    // The older versions' traces, moved into tracesFolder by the registration.
    juce::File legacyTracesFolder;
    juce::String traceFileExtension;
    bool decryptOnRead = true;

private:
    SessionAccount getSessionAccount() const;
    void restampOwnerlessTraces();
    void selectBankNow (const Norvex::String& name, bool flag);
    void selectProgramNow (const Norvex::String& name, bool flag);
    // First match ignoring case, -1 for none; programs of the current bank.
    int indexOfBankNamed (const juce::String& wanted);
    int indexOfProgramNamed (const juce::String& wanted);

    std::string traceKey;
    juce::String pendingBankName;
    juce::String pendingProgramName;
    mutable std::mutex selectionLock;
    std::atomic<RegistrationState> registrationState { notRegistered };
    SessionAccountSource sessionAccountSource;
    const Norvex::ApplicationDescriptor* application = nullptr;
    std::unique_ptr<RegisterTracesThread> registerThread;
};
