/*
 * Pins down the texts and numbers an application descriptor derives from its name, maker and
 * version, and where it looks for its banks. A version is reduced to one number, and the version
 * texts follow that number, not the string that was set. The banks folder falls back to a default
 * under Documents unless the chosen folder exists.
 */
#include "framework/program/ApplicationDescriptor.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

using namespace Norvex;

namespace
{
std::string text (const String& s)
{
    return s.toStdString();
}
} // namespace

TEST (ApplicationDescriptorTests, Defaults)
{
    ApplicationDescriptor descriptor (true);
    EXPECT_EQ (descriptor.getCode(), 0);
    // 100 is 0.1.0 in the five-digit form: major times 10000, minor times 100, then the patch.
    EXPECT_EQ (descriptor.getVersionNumber(), 100);
    EXPECT_EQ (descriptor.getTag(), 0);
    EXPECT_EQ (text (descriptor.getName()), "My Application");
    EXPECT_EQ (text (descriptor.getDisplayName()), "My Application");
    EXPECT_EQ (text (descriptor.getDescription()), "My Application Description");
    EXPECT_EQ (text (descriptor.getMaker()), "Norvex Amps");
    EXPECT_EQ (text (descriptor.getBundleIdentifier()), "com.norvexamps.myapplication");
    EXPECT_EQ (text (descriptor.getFullName()), "My Application v0.1.0");
    // Position in this table is the kind passed to getVersionText; 7 is the first kind past the
    // end and gives an empty text.
    const char* versionTexts[7] = { "0.1.0", "0.1.0.0", "My Application v0.1.0", "", "x86_64", "0", "0.0.0" };
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ (text (descriptor.getVersionText (kind)), versionTexts[kind]) << kind;
    EXPECT_TRUE (descriptor.getVersionText (7).isEmpty());
}

TEST (ApplicationDescriptorTests, VersionTextTable)
{
    struct Case
    {
        bool fiveDigit;
        const char* version;
        int number;
        const char* threeParts;
        const char* fourParts;
    };
    const Case cases[] = {
        { true, "2.7.4", 20704, "2.7.4", "2.7.4.0" },   { false, "2.7.4", 2740, "2.7.4", "2.7.4.0" },
        { true, "1.2", 10200, "1.2.0", "1.2.0.0" },     { false, "2.10.3", 3030, "3.0.3", "3.0.3.0" },
        { true, "1.2.3.4", 10207, "1.2.7", "1.2.7.0" }, { false, "1.2.3.4.5", 1234, "1.2.3", "1.2.3.4" },
    };
    for (const auto& c : cases)
    {
        ApplicationDescriptor descriptor (c.fiveDigit);
        descriptor.setVersion (String (c.version));
        EXPECT_EQ (descriptor.getVersionNumber(), c.number) << c.version;
        EXPECT_EQ (text (descriptor.getVersionText (0)), c.threeParts) << c.version;
        EXPECT_EQ (text (descriptor.getVersionText (1)), c.fourParts) << c.version;
    }
}

TEST (ApplicationDescriptorTests, DerivedTexts)
{
    ApplicationDescriptor descriptor (true);
    descriptor.setName (String ("X"));
    // Setting a name rebuilds the full name with the architecture at its end, which the default
    // full name does not have.
    EXPECT_EQ (text (descriptor.getFullName()), "X v0.1.0 x86_64");
    descriptor.setMaker (String ("Big Co"));
    descriptor.setName (String ("My App"));
    // The identifier takes maker and name in lower case with their spaces removed.
    EXPECT_EQ (text (descriptor.getBundleIdentifier()), "com.bigco.myapp");
    descriptor.setVersionNumber (20704);
    EXPECT_EQ (text (descriptor.getFullName()), "My App v2.7.4 x86_64");
    descriptor.setDisplayName (String ("Shown"));
    EXPECT_EQ (text (descriptor.getDisplayName()), "Shown");
    descriptor.setExtraText (String ("beta"));
    descriptor.setUpdateProductId (String ("42"));
    descriptor.setSecondaryVersion (String ("1.0.0"));
    EXPECT_EQ (text (descriptor.getExtraText()), "beta");
    EXPECT_EQ (text (descriptor.getUpdateProductId()), "42");
    EXPECT_EQ (text (descriptor.getSecondaryVersion()), "1.0.0");
}

TEST (ApplicationDescriptorTests, SameApplication)
{
    ApplicationDescriptor a (true), b (true);
    a.setCode (1);
    b.setCode (1);
    EXPECT_TRUE (a.isSameApplication (b));
    b.setCode (2);
    EXPECT_FALSE (a.isSameApplication (b));
    // The codes match again, so the names alone decide: they compare case-sensitively, and two
    // empty names do not count as the same application.
    b.setCode (1);
    b.setName (String ("my application"));
    EXPECT_FALSE (a.isSameApplication (b));
    b.setName (String (""));
    a.setName (String (""));
    EXPECT_FALSE (a.isSameApplication (b));
}

TEST (ApplicationDescriptorTests, BanksFolder)
{
    corvane::test::TempHome home;
    AudioApplicationDescriptor descriptor (true);
    // Maker and name are set before the folder is first asked for, since the default path is fixed
    // from them then.
    descriptor.setMaker (String ("Tolvaris"));
    descriptor.setName (String ("Corvane"));
    EXPECT_EQ (descriptor.getCountA(), 2);
    EXPECT_EQ (descriptor.getCountB(), 2);
    EXPECT_FALSE (descriptor.getFlag());
    EXPECT_EQ (text (descriptor.getDataFormat()), "json");

    const std::string expected = home.path().string() + "/Documents/Tolvaris/Corvane/Banks";
    EXPECT_EQ (text (descriptor.getBanksFolder().getFullPathName()), expected);

    // Neither a missing folder nor, below, a plain file is taken; both leave the default in place.
    const std::string missing = home.path().string() + "/missing";
    descriptor.setBanksFolder (File (String (missing.c_str())));
    EXPECT_EQ (text (descriptor.getBanksFolder().getFullPathName()), expected);

    corvane::test::writeFileBytes (home.path() / "plain", "x");
    descriptor.setBanksFolder (File (String ((home.path().string() + "/plain").c_str())));
    EXPECT_EQ (text (descriptor.getBanksFolder().getFullPathName()), expected);

    const File chosen (String ((home.path().string() + "/chosen").c_str()));
    ASSERT_TRUE (chosen.createDirectory().wasOk());
    descriptor.setBanksFolder (chosen);
    EXPECT_EQ (text (descriptor.getBanksFolder().getFullPathName()), home.path().string() + "/chosen");

    // The default is built once per process: later maker or name changes do not move it.
    descriptor.setBanksFolder (File());
    descriptor.setName (String ("Other"));
    EXPECT_EQ (text (descriptor.getBanksFolder().getFullPathName()), expected);
}
