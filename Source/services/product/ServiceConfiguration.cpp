/*
 * Chooses the exchange service's address and hands it, with the product's version texts and
 * storage paths, to the client library once per process.
 */
#include "services/product/ServiceConfiguration.h"

#include "common/ProductAddresses.h"
#include "common/ProductFolders.h"
#include "common/ProductVersion.h"

juce::String resolveServiceBaseUrl()
{
    const auto overrideFile = ProductFolders::getUserDocumentsProductFolder().getChildFile ("tavrel_service_url.txt");
    if (! overrideFile.existsAsFile())
        return ProductAddresses::serviceProductionUrl();

    // Trimmed: a trailing line break would otherwise end up inside every endpoint address.
    const auto text = overrideFile.loadFileAsString().trim();
    // An empty or unreadable file yields empty text, fails this test and so selects the
    // development address, not the production one.
    if (juce::URL::isProbablyAWebsiteURL (text))
        return text;
    return ProductAddresses::serviceDevelopmentUrl();
}

TavrelClient::ServiceConfig getProductServiceConfig()
{
    // The override file is read for this configuration only during the initialisation, so a later
    // edit has no effect until the process restarts.
    static const TavrelClient::ServiceConfig& config = TavrelClient::initServiceConfig (
        "corvane", resolveServiceBaseUrl(), "Tolvaris Corvane", ProductVersion::releaseText(),
        ProductVersion::releaseText(), ProductFolders::credentialFilePath(), ProductFolders::databaseFilePath(),
        ProductFolders::imageCacheFolder());
    return config;
}
