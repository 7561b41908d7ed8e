#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/PluginProperties.h"
#include "plugin/ProcessorStartup.h"
#include "plugin/ProcessorStateKeys.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using corvane::test::readFileBytes;
using corvane::test::writeFileBytes;
using Norvex::Variant;

namespace
{
const Variant& metadataOf (const Norvex::Program& program, const Norvex::String& key)
{
    static const Variant none;
    return program.hasMetadata (key) ? program.getMetadataEntry (key).value : none;
}

fs::path pathOf (const Norvex::File& file)
{
    return fs::path (file.getFullPathName().toStdString());
}

// The trace registry's full-rig template is the processor's own template, named and marked as a
// traced rig, and its "Default" bank is built on it and current.
TEST (ProcessorStartup, TheTraceRegistryTakesTheFullRigTemplateAndItsDefaultBank)
{
    CorvaneProfilerAudioProcessor processor;
    const Norvex::Program& fullRig = processor.traceManager.fullProgramTemplate;
    EXPECT_EQ (fullRig.getName().toStdString(), "Default");
    EXPECT_EQ (fullRig.getModel().toStdString(), "FullNeuralTraceModel");
    ASSERT_EQ (fullRig.getNumParameters(), processor.getTemplateProgram().getNumParameters());
    for (int i = 0; i < fullRig.getNumParameters(); ++i)
        EXPECT_EQ (fullRig.getParameter (i).value, processor.getTemplateProgram().getParameter (i).value) << i;
    EXPECT_EQ (metadataOf (fullRig, ampTypeKey).getString().toStdString(), "TracerAmp");
    for (const auto* key : { &profilePackKey, &profileNameKey, &profileReferenceKey, &routingKey,
                             &tracerAmpExternalCabIR1Key, &tracerAmpExternalCabIR2Key })
    {
        EXPECT_TRUE (metadataOf (fullRig, *key).isString()) << key->toStdString();
        EXPECT_TRUE (metadataOf (fullRig, *key).getString().isEmpty()) << key->toStdString();
    }
    EXPECT_TRUE (metadataOf (fullRig, midiBindingsKey).isNull());

    Norvex::ProgramBankAggregator& banks = processor.traceManager.getBanks();
    const int index = banks.indexOfBank ("Default");
    ASSERT_GE (index, 0);
    EXPECT_EQ (banks.getDefaultBankIndex(), index);
    EXPECT_EQ (banks.getBank (index).getTemplateProgram().getModel().toStdString(), "FullNeuralTraceModel");

    // Run again over a registry that holds "default" among others: replaced where it stands.
    banks.getBank (index).setName ("default");
    banks.addOrReplaceBank (Norvex::ProgramBank ("Other", fullRig, &PluginProperties::getInstance()), true);
    const int count = banks.getNumBanks();
    ProcessorStartup::prepareTraceRegistry (processor.traceManager, processor.getTemplateProgram(),
                                            &PluginProperties::getInstance());
    EXPECT_EQ (banks.getNumBanks(), count);
    EXPECT_EQ (banks.getBank (index).getName().toStdString(), "Default");
    EXPECT_EQ (banks.getDefaultBankIndex(), index);
}

// Old bank files written by the test, in the banks folder of the run's home.
class LegacyBanks : public ::testing::Test
{
protected:
    LegacyBanks()
        : banks (pathOf (PluginProperties::getInstance().getBanksFolder())), presets (pathOf (getUserPresetsFolder()))
    {
    }

    ~LegacyBanks() override
    {
        std::error_code ignored;
        for (const auto& p : { banks, presets / bankName, outside })
            fs::remove_all (p, ignored);
        for (int i = 0; i < 4; ++i)
            fs::remove_all (legacy (i), ignored);
    }

    // "Banks (Legacy)", then "Banks (Legacy)(2)" and so on.
    fs::path legacy (int copy) const
    {
        return banks.parent_path()
               / (copy == 0 ? std::string ("Banks (Legacy)") : "Banks (Legacy)(" + std::to_string (copy + 1) + ")");
    }

    std::string writeBankFile (const Norvex::Program& templateProgram)
    {
        const Norvex::ProgramBank bank (Norvex::String (bankName), templateProgram, &PluginProperties::getInstance());
        Variant object;
        bank.toVariant (object);
        Norvex::Program crunch (Norvex::String ("Crunch"), templateProgram, Norvex::String (bankName), 3);
        crunch.setParameterValue (1, 0.375f);
        Variant element;
        crunch.toVariant (element);
        Variant list = Variant::makeArray();
        list.getElements()->add (element);
        object.setProperty ("Programs", list);
        object.setProperty ("Default Program", Variant (0));
        const std::string text = Norvex::JSON::write (object).toStdString();
        writeFileBytes (banks / "Rock.bank", text);
        return text;
    }

    const std::string bankName = "Legacy Rock";
    const fs::path banks;
    const fs::path presets;
    // Outside the banks folder, in the run's own home.
    const fs::path outside = banks.parent_path() / "Elsewhere";
};

TEST_F (LegacyBanks, AreConvertedKeptAsideAndRemoved)
{
    std::string text;
    {
        CorvaneProfilerAudioProcessor first;
        text = writeBankFile (first.getTemplateProgram());
    }
    // A link inside leads out of the folder: it is kept as a link, and what it leads to stays.
    writeFileBytes (outside / "keep.txt", "outside");
    fs::create_directory_symlink (outside, banks / "link");

    for (int copy = 0; copy < 2; ++copy)
    {
        SCOPED_TRACE (copy);
        if (copy > 0)
        {
            writeBankFile (CorvaneProfilerAudioProcessor().getTemplateProgram());
            fs::create_directory_symlink (outside, banks / "link");
        }
        CorvaneProfilerAudioProcessor processor;
        EXPECT_FALSE (fs::exists (banks));
        EXPECT_TRUE (fs::is_regular_file (presets / bankName / "Crunch.cvup"));
        EXPECT_EQ (readFileBytes (legacy (copy) / "Rock.bank"), text);
        EXPECT_TRUE (fs::is_symlink (legacy (copy) / "link"));
        EXPECT_EQ (readFileBytes (outside / "keep.txt"), "outside");
        const int bank = processor.getProgramBanks().indexOfBank (Norvex::String (bankName));
        ASSERT_GE (bank, 0);
        EXPECT_GE (processor.getProgramBanks().getBank (bank).indexOfProgram ("Crunch"), 0);
    }
}

TEST_F (LegacyBanks, StayInPlaceWhenTheConversionCannotWrite)
{
    std::string text;
    {
        CorvaneProfilerAudioProcessor first;
        text = writeBankFile (first.getTemplateProgram());
    }
    // A file where the bank's preset folder would go.
    writeFileBytes (presets / bankName, "in the way");
    CorvaneProfilerAudioProcessor processor;
    EXPECT_EQ (readFileBytes (banks / "Rock.bank"), text);
    EXPECT_FALSE (fs::exists (legacy (0)));
}
} // namespace
