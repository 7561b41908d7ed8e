#include "StandInTracerHost.h"

#include "common/PluginProperties.h"
#include "common/ProductKeys.h"
#include "plugin/ProcessorStartup.h"
#include "support/gui/TracerSignalFiles.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

namespace corvane::test
{
// Built as the processor builds its services: the trace registry gets the plug-in's template and its
// "Default" folder, the session reports to the records and starts from its reset, then the folders
// are read on the trace manager's own thread.
StandInTracerHost::StandInTracerHost()
    : traces (&PluginProperties::getInstance(), toJuceFile (getTracerTracesFolder()), ProductKeys::traceFileKey()),
      tracing (NeuralTraceTracingManager::TracerFiles::ofPlugin())
{
    ProcessorStartup::prepareTraceRegistry (traces, templateProgram, &PluginProperties::getInstance());
    tracing.traceManager = &traces;
    tracing.onParameterChanged = [this] (int index, float value) { sessionParameters.emplace_back (index, value); };
    tracing.onMetadataChanged = [this] (const Norvex::String& key, const Norvex::Variant& value)
    {
        sessionEntries.emplace_back (key, value);
        // The tone match reads the session's matching window off the player, as the rig's does.
        using Norvex::TracePlayerKeys;
        if (key == TracePlayerKeys::CabMatchingAudioFileStartTime
            || key == TracePlayerKeys::CabMatchingAudioFileEndTime)
            previewPlayer.setMetadata (key, value);
    };
    tracing.reset();
    traces.startRegistration();
}

// The registration and a batch still tracing end before the records they report into go.
StandInTracerHost::~StandInTracerHost()
{
    traces.stopRegistration();
    tracing.stopBatchTracing();
    tracing.onParameterChanged = nullptr;
    tracing.onMetadataChanged = nullptr;
}

void StandInTracerHost::handOverPreviewMetadata (const Norvex::String& name, const Norvex::Variant& value)
{
    previewEntries.emplace_back (name, value);
    previewPlayer.setMetadata (name, value);
}

Norvex::Result StandInTracerHost::matchPreviewTrace (const Norvex::String& noiseFile,
                                                     const Norvex::String& processedFile,
                                                     const Norvex::String& testSignalFile)
{
    matchRequests.push_back ({ noiseFile, processedFile, testSignalFile });
    return previewPlayer.match (noiseFile, processedFile, testSignalFile);
}
} // namespace corvane::test
