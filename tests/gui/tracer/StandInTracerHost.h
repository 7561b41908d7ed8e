#pragma once

#include "../StandInEditorHost.h"

#include "plugin/ProcessorTraceFaces.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"

#include <string>
#include <utility>
#include <vector>

namespace corvane::test
{
// The plug-in as the tracer pages reach it, without building the processor: the stand-in host with
// the user's traces and the tracing session over the plug-in's own trace folders and signal files
// (the same managers the processor's services hold, behind the same faces), and a preview player of
// its own in place of the rig's. What the pages ask of the tracer chain and the preview player is
// recorded for the test: the session's parameter and entry changes, the entries handed to the
// preview player and the tone matches asked for (each runs on the stand-in's player, as the rig
// runs it on its own, within the session's matching window). Message thread, like the pages; the session's batch thread reports its
// changes on its own thread, so the records are read once it has stopped.
class StandInTracerHost : public StandInEditorHost
{
public:
    StandInTracerHost();
    ~StandInTracerHost() override;

    TraceLibrary* getTraceLibrary() override { return &traceLibrary; }
    TracingSession* getTracingSession() override { return &tracingSession; }
    Norvex::ProgramBankAggregator& getTraceBanks() override { return traces.getBanks(); }
    ProgramManager& getTraceManager() override { return traces; }
    bool areTracesLoaded() override { return traces.getRegistrationState() == NeuralTraceManager::registered; }

    const Norvex::NeuralTracePlayer& getPreviewTracePlayer() const override { return previewPlayer; }
    void handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value) override;
    Norvex::Result matchPreviewTrace (const Norvex::String& noiseFile, const Norvex::String& processedFile,
                                      const Norvex::String& testSignalFile) override;

    // The user's traces, read from the plug-in's traces folder once built.
    NeuralTraceManager traces;
    // The tracing session, reporting to the records below.
    NeuralTraceTracingManager tracing;
    ProcessorTraceLibrary traceLibrary { traces };
    ProcessorTracingSession tracingSession { tracing };
    // The player the pages see as the rig's preview player; a test may set its entries directly.
    Norvex::NeuralTracePlayer previewPlayer { Norvex::String ("Preview Trace Player") };

    // What reached the stand-in: the session's parameter and entry changes in order, the entries handed
    // to the preview player, and the files of each tone match (noise, processed, test signal).
    std::vector<std::pair<int, float>> sessionParameters;
    std::vector<std::pair<Norvex::String, Norvex::Variant>> sessionEntries;
    std::vector<std::pair<Norvex::String, Norvex::Variant>> previewEntries;
    std::vector<std::vector<Norvex::String>> matchRequests;
};
} // namespace corvane::test
