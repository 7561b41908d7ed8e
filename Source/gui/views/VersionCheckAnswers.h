#pragma once

#include <juce_core/juce_core.h>

// What the software update check makes of the update service's answers, and the link that installs
// the current release. Pure text work: no component, no connection, callable from any thread.

// The result of a check as the update views show it.
enum class UpdateState
{
    upToDate,
    updateAvailable,
    betaInstalled, // the installed build is newer than the current release
    connectionError
};

namespace VersionCheck
{
// The text both changelog fields take when the changelog could not be fetched.
juce::String changelogErrorText();

// "/license_service/api/version/" and the product number read as a decimal integer (leading digits,
// 0 without any).
juce::String versionRequestPath (const juce::String& productNumber);
// The changelog's fixed path.
juce::String changelogRequestPath();

// Compares two version texts number by number: each run of digits counts as one number, in order,
// and a number one text lacks counts as 0; everything between the numbers is ignored. Negative, zero
// or positive as a is lower than, equal to or higher than b. Numbers of any length compare exactly.
int compareVersions (const juce::String& a, const juce::String& b);

// connectionError for a latest version holding no digit (an empty one included); otherwise how the
// installed version compares with it.
UpdateState updateStateFor (const juce::String& installedVersion, const juce::String& latestVersion);

// The "version" member of a 200 answer's JSON object as text (a string, or a number in decimal);
// empty for any other status, body or member.
juce::String readVersionAnswer (int statusCode, const juce::String& body);

struct ChangelogTexts
{
    juce::String summary;
    juce::String changelog;
};

// The "lastUpdateSummary" and "content" members of a 200 answer's JSON object; both are
// changelogErrorText() for any other status or body.
ChangelogTexts readChangelogAnswer (int statusCode, const juce::String& body);

enum class InstallerPlatform
{
    mac,
    windows,
    other
};

InstallerPlatform currentPlatform();

// Where the update button sends the browser: the platform's installer of the latest version (its
// spaces turned into "_") on the platform's installer host, or the product page on the web shop for
// another platform or for a version holding anything but letters, digits, ".", "_" and "-". Hosts
// are addresses without a trailing slash.
juce::String installerLink (const juce::String& latestVersion, InstallerPlatform platform,
                            const juce::String& macInstallerHost, const juce::String& windowsInstallerHost,
                            const juce::String& webShopHost);
} // namespace VersionCheck
