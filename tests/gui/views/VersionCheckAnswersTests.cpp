/*
 * Checks the decisions an update check rests on: which of two version texts is newer, what a
 * server's answer yields, which path is requested and which installer link is offered. The tests
 * hand in the status codes and bodies themselves, so they start no server and need no message
 * loop. Larger sets of inputs stand in tables beside their expected results, with the failing
 * input streamed into the message. The tests share no state, so their order does not matter.
 */
#include "gui/views/VersionCheckAnswers.h"

#include <gtest/gtest.h>

// This file's names stay its own when the program's files compile in batches.
namespace version_check_answers_tests
{

namespace
{
TEST (VersionCheckAnswers, StatesFollowTheVersionsNumberByNumber)
{
    struct Case
    {
        const char* installed;
        const char* latest;
        UpdateState expected;
    };
    // Numbers are compared as integers, not as text: 2.7.9 is below 2.7.10 although the character
    // 9 sorts after 1. Missing numbers count as zero, so 2025.12 equals 2025.12.0, while a bare
    // 2.7.4 lies below 2.7.4 2025.12 and makes the installed one a beta. Leading zeros, a leading
    // v and brackets change nothing. The long run of nines does not fit in 64 bits and must still
    // rank as larger. A latest text without digits means connectionError, not an old version.
    const Case cases[] = {
        { "2.7.4 2025.12", "2.7.4 2025.12", UpdateState::upToDate },
        { "2.7.4 2025.12", "2.7.5 2026.01", UpdateState::updateAvailable },
        { "2.7.4 2025.12", "2.7.4", UpdateState::betaInstalled },
        { "2.7.9 x", "2.7.10 x", UpdateState::updateAvailable },
        { "2.7.4 2025.12", "2.10.0 2026.03", UpdateState::updateAvailable },
        { "2.7.4 2025.12", "2.7.4 2025.11", UpdateState::betaInstalled },
        { "2.7.4 2025.12", "2.7.4 2025.12.0", UpdateState::upToDate },
        { "2.7.4 2025.12", "v2.7.4 (2025.12)", UpdateState::upToDate },
        { "2.7.4 2025.12", "02.007.4 2025.012", UpdateState::upToDate },
        { "2.7.4 2025.12", "99999999999999999999999.0", UpdateState::updateAvailable },
        { "2.7.4 2025.12", "", UpdateState::connectionError },
        { "2.7.4 2025.12", "unknown", UpdateState::connectionError },
        { "2.7.4 2025.12", "   ", UpdateState::connectionError },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VersionCheck::updateStateFor (c.installed, c.latest), c.expected)
            << c.installed << " / " << c.latest;
}

TEST (VersionCheckAnswers, ComparisonIsAntisymmetricAndZeroOnlyForEqualNumbers)
{
    // Each text is also paired with itself, where ab == -ba can hold only if the result is 0.
    const juce::StringArray versions { "2.7.4 2025.12",
                                       "2.7.5 2026.01",
                                       "2.7.4",
                                       "2.7.10 x",
                                       "2.7.9 x",
                                       "2.10.0 2026.03",
                                       "",
                                       "unknown",
                                       "0",
                                       "0.0.0",
                                       "10",
                                       "9.99",
                                       "123456789012345678901234567890" };
    for (const auto& a : versions)
        for (const auto& b : versions)
        {
            const int ab = VersionCheck::compareVersions (a, b);
            const int ba = VersionCheck::compareVersions (b, a);
            EXPECT_EQ (ab, -ba) << a << " / " << b;
            // A plain difference would fail here: 2.10.0 against 2.7.4 would give 3 instead of 1.
            EXPECT_TRUE (ab == -1 || ab == 0 || ab == 1);
        }
    // An empty text has no numbers at all, and missing ones count as zero.
    EXPECT_EQ (VersionCheck::compareVersions ("", "0.0.0"), 0);
    // The first number decides, 9 against 10; comparing as text would give the opposite order.
    EXPECT_LT (VersionCheck::compareVersions ("9.99", "10"), 0);
}

TEST (VersionCheckAnswers, VersionAnswersGiveTheirVersionTextOrNothing)
{
    struct Case
    {
        int status;
        const char* body;
        const char* expected;
    };
    // Text comes back only for status 200 and a body that is wholly one JSON object with a plain
    // value under version. The number 3 becomes "3", but an object or array is not flattened. A
    // number too large for the integer types in another field must not spoil the version, while
    // text after the closing brace voids the whole answer.
    const Case cases[] = {
        { 200, R"({"version":"2.7.5 2026.01"})", "2.7.5 2026.01" },
        { 200, R"({"version":3})", "3" },
        { 200, R"({"other":"2.7.5"})", "" },
        { 200, R"({"version":""})", "" },
        { 200, R"({"version":{"a":"2.7.5"}})", "" },
        { 200, R"({"version":[2,7,5]})", "" },
        { 200, R"(["2.7.5"])", "" },
        { 200, "not json", "" },
        { 200, "", "" },
        { 200, R"({"version":"2.7.5","build":123456789012345678901234567890})", "2.7.5" },
        { 200, R"({"version":"2.7.5"} <html>)", "" },
        { 404, R"({"version":"2.7.5"})", "" },
        { 500, R"({"version":"2.7.5"})", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VersionCheck::readVersionAnswer (c.status, c.body), juce::String (c.expected)) << c.body;

    // Nesting deeper than the readers take is refused before parsing.
    EXPECT_EQ (VersionCheck::readVersionAnswer (200, juce::String::repeatedString ("[", 100000)), "");
}

TEST (VersionCheckAnswers, ChangelogAnswersFallBackToTheErrorTextInBothFields)
{
    const auto error = VersionCheck::changelogErrorText();
    EXPECT_EQ (error, "There was an error getting the changelog from the update server.");

    const auto good =
        VersionCheck::readChangelogAnswer (200, R"({"lastUpdateSummary":"Faster","content":"All of it"})");
    EXPECT_EQ (good.summary, "Faster");
    EXPECT_EQ (good.changelog, "All of it");

    // A valid object that lacks a field leaves that field empty; the error text is kept for
    // answers that are unusable as a whole.
    const auto partial = VersionCheck::readChangelogAnswer (200, R"({"content":"Only this"})");
    EXPECT_EQ (partial.summary, "");
    EXPECT_EQ (partial.changelog, "Only this");

    // std::pair turns each literal into a const char*, so bodies of different lengths share the
    // one type a braced list needs.
    for (const auto& [status, body] : { std::pair { 404, R"({"lastUpdateSummary":"x","content":"y"})" },
                                        std::pair { 200, R"(["x"])" }, std::pair { 200, "<html>" } })
    {
        const auto failed = VersionCheck::readChangelogAnswer (status, body);
        EXPECT_EQ (failed.summary, error) << body;
        EXPECT_EQ (failed.changelog, error) << body;
    }
}

TEST (VersionCheckAnswers, RequestPathsReadTheProductNumberAsAnInteger)
{
    // Reading skips leading space and stops at the first character that is no digit, so " 12abc"
    // gives 12 and "x" gives 0. Just the number reaches the path.
    EXPECT_EQ (VersionCheck::versionRequestPath ("4"), "/license_service/api/version/4");
    EXPECT_EQ (VersionCheck::versionRequestPath (" 12abc"), "/license_service/api/version/12");
    EXPECT_EQ (VersionCheck::versionRequestPath ("-3"), "/license_service/api/version/-3");
    EXPECT_EQ (VersionCheck::versionRequestPath ("x"), "/license_service/api/version/0");
    EXPECT_EQ (VersionCheck::changelogRequestPath(), "/license_service/api/version/2/changelog");
}

TEST (VersionCheckAnswers, InstallerLinksNameTheVersionOnlyWhenItIsAPlainFileNamePart)
{
    using VersionCheck::InstallerPlatform;
    // The three base addresses differ, so an expected link also shows which of them was chosen.
    const auto link = [] (const juce::String& version, InstallerPlatform platform)
    {
        return VersionCheck::installerLink (version, platform, "https://mac.example", "https://win.example",
                                            "https://shop.example");
    };

    // The space between the two halves of the version becomes an underscore in the file name.
    EXPECT_EQ (link ("2.7.5 2026.01", InstallerPlatform::mac),
               "https://mac.example/Corvane_Universal_Mac_Installer_v2.7.5_2026.01.pkg");
    EXPECT_EQ (link ("2.7.5 2026.01", InstallerPlatform::windows),
               "https://win.example/Corvane_PC_Installer_v2.7.5_2026.01.exe");
    EXPECT_EQ (link ("2.7.5-beta_1", InstallerPlatform::mac),
               "https://mac.example/Corvane_Universal_Mac_Installer_v2.7.5-beta_1.pkg");

    const juce::String productPage = "https://shop.example/products/tolvaris-corvane-plugin";
    EXPECT_EQ (link ("2.7.5 2026.01", InstallerPlatform::other), productPage);
    // Separators, query, fragment and percent signs, a line break, an empty text and a non-ASCII
    // letter all lead to the product page instead of a file name. The last entry is a two-byte
    // UTF-8 sequence, hence fromUTF8.
    for (const char* unsafe : { "2.7.5/../x", "2.7.5?x=1", "2.7.5#x", "2.7.5%2F", "", "2.7.5\n", "2.7.\xc3\xa9" })
        for (const auto platform : { InstallerPlatform::mac, InstallerPlatform::windows })
            EXPECT_EQ (link (juce::String::fromUTF8 (unsafe), platform), productPage) << unsafe;

#if JUCE_LINUX
    EXPECT_EQ (VersionCheck::currentPlatform(), InstallerPlatform::other);
#endif
}
} // namespace

} // namespace version_check_answers_tests
