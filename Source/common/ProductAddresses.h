#pragma once

#include <juce_core/juce_core.h>

// The product's web addresses: one accessor per address, each default kept only here and each
// replaceable by a build setting (a compile definition of the same name). All are https and carry
// no trailing slash.
namespace ProductAddresses
{
// The exchange service's base addresses (CORVANE_SERVICE_PRODUCTION_URL,
// CORVANE_SERVICE_DEVELOPMENT_URL): host only, no path.
juce::String serviceProductionUrl();
juce::String serviceDevelopmentUrl();

// The account service's endpoints (CORVANE_ACCOUNT_AUTHENTICATE_URL, CORVANE_ACCOUNT_VERIFY_URL).
juce::String accountAuthenticateUrl();
juce::String accountVerifyUrl();

// The maker's web shop, in front of the account pages' paths (CORVANE_WEB_SHOP_URL).
juce::String webShopUrl();

// The update service the software update check asks (CORVANE_UPDATE_SERVICE_URL), and the hosts of
// the macOS and Windows installers it links to (CORVANE_MAC_INSTALLER_URL,
// CORVANE_WINDOWS_INSTALLER_URL): host only, no path.
juce::String updateServiceUrl();
juce::String macInstallerUrl();
juce::String windowsInstallerUrl();
} // namespace ProductAddresses
