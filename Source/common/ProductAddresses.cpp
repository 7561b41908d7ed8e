#include "common/ProductAddresses.h"

#ifndef CORVANE_SERVICE_PRODUCTION_URL
#define CORVANE_SERVICE_PRODUCTION_URL "https://discover.tolvaris.com"
#endif

#ifndef CORVANE_SERVICE_DEVELOPMENT_URL
#define CORVANE_SERVICE_DEVELOPMENT_URL "https://discover-dev.tolvaris.com"
#endif

#ifndef CORVANE_ACCOUNT_AUTHENTICATE_URL
#define CORVANE_ACCOUNT_AUTHENTICATE_URL "https://account.tolvaris.com/api/v1/authenticate"
#endif

#ifndef CORVANE_ACCOUNT_VERIFY_URL
#define CORVANE_ACCOUNT_VERIFY_URL "https://account.tolvaris.com/api/v1/verify"
#endif

#ifndef CORVANE_WEB_SHOP_URL
#define CORVANE_WEB_SHOP_URL "https://www.tolvaris.com"
#endif

#ifndef CORVANE_UPDATE_SERVICE_URL
#define CORVANE_UPDATE_SERVICE_URL "https://updates.tolvaris.com"
#endif

#ifndef CORVANE_MAC_INSTALLER_URL
#define CORVANE_MAC_INSTALLER_URL "https://mac.downloads.tolvaris.com"
#endif

#ifndef CORVANE_WINDOWS_INSTALLER_URL
#define CORVANE_WINDOWS_INSTALLER_URL "https://windows.downloads.tolvaris.com"
#endif

namespace ProductAddresses
{
juce::String serviceProductionUrl()
{
    return CORVANE_SERVICE_PRODUCTION_URL;
}

juce::String serviceDevelopmentUrl()
{
    return CORVANE_SERVICE_DEVELOPMENT_URL;
}

juce::String accountAuthenticateUrl()
{
    return CORVANE_ACCOUNT_AUTHENTICATE_URL;
}

juce::String accountVerifyUrl()
{
    return CORVANE_ACCOUNT_VERIFY_URL;
}

juce::String webShopUrl()
{
    return CORVANE_WEB_SHOP_URL;
}

juce::String updateServiceUrl()
{
    return CORVANE_UPDATE_SERVICE_URL;
}

juce::String macInstallerUrl()
{
    return CORVANE_MAC_INSTALLER_URL;
}

juce::String windowsInstallerUrl()
{
    return CORVANE_WINDOWS_INSTALLER_URL;
}
} // namespace ProductAddresses
