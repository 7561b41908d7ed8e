#pragma once

#include "online/account/AccountSessionManager.h"
#include "online/client/TavrelClient.h"

#include <string>
#include <vector>

// What the online side asks of the product: its service configuration, its account session and
// the namespaces of its configuration store.
class TavrelPluginInterface
{
public:
    virtual ~TavrelPluginInterface() = default;

    virtual TavrelClient::ServiceConfig getServiceConfig() = 0;
    virtual AccountSessionManager* getAccountSession() = 0;
    virtual std::vector<std::string> getSyncedConfigNamespaces() = 0;
    virtual std::vector<std::string> getLocalConfigNamespaces() = 0;
};
