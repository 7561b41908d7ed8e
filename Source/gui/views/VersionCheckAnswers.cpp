#include "gui/views/VersionCheckAnswers.h"

#include "gui/assistant/AssistantChatProtocol.h"
#include "online/client/BoundedJson.h"

#include <algorithm>
#include <vector>

namespace VersionCheck
{
namespace
{
bool isAsciiDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// The digit runs of a text, each without its leading zeros ("" stands for 0).
std::vector<juce::String> numbersOf (const juce::String& text)
{
    std::vector<juce::String> numbers;
    juce::String current;
    bool inNumber = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isAsciiDigit (c))
        {
            if (! (current.isEmpty() && c == '0'))
                current += juce::String::charToString (c);
            inNumber = true;
        }
        else if (inNumber)
        {
            numbers.push_back (current);
            current.clear();
            inNumber = false;
        }
    }
    if (inNumber)
        numbers.push_back (current);
    return numbers;
}

// Two digit runs without leading zeros: the longer is larger, equal lengths compare digit by digit.
int compareNumbers (const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;
    const int order = a.compare (b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The JSON object of a 200 answer, or null.
juce::DynamicObject::Ptr answerObject (int statusCode, const juce::String& body)
{
    if (statusCode != 200 || ! AssistantChatProtocol::isJsonNestingWithin (body))
        return nullptr;
    const auto parsed = TavrelClient::parseBoundedJson (body.toStdString());
    return parsed ? parsed->getDynamicObject() : nullptr;
}

// Strings as they are and numbers in decimal; objects, arrays, booleans and null have no text here.
juce::String textOf (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();
    return {};
}

bool isPlainFileNamePart (const juce::String& text)
{
    if (text.isEmpty())
        return false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (! letter && ! isAsciiDigit (c) && c != '.' && c != '_' && c != '-')
            return false;
    }
    return true;
}
} // namespace

juce::String changelogErrorText()
{
    return "There was an error getting the changelog from the update server.";
}

juce::String versionRequestPath (const juce::String& productNumber)
{
    // Read as atoi reads: leading white space, a sign, then the digits.
    return "/license_service/api/version/" + juce::String (productNumber.trimStart().getIntValue());
}

juce::String changelogRequestPath()
{
    return "/license_service/api/version/2/changelog";
}

int compareVersions (const juce::String& a, const juce::String& b)
{
    const auto left = numbersOf (a);
    const auto right = numbersOf (b);
    const auto count = std::max (left.size(), right.size());
    for (size_t i = 0; i < count; ++i)
    {
        const juce::String none;
        const int order = compareNumbers (i < left.size() ? left[i] : none, i < right.size() ? right[i] : none);
        if (order != 0)
            return order;
    }
    return 0;
}

UpdateState updateStateFor (const juce::String& installedVersion, const juce::String& latestVersion)
{
    if (numbersOf (latestVersion).empty())
        return UpdateState::connectionError;
    const int order = compareVersions (installedVersion, latestVersion);
    if (order == 0)
        return UpdateState::upToDate;
    return order < 0 ? UpdateState::updateAvailable : UpdateState::betaInstalled;
}

juce::String readVersionAnswer (int statusCode, const juce::String& body)
{
    if (const auto object = answerObject (statusCode, body))
        return textOf (object->getProperty ("version"));
    return {};
}

ChangelogTexts readChangelogAnswer (int statusCode, const juce::String& body)
{
    if (const auto object = answerObject (statusCode, body))
        return { textOf (object->getProperty ("lastUpdateSummary")), textOf (object->getProperty ("content")) };
    return { changelogErrorText(), changelogErrorText() };
}

InstallerPlatform currentPlatform()
{
#if JUCE_MAC
    return InstallerPlatform::mac;
#elif JUCE_WINDOWS
    return InstallerPlatform::windows;
#else
    return InstallerPlatform::other;
#endif
}

juce::String installerLink (const juce::String& latestVersion, InstallerPlatform platform,
                            const juce::String& macInstallerHost, const juce::String& windowsInstallerHost,
                            const juce::String& webShopHost)
{
    const auto version = latestVersion.replace (" ", "_");
    juce::String link;
    if (platform == InstallerPlatform::mac && isPlainFileNamePart (version))
        link = macInstallerHost + "/Corvane_Universal_Mac_Installer_v" + version + ".pkg";
    else if (platform == InstallerPlatform::windows && isPlainFileNamePart (version))
        link = windowsInstallerHost + "/Corvane_PC_Installer_v" + version + ".exe";
    else
        link = webShopHost + "/products/tolvaris-corvane-plugin";
    return link.replace (" ", "+");
}
} // namespace VersionCheck
