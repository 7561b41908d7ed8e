#include "UsageRecords.h"

#include <cmath>

namespace UsageRecords
{
namespace
{
bool isOn (float status)
{
    return status >= 0.5f;
}
} // namespace

ExtendedPluginProcReport buildReport (const Block& block, const Context& context)
{
    ExtendedPluginProcReport report;
    report.mTstamp = block.timestampMs;
    report.mSamplerate = static_cast<uint32_t> (std::max (block.sampleRate, 0));
    report.mNumSamples = static_cast<uint32_t> (std::max (block.sampleCount, 0));
    report.mPluginInstanceId = context.usageId;
    report.mUserEmail = context.accountId;
    report.mSystemInformationWrapperType = context.wrapperType;
    report.mSystemInformationOsType = context.osType;
    report.mSystemInformationHostType = context.hostType;

    // The main entity: the pack preset in use, or the product itself.
    const Pack* pack = nullptr;
    if (! block.tracerOpen && ! context.profilePack.empty() && context.profilePack != "Default")
        for (const Pack& installed : context.packs)
            if (installed.name == context.profilePack)
            {
                pack = &installed;
                break;
            }
    if (pack != nullptr)
        report.mUsageEntities.push_back (
            { pack->identifier + '\x1f' + context.profileName, pack->isAmpPack, true, false });
    else
        report.mUsageEntities.push_back ({ context.productIdentifier, false, false, false });

    if (block.tracerOpen)
        return report;

    const TraceSlot& amp = context.slots[0];
    if (context.ampType == "TracerAmp" && amp.name != "Default" && isOn (block.ampStatus)
        && ! context.slotTexts[0].empty() && amp.traceType != "Stomp" && ! context.traceQxId.empty())
    {
        // The product entity is not main content: a trace over it is.
        bool mainTaken = false;
        for (const UsageEntity& entity : report.mUsageEntities)
            mainTaken = mainTaken || entity.mIsMainEntity;
        report.mUsageEntities.push_back ({ context.traceQxId, false, ! mainTaken, true });
    }
    for (int k = 1; k <= 3; ++k)
    {
        const TraceSlot& stomp = context.slots[k];
        if (stomp.name != "Default" && isOn (block.stompStatus[k - 1]) && ! context.slotTexts[k].empty()
            && ! stomp.traceQxId.empty())
            report.mUsageEntities.push_back ({ stomp.traceQxId, false, false, true });
    }
    return report;
}
} // namespace UsageRecords
