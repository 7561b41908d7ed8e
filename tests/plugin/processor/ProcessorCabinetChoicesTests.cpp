#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "framework/juce_ext/JuceText.h"
#include "support/AudioFixtureWriter.h"
#include "support/CabinetPackWriter.h"
#include "support/InstalledCabinets.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace corvane::test;
using Norvex::Variant;

namespace
{
// Cabinet packs in the common data folder of the run, there before the processor lists them and gone
// after it.
struct CabinetPacksInstalled
{
    InstalledCabinets packs { { { "4x12 Cali V30 - Dyn 57", makeCabinetPack ({}) },
                                { "4x12 Cali V30 - Ribbon 121", makeCabinetPack ({}) },
                                { "2x12 Blue - MD421", makeCabinetPack ({}) },
                                { "8x10 Origin OBC - B52", makeCabinetPack ({}) } },
                              NeuralTraceCabinetManager::getDefaultCabinetsFolder().getFullPathName().toStdString() };
};
struct ProcessorWithCabinetPacks : private CabinetPacksInstalled, CorvaneProfilerAudioProcessor
{
};

// Both cabinets on, on their internal cabinets, as the cabinet view starts its tests.
class CabinetChoicesTest : public ::testing::Test
{
protected:
    TempHome files;
    ProcessorWithCabinetPacks processor;

    void SetUp() override
    {
        for (int index : { 50, 60 })
            processor.getParameters()[index]->setValueNotifyingHost (1.0f);
        setText (tracerAmpCabIRMode1Key, "TracerAmpCabIRModeInternal");
        setText (tracerAmpCabIRMode2Key, "TracerAmpCabIRModeInternal");
    }

    std::string text (const Norvex::String& key)
    {
        return processor.getProgramMetadata (key).getString().toStdString();
    }
    Norvex::Result setText (const Norvex::String& key, const std::string& value)
    {
        return processor.setProgramMetadata (key, Variant (Norvex::String (value)));
    }
    std::string irPath (const std::string& name) { return (files.path() / "IRs" / name).string(); }
};
} // namespace

// The cabinet list the editor reads names each installed pack's cabinet once (in the order they were
// found, which the editor sorts), and a chosen one is stored and loaded for the chain.
TEST_F (CabinetChoicesTest, InstalledPacksAreListedAndAChosenCabinetIsLoaded)
{
    auto listed = processor.getTraceCabinets().getCabinetNames();
    listed.sortNatural();
    EXPECT_EQ (listed, juce::StringArray ({ "2x12 Blue - MD421", "4x12 Cali V30 - Dyn 57", "4x12 Cali V30 - Ribbon 121",
                                            "8x10 Origin OBC - B52" }));

    ASSERT_TRUE (setText (tracerAmpInternalCabIR1Key, "4x12 Cali V30 - Ribbon 121").wasOk());
    EXPECT_EQ (text (tracerAmpInternalCabIR1Key), "4x12 Cali V30 - Ribbon 121");
    bool loaded = false;
    for (const auto& entry : processor.getServices().traceCabinetManager.getEntries())
        if (entry.name == "4x12 Cali V30 - Ribbon 121")
            loaded = entry.state == NeuralTraceCabinetManager::loaded;
    EXPECT_TRUE (loaded);
}

// A response file the cabinet cannot play is refused before it is stored: the program keeps the
// response that plays and the caller gets the file and the reason. A stored entry naming such a file
// (a session saved before, a preset from elsewhere) keeps its name when applied, and the check names
// the file.
TEST_F (CabinetChoicesTest, ARefusedResponseKeepsThePlayingOneAndSaysWhy)
{
    const auto good = irPath ("Good.wav");
    writeFileBytes (good, unitImpulseWave());
    const auto refused = unplayableResponseFiles();
    setText (tracerAmpCabIRMode1Key, tracerAmpCabIRModeExternal.toStdString());
    ASSERT_TRUE (setText (tracerAmpExternalCabIR1Key, good).wasOk());
    for (const auto& [name, bytes] : refused)
    {
        SCOPED_TRACE (name);
        writeFileBytes (irPath (name), bytes);
        const auto result = setText (tracerAmpExternalCabIR1Key, irPath (name));
        ASSERT_TRUE (result.failed());
        EXPECT_EQ (result.getMessage().toStdString().rfind ("File: " + irPath (name), 0), 0u)
            << result.getMessage().toStdString();
        EXPECT_EQ (text (tracerAmpExternalCabIR1Key), good);
    }

    ASSERT_TRUE (setText (tracerAmpExternalCabIR1Key, "").wasOk());
    processor.getCurrentProgramObject()->setMetadata (tracerAmpExternalCabIR1Key,
                                                      Variant (Norvex::String (irPath ("Doubles.wav"))));
    processor.applyCurrentProgram();
    EXPECT_EQ (text (tracerAmpExternalCabIR1Key), irPath ("Doubles.wav"));
    const auto check = processor.validateProgramMetadata (tracerAmpExternalCabIR1Key,
                                                          Variant (Norvex::String (irPath ("Doubles.wav"))));
    ASSERT_TRUE (check.failed());
    EXPECT_EQ (check.getMessage().toStdString().rfind ("File: " + irPath ("Doubles.wav"), 0), 0u)
        << check.getMessage().toStdString();
}

// A path to no file, on a network share or relative is stored as given.
TEST_F (CabinetChoicesTest, MissingAndNetworkPathsAreStoredAsGiven)
{
    for (const char* path : { "/no/such/folder/x.wav", "//server/share/x.wav", "\\\\server\\share\\x.wav",
                              "smb://server/x.wav", "relative.wav" })
    {
        SCOPED_TRACE (path);
        EXPECT_TRUE (setText (tracerAmpExternalCabIR1Key, path).wasOk());
        EXPECT_EQ (text (tracerAmpExternalCabIR1Key), path);
    }
}
