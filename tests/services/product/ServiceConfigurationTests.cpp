/*
 * Checks which base address the service uses, the form of the built-in product addresses, and that
 * the service configuration is built once per process. The tests steer the result through an
 * override file below a temporary home: they write it, ask for the address or the configuration,
 * and compare.
 */
#include "common/ProductAddresses.h"
#include "services/product/ServiceConfiguration.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane::test
{
namespace
{
std::filesystem::path overridePath (const TempHome& home)
{
    return home.path() / "Documents/Tolvaris/Tolvaris Corvane/tavrel_service_url.txt";
}

TEST (ServiceAddressTest, TheOverrideFileChoosesTheBaseAddress)
{
    const auto production = ProductAddresses::serviceProductionUrl();
    const auto development = ProductAddresses::serviceDevelopmentUrl();
    struct Case
    {
        const char* content;
        juce::String expected;
    };
    const Case cases[] = {
        { "HTTPS://h.example.org", "HTTPS://h.example.org" },
        { "example.com", "example.com" },
        { "http://127.0.0.1:5123\n", "http://127.0.0.1:5123" },
        { "  https://staging.example.org \r\n", "https://staging.example.org" },
        { "example.info", development },
        { "localhost:8080", development },
        { "127.0.0.1:8080", development },
        { "", development },
        { "\n", development },
        { "a b.com", development },
        { "u@h.com", development },
    };

    TempHome home;
    // No override file has been written yet, and its absence selects production, unlike a file
    // with unusable text.
    EXPECT_EQ (resolveServiceBaseUrl(), production);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        writeFileBytes (overridePath (home), c.content);
        EXPECT_EQ (resolveServiceBaseUrl(), c.expected);
    }

    // The file has to go first, because a directory can't be created under a name that a file
    // holds. A directory at that path then counts as no override, so production is expected again.
    std::filesystem::remove (overridePath (home));
    std::filesystem::create_directories (overridePath (home));
    EXPECT_EQ (resolveServiceBaseUrl(), production);
}

TEST (ServiceAddressTest, ProductAddressesAreHttpsWithoutTrailingSlash)
{
    for (const auto& address : { ProductAddresses::serviceProductionUrl(), ProductAddresses::serviceDevelopmentUrl(),
                                 ProductAddresses::accountAuthenticateUrl(), ProductAddresses::accountVerifyUrl(),
                                 ProductAddresses::webShopUrl(), ProductAddresses::updateServiceUrl(),
                                 ProductAddresses::macInstallerUrl(), ProductAddresses::windowsInstallerUrl() })
    {
        EXPECT_TRUE (address.startsWith ("https://")) << address;
        EXPECT_FALSE (address.endsWithChar ('/')) << address;
    }
}

// The configuration is process-wide, so it is checked in a child process of its own.
TEST (ProductServiceConfigTest, ConcurrentFirstCallsBuildOneRecord)
{
    // This style runs the test binary afresh for the child instead of only forking, so a
    // configuration built earlier in this process is not inherited.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Only the exit code reaches the parent, so every check is folded into one flag: 0 for
    // success, 1 for failure. The eight threads each write their own element of a vector sized
    // beforehand, so they share nothing but the call under test. The override file is changed
    // before the last call; that call still has to give port 5123, which shows that the first
    // record is kept.
    EXPECT_EXIT (
        {
            TempHome home;
            writeFileBytes (overridePath (home), "http://127.0.0.1:5123\n");
            std::vector<TavrelClient::ServiceConfig> configs (8);
            std::vector<std::thread> threads;
            for (auto& config : configs)
                threads.emplace_back ([&config] { config = getProductServiceConfig(); });
            for (auto& thread : threads)
                thread.join();
            writeFileBytes (overridePath (home), "https://other.example.org");
            const auto later = getProductServiceConfig();

            const auto shared =
                juce::String (home.path().string()) + "/.local/share/norvex-shared/Tolvaris/Tolvaris Corvane";
            auto same = true;
            for (const auto& config : configs)
                same =
                    same && config.loginUrl == later.loginUrl && config.credentialFilePath == later.credentialFilePath;
            const auto expected =
                same && later.loginUrl == "http://127.0.0.1:5123/v1/login" && later.productType == "corvane"
                && later.productName == "Tolvaris Corvane" && later.productVersion == "2.7.4 2025.12"
                && later.presetApiVersion == "2.7.4 2025.12" && later.credentialFilePath == shared + "/.qx"
                && later.databaseFilePath == shared + "/.dbqx" && later.imageCacheFolder == shared + "/img_cache";
            std::exit (expected ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace
} // namespace corvane::test
