#include "online/account/AccountSettings.h"

#include "common/ProductAddresses.h"
#include "common/ProductFolders.h"
#include "common/ProductKeys.h"

#include <juce_cryptography/juce_cryptography.h>

AccountSettings AccountSettings::product()
{
    AccountSettings settings;
    settings.authenticateUrl = ProductAddresses::accountAuthenticateUrl();
    settings.verifyUrl = ProductAddresses::accountVerifyUrl();
    settings.credentialsFile = ProductFolders::getSharedProductFolder().getChildFile (".account");
    settings.machineFingerprint = defaultMachineFingerprint();
    settings.serviceConstant = ProductKeys::accountServiceConstant();
    settings.requestTag = ProductKeys::accountRequestTag();
    settings.requestSuffix = ProductKeys::accountRequestSuffix();
    settings.replySuffix = ProductKeys::accountReplySuffix();
    settings.keySeed = ProductKeys::accountKeySeed();
    return settings;
}

juce::String defaultMachineFingerprint()
{
    auto identity = juce::File ("/etc/machine-id").loadFileAsString().trim();
    if (identity.isEmpty())
        identity = juce::SystemStats::getComputerName();
    return juce::SHA256 (identity.toUTF8()).toHexString();
}
