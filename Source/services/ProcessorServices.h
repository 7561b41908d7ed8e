#pragma once

#include "ExtendedPluginProcessorReporter.h"
#include "UsageRecords.h"
#include "framework/program/Program.h"
#include "online/account/AccountNotifier.h"
#include "online/service/flows/TavrelSession.h"
#include "services/product/CorvaneTavrelImpl.h"
#include "services/traces/NeuralTraceCabinetManager.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CorvaneProfilesManager;
class SyncConfigManager;

// What a plug-in instance holds beside its audio rig: the user's traces, the tracing session, the
// traced amplifiers' cabinets, the exchange service with its account and usage reports, what each
// trace slot holds and the move of favourite packs to the account. The processor owns one, built
// after the rig and so destroyed before it; the processor's destructor stops its threads first.
class ProcessorServices : public AccountNotifier::Listener, public juce::ActionListener
{
public:
    // What the services ask of the processor that owns them (message thread).
    class Host
    {
    public:
        virtual ~Host() = default;
        // The current program the usage records describe; null when there is none.
        virtual const Norvex::Program* getProgramForUsage() = 0;
    };

    // The exchange service's product adapter works on the processor through its hooks.
    ProcessorServices (Host& host, CorvaneTavrelImpl::ProcessorHooks& hooks);
    ~ProcessorServices() override;

    // Takes the instance's usage number and codes (JUCE's code of the plug-in wrapper, LV2 is 8),
    // listens to the account and gives the shared pack registry the online session.
    void connect (int32_t wrapperType);
    void disconnect();

    // The session's synchronised store; null without a session. The store's first creation may throw.
    SyncConfigManager* getFavouritesStore();

    // Favourite packs kept in the global settings move to the signed-in account's synchronised pack
    // favourites; while nobody is signed in the services wait for the session's "USER_ID_CHANGED",
    // which runs the move again (message thread).
    void migrateFavouritePacks();
    void actionListenerCallback (const juce::String& message) override;
    bool isWaitingForSignIn() const { return waitingForSignIn; }

    // Usage records: the timer reports every block the audio thread noted in usageBlocks with what the
    // message thread reads of the current program, the trace slots and the account.
    void reportUsageBlocks();
    UsageRecords::Context collectUsageContext();

    // In construction order.
    // The installed profile packs: one registry for every instance of the process (the first instance
    // makes it, the others share it while any holds it).
    const std::shared_ptr<CorvaneProfilesManager> packs;
    // The key of preset export texts; the same as the trace files'. Never logged.
    const std::string exportKey;
    // The user's traces; its current trace records what the user changes while a trace plays.
    NeuralTraceManager traceManager;
    // The exchange service for this instance: its own product adapter over the processor and the
    // trace manager, with the session and the usage-report handler that every instance of the process
    // shares (the flows that open windows work on it from the processor). Building it reaches no
    // network: the session signs in on its own job pool.
    TavrelSession tavrelSession;
    // This instance's share of the usage-report handler, and what its usage records carry: the
    // instance's number (the handler's next one) and JUCE's codes of the plug-in wrapper, the
    // operating system and the host.
    ExtendedPluginProcessorReporter usageReporter;
    // The audio thread's notes of its blocks, reported by the 100 ms timer.
    UsageRecords::BlockQueue usageBlocks;
    uint32_t usageId = 0;
    int32_t usageWrapperType = 0;
    int32_t usageOsType = 0;
    int32_t usageHostType = 0;
    // The cabinets a traced amplifier can play through, read on their first use.
    NeuralTraceCabinetManager traceCabinetManager;
    // The Neural Tracer's session: training, recording checks and batch tracing (its thread starts
    // only when a batch does).
    NeuralTraceTracingManager tracingManager;
    // What each trace slot holds: a decoded trace, or the trace template when empty. Slot 0 is the
    // amplifier's, 1 to 3 the stomps'.
    static constexpr int traceSlotCount = 4;
    static constexpr int ampTraceSlot = 0;
    std::array<Norvex::Program, traceSlotCount> tracePrograms;
    Norvex::Program& traceProgram (int slot) { return tracePrograms[static_cast<size_t> (slot)]; }
    const Norvex::Program& traceProgram (int slot) const { return tracePrograms[static_cast<size_t> (slot)]; }
    // The metadata key of a trace slot: "TracerAmpTrace", "TracerStomp1Trace" to "TracerStomp3Trace".
    static const Norvex::String& traceSlotKey (int slot);
    // The slot of a trace slot key: "TracerAmpTrace" 0, "TracerStomp1Trace" 1, "TracerStomp2Trace" 2, any
    // other key 3.
    static int traceSlotOfKey (const Norvex::String& slotKey);
    // Cabinet 1's settings, kept while a traced amplifier without a cabinet was replaced.
    std::map<int32_t, float> savedCabinetValues;

private:
    Host& host;
    bool waitingForSignIn = false;

    JUCE_DECLARE_NON_COPYABLE (ProcessorServices)
};
