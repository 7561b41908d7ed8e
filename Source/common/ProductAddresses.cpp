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
// Each accessor hands out the build setting of its name (or the default above) as the text it is.
#define CORVANE_ADDRESS_ACCESSOR(accessor, setting) \
    juce::String accessor()                         \
    {                                               \
        return setting;                             \
    }

CORVANE_ADDRESS_ACCESSOR (serviceProductionUrl, CORVANE_SERVICE_PRODUCTION_URL)
CORVANE_ADDRESS_ACCESSOR (serviceDevelopmentUrl, CORVANE_SERVICE_DEVELOPMENT_URL)
CORVANE_ADDRESS_ACCESSOR (accountAuthenticateUrl, CORVANE_ACCOUNT_AUTHENTICATE_URL)
CORVANE_ADDRESS_ACCESSOR (accountVerifyUrl, CORVANE_ACCOUNT_VERIFY_URL)
CORVANE_ADDRESS_ACCESSOR (webShopUrl, CORVANE_WEB_SHOP_URL)
CORVANE_ADDRESS_ACCESSOR (updateServiceUrl, CORVANE_UPDATE_SERVICE_URL)
CORVANE_ADDRESS_ACCESSOR (macInstallerUrl, CORVANE_MAC_INSTALLER_URL)
CORVANE_ADDRESS_ACCESSOR (windowsInstallerUrl, CORVANE_WINDOWS_INSTALLER_URL)

#undef CORVANE_ADDRESS_ACCESSOR
} // namespace ProductAddresses
