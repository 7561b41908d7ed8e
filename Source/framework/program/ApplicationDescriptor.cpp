/*
 * Holds an application's identity and keeps the texts derived from it in step. A dotted version
 * goes through setVersion into one integer, which setVersionNumber splits again into the text
 * forms; the constructor's flag picks the digit layout for both. Changing the name or maker
 * rebuilds the bundle identifier, and changing the name or version rebuilds the full name.
 */
#include "framework/program/ApplicationDescriptor.h"

#include "framework/core/StringTokenizer.h"

#include <string>

namespace Norvex
{
namespace
{
String decimal (int value)
{
    return formatInteger (value, "%d");
}
} // namespace

ApplicationDescriptor::ApplicationDescriptor (bool useFiveDigitVersionIn)
    : name ("My Application"), displayName (""), description ("My Application Description"), maker ("Norvex Amps"),
      webSite ("https://norvex-amps.example"), mail ("contact@norvex-amps.example"),
      bundleIdentifier ("com.norvexamps.myapplication"), useFiveDigitVersion (useFiveDigitVersionIn)
{
    // The version texts agree with the default number 100, which reads as 0.1.0 in both digit
    // layouts.
    versionTexts[versionThreeParts] = String ("0.1.0");
    versionTexts[versionFourParts] = String ("0.1.0.0");
    versionTexts[fullNameText] = String ("My Application v0.1.0");
    versionTexts[extraText] = String ("");
    versionTexts[architectureText] = String ("x86_64");
    versionTexts[updateProductIdText] = String ("0");
    versionTexts[secondaryVersionText] = String ("0.0.0");
}

bool ApplicationDescriptor::isSameApplication (const ApplicationDescriptor& other) const
{
    const String& otherName = other.getName();
    return getCode() == other.getCode() && ! getName().isEmpty() && ! otherName.isEmpty()
           && getName().equals (otherName);
}

const String& ApplicationDescriptor::getVersionText (int kind) const
{
    if (kind < 0 || kind >= numVersionTexts)
        return emptyString;
    return versionTexts[kind];
}

void ApplicationDescriptor::setVersionNumber (int number)
{
    versionNumber = number;
    int major, minor, patch, fourth;
    // Version 2.7.4 is 20704 in the five-digit layout and 2740 in the other, whose last digit is
    // the fourth part.
    if (useFiveDigitVersion)
    {
        major = number / 10000;
        minor = (number % 10000) / 100;
        patch = number % 100;
        fourth = 0;
    }
    else
    {
        major = number / 1000;
        minor = (number % 1000) / 100;
        patch = (number % 100) / 10;
        fourth = number % 10;
    }
    // The three-part text comes first, because the four-part text and the full name are built from
    // it.
    versionTexts[versionThreeParts] = decimal (major) + "." + decimal (minor) + "." + decimal (patch);
    versionTexts[versionFourParts] = versionTexts[versionThreeParts] + "." + decimal (fourth);
    rebuildFullName();
}

void ApplicationDescriptor::setName (const String& newName)
{
    name = newName;
    rebuildBundleIdentifier();
    rebuildFullName();
}

void ApplicationDescriptor::setMaker (const String& newMaker)
{
    maker = newMaker;
    rebuildBundleIdentifier();
}

void ApplicationDescriptor::setVersion (const String& text)
{
    StringTokenizer tokens (text, '.');
    int sum = 0;
    // Parts that are not given add nothing, so "2.7" sums to 2700, or to 20700 with five digits.
    for (int k = 0; tokens.hasMoreTokens(); ++k)
    {
        const int value = tokens.nextToken().getIntValue();
        if (useFiveDigitVersion)
            sum += k == 0 ? value * 10000 : (k == 1 ? value * 100 : value);
        else
        {
            static const int weights[4] = { 1000, 100, 10, 1 };
            sum += k < 4 ? value * weights[k] : 0;
        }
    }
    setVersionNumber (sum);
}

void ApplicationDescriptor::rebuildFullName()
{
    versionTexts[fullNameText] = name + " v" + versionTexts[versionThreeParts] + " " + versionTexts[architectureText];
}

void ApplicationDescriptor::rebuildBundleIdentifier()
{
    // Maker "A B" and name "My App" give "com.ab.myapp"; spaces are the only characters dropped.
    std::string joined = "com." + maker.toStdString() + "." + name.toStdString();
    std::string withoutSpaces;
    for (const char c : joined)
        if (c != ' ')
            withoutSpaces.push_back (c);
    bundleIdentifier = String::toLowerCase (withoutSpaces.c_str());
}

const File& AudioApplicationDescriptor::getBanksFolder() const
{
    // Fixed by the first call in the process, even one that returns the chosen folder, so maker
    // and name need to be set before it. The chosen folder is checked anew on each call.
    static const File defaultFolder (String ("${documents}/") + getMaker() + "/" + getName() + "/Banks");
    if (! banksFolder.isEmpty() && banksFolder.exists() && banksFolder.isDirectory())
        return banksFolder;
    return defaultFolder;
}
} // namespace Norvex
