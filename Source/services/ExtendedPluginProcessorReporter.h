#pragma once

#include "online/usage/ExtendedReportHandler.h"

#include <memory>
#include <utility>

// A plug-in instance's share of the process-wide usage-report handler: the audio thread queues one
// usage record per block through it. The handler, and its workers, live while any share does.
class ExtendedPluginProcessorReporter
{
public:
    explicit ExtendedPluginProcessorReporter (std::shared_ptr<IExtendedPluginProcReportHandler> reportHandler)
        : handler (std::move (reportHandler))
    {
    }
    virtual ~ExtendedPluginProcessorReporter() = default;

    const std::shared_ptr<IExtendedPluginProcReportHandler> handler;

    JUCE_DECLARE_NON_COPYABLE (ExtendedPluginProcessorReporter)
};
