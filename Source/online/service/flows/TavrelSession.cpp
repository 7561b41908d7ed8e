#include "online/service/flows/TavrelSession.h"

#include "online/session/AutoLoginManager.h"
#include "online/usage/ExtendedReportHandler.h"

TavrelSession::TavrelSession (std::unique_ptr<TavrelPluginInterface> adapter)
    : productAdapter (std::move (adapter)), serviceContext (productAdapter->getServiceConfig()),
      autoLoginManager (AutoLoginManager::getInstance (*productAdapter)),
      accountSession (productAdapter->getAccountSession()),
      currentTimeMs ([] { return juce::Time::currentTimeMillis(); })
{
}

TavrelSession::~TavrelSession()
{
    reportHandler.reset();
    autoLoginManager.reset();
}

std::shared_ptr<ExtendedReportHandler> TavrelSession::getReportHandler()
{
    if (reportHandler == nullptr)
        reportHandler = ExtendedReportHandler::getInstance (autoLoginManager);
    return reportHandler;
}
