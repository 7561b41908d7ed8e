#pragma once

#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelClient.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class AccountSessionManager;
class AutoLoginManager;
class ExtendedReportHandler;

// What the plug-in instance's entry to the exchange service keeps without a window: the product
// adapter, the request context, the process-wide sign-in session and usage-report handler, and the
// account. The services hold it; the flows that open windows (gui/flows) work on it. Message thread
// only, except construction.
class TavrelSession
{
public:
    explicit TavrelSession (std::unique_ptr<TavrelPluginInterface> adapter);
    ~TavrelSession();

    // The process-wide usage-report handler, shared or made on first request.
    std::shared_ptr<ExtendedReportHandler> getReportHandler();

    std::unique_ptr<TavrelPluginInterface> productAdapter;
    const TavrelClient::ServiceContext serviceContext;
    std::shared_ptr<ExtendedReportHandler> reportHandler;
    std::shared_ptr<AutoLoginManager> autoLoginManager;
    AccountSessionManager* accountSession = nullptr;
    // The wall clock in milliseconds; replaceable for tests.
    std::function<juce::int64()> currentTimeMs;

    JUCE_DECLARE_NON_COPYABLE (TavrelSession)
};
