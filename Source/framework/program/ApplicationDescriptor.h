#pragma once

#include "framework/core/File.h"
#include "framework/core/String.h"

namespace Norvex
{
// Who the application is: four-character code, names, maker, contact texts, bundle identifier and
// version in numeric and text forms. Banks record it and write its name, maker and version.
class ApplicationDescriptor
{
public:
    // Indexes of getVersionText.
    enum VersionTextKind
    {
        versionThreeParts = 0,
        versionFourParts = 1,
        fullNameText = 2,
        extraText = 3,
        architectureText = 4,
        updateProductIdText = 5,
        secondaryVersionText = 6,
        numVersionTexts = 7
    };

    // useFiveDigitVersion: major x 10000 + minor x 100 + patch; otherwise
    // major x 1000 + minor x 100 + patch x 10 + build.
    explicit ApplicationDescriptor (bool useFiveDigitVersion);
    virtual ~ApplicationDescriptor() = default;

    // Same code and the same non-empty name (byte for byte).
    virtual bool isSameApplication (const ApplicationDescriptor& other) const;

    virtual int getCode() const { return code; }
    virtual int getVersionNumber() const { return versionNumber; }
    virtual int getTag() const { return tag; }
    virtual const String& getName() const { return name; }
    // The display name when one is set, otherwise the name.
    virtual const String& getDisplayName() const { return displayName.isEmpty() ? name : displayName; }
    virtual const String& getDescription() const { return description; }
    virtual const String& getMaker() const { return maker; }
    virtual const String& getWebSite() const { return webSite; }
    virtual const String& getMail() const { return mail; }
    virtual const String& getBundleIdentifier() const { return bundleIdentifier; }
    virtual const String& getFullName() const { return versionTexts[fullNameText]; }
    virtual const String& getVersionText (int kind) const;
    virtual const String& getExtraText() const { return versionTexts[extraText]; }
    virtual const String& getUpdateProductId() const { return versionTexts[updateProductIdText]; }
    virtual const String& getSecondaryVersion() const { return versionTexts[secondaryVersionText]; }

    virtual void setCode (int newCode) { code = newCode; }
    virtual void setVersionNumber (int number);
    virtual void setTag (int newTag) { tag = newTag; }
    virtual void setName (const String& newName);
    virtual void setDisplayName (const String& newName) { displayName = newName; }
    virtual void setDescription (const String& text) { description = text; }
    virtual void setMaker (const String& newMaker);
    virtual void setWebSite (const String& text) { webSite = text; }
    virtual void setMail (const String& text) { mail = text; }
    virtual void setExtraText (const String& text) { versionTexts[extraText] = text; }
    virtual void setUpdateProductId (const String& text) { versionTexts[updateProductIdText] = text; }
    virtual void setSecondaryVersion (const String& text) { versionTexts[secondaryVersionText] = text; }

    // Reads a dotted version text ("2.7.4") and sets the number through setVersionNumber.
    virtual void setVersion (const String& text);

private:
    void rebuildFullName();
    void rebuildBundleIdentifier();

    int code = 0;
    int versionNumber = 100;
    int tag = 0;
    String name;
    String displayName;
    String description;
    String maker;
    String webSite;
    String mail;
    String bundleIdentifier;
    String versionTexts[numVersionTexts];
    bool useFiveDigitVersion;
};

// An application that keeps program banks: adds where they live and the program data format.
class AudioApplicationDescriptor : public ApplicationDescriptor
{
public:
    explicit AudioApplicationDescriptor (bool useFiveDigitVersion) : ApplicationDescriptor (useFiveDigitVersion) {}

    virtual int getCountA() const { return countA; }
    virtual int getCountB() const { return countB; }
    virtual bool getFlag() const { return flag; }
    // The chosen banks folder when it is an existing folder, else the default
    // "${documents}/<maker>/<name>/Banks", built once per process on the first call.
    virtual const File& getBanksFolder() const;
    virtual const String& getDataFormat() const { return dataFormat; }
    virtual void setCountA (int value) { countA = value; }
    virtual void setCountB (int value) { countB = value; }
    virtual void setFlag (bool value) { flag = value; }
    virtual void setBanksFolder (const File& folder) { banksFolder = folder; }
    virtual void setDataFormat (const String& format) { dataFormat = format; }

private:
    int countA = 2;
    int countB = 2;
    bool flag = false;
    File banksFolder { String ("") };
    String dataFormat { "json" };
};
} // namespace Norvex
