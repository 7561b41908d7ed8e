#include "CorvaneProfilerAudioProcessor.h"

#include "PluginProperties.h"
#include "ProcessorStateKeys.h"
#include "online/session/AutoLoginManager.h"

void CorvaneProfilerAudioProcessor::noteUsageBlock (int numSamples) noexcept
{
    UsageRecords::Block block;
    block.timestampMs = juce::Time::currentTimeMillis();
    block.sampleRate = static_cast<int32_t> (getSampleRate());
    block.sampleCount = numSamples;
    block.tracerOpen = rig.tracerOpen;
    block.ampStatus = hostParameterValue (Norvex::AudioRig::ampStatusIndex);
    for (int k = 0; k < 3; ++k)
        block.stompStatus[k] = hostParameterValue (stompTraceStatusIndices[k]);
    usageBlocks.push (block);
}

UsageRecords::Context CorvaneProfilerAudioProcessor::collectUsageContext()
{
    UsageRecords::Context context;
    if (const Norvex::Program* program = getCurrentProgramObject())
    {
        context.profilePack = program->getMetadataText (profilePackKey).toStdString();
        context.profileName = program->getMetadataText (profileNameKey).toStdString();
        context.ampType = program->getMetadataText (ampTypeKey).toStdString();
        context.traceQxId = program->getMetadataText (traceQxIdKey).toStdString();
        const Norvex::String* slotKeys[] = { &tracerAmpTraceKey, &tracerStomp1TraceKey, &tracerStomp2TraceKey,
                                             &tracerStomp3TraceKey };
        for (int k = 0; k < 4; ++k)
            context.slotTexts[k] = program->getMetadataText (*slotKeys[k]).toStdString();
    }
    const Norvex::Program* slotPrograms[] = { &ampTraceProgram, &stompTraceProgram1, &stompTraceProgram2,
                                              &stompTraceProgram3 };
    for (int k = 0; k < 4; ++k)
        context.slots[k] = { slotPrograms[k]->getName().toStdString(),
                             slotPrograms[k]->getMetadataText (traceTypeKey).toStdString(),
                             slotPrograms[k]->getMetadataText (traceQxIdKey).toStdString() };
    // A pack is known to the service by its name, the registry's identity; the product by its own
    // name. Only the pack the program names can be the main entity.
    if (profilesManager != nullptr && ! context.profilePack.empty())
        if (const ProgramBankReference* pack =
                profilesManager->getPack (profilesManager->findPack (Norvex::String (context.profilePack))))
            context.packs.push_back ({ context.profilePack, context.profilePack, pack->isAmpExpansion() });
    context.productIdentifier = PluginProperties::getInstance().getName().toStdString();
    context.accountId = getCurrentServiceUserId();
    context.usageId = usageId;
    context.wrapperType = usageWrapperType;
    context.osType = usageOsType;
    context.hostType = usageHostType;
    return context;
}

void CorvaneProfilerAudioProcessor::reportUsageBlocks()
{
    UsageRecords::Block block;
    if (! usageBlocks.pop (block))
        return;
    const UsageRecords::Context context = collectUsageContext();
    do
        usageReporter.handler->pushReport (UsageRecords::buildReport (block, context));
    while (usageBlocks.pop (block));
}
