#include "ExportTextWriter.h"
#include "common/PluginProperties.h"
#include "common/ProcessorStateKeys.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorStartup.h"
#include "support/AllocationCounter.h"
#include "support/SmallPresetLibrary.h"
#include "support/TempHome.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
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
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
    const Norvex::Program& fullRig = processor.getServices().traceManager.fullProgramTemplate;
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

    Norvex::ProgramBankAggregator& banks = processor.getServices().traceManager.getBanks();
    const int index = banks.indexOfBank ("Default");
    ASSERT_GE (index, 0);
    EXPECT_EQ (banks.getDefaultBankIndex(), index);
    EXPECT_EQ (banks.getBank (index).getTemplateProgram().getModel().toStdString(), "FullNeuralTraceModel");

    // Run again over a registry that holds "default" among others: replaced where it stands.
    banks.getBank (index).setName ("default");
    banks.addOrReplaceBank (Norvex::ProgramBank ("Other", fullRig, &PluginProperties::getInstance()), true);
    const int count = banks.getNumBanks();
    ProcessorStartup::prepareTraceRegistry (processor.getServices().traceManager, processor.getTemplateProgram(),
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

TEST (ProcessorStartup, EmbeddedAmplifierTracesBecomeTheirPresetsDescription)
{
    CorvaneProfilerAudioProcessor processor;
    const auto& application = *processor.getApplicationDescriptor();
    Norvex::Program trace (processor.getServices().traceManager.defaultTraceProgram);
    trace.setName ("Plexi Crunch");
    const std::pair<const char*, const char*> traceEntries[] = {
        { "TraceType", "AmpCab" },    { "UserId", "u42" },      { "User", "Ann" },   { "TraceUuid", "uuid-1" },
        { "InstrumentType", "Bass" }, { "GainType", "Crunch" }, { "Notes", "warm" }, { "Amplifier", "Plexi" },
        { "Cabinet", "4x12" },        { "Microphone", "57" },   { "Stomp", "none" },
    };
    for (const auto& [key, value] : traceEntries)
        trace.setMetadata (key, Variant (Norvex::String (value)));
    // Embedded as presets of earlier versions held it: an enciphered export text.
    const Norvex::String text = corvane::test::writeExportText (trace, processor.getServices().exportKey);

    // Where the preset stands and what it holds, and whether it takes the trace's description.
    const struct
    {
        const char* bank;
        const char* preset;
        const char* profileReference;
        const char* traceUserName;
        bool readable;
        bool converted;
    } cases[] = {
        { "Live", "Lead", "", "", true, true },
        { "default", "Lead", "", "", true, true }, // the bank's name compares exactly
        { "Default", "Lead", "", "", true, false },
        { "Live", "Default", "", "", true, false },
        { "Live", "Pack Lead", "Pack|Lead", "", true, false },
        { "Live", "Owned", "", "Bob", true, false },
        { "Live", "Damaged", "", "", false, false },
    };
    Norvex::ProgramBankAggregator presets (&application);
    // Bank names compare exactly here.
    const auto bankNamed = [&] (const char* name) -> Norvex::ProgramBank&
    {
        int index = 0;
        while (index < presets.getNumBanks() && presets.getBank (index).getName().toStdString() != name)
            ++index;
        if (index == presets.getNumBanks())
        {
            // Added under a name of its own, then renamed: the list itself matches names in any case.
            Norvex::ProgramBank bank ("Bank " + std::to_string (index), processor.getTemplateProgram(), &application);
            bank.removeProgram (0);
            presets.addOrReplaceBank (bank, false);
            presets.getBank (index).setName (name);
        }
        return presets.getBank (index);
    };
    for (const auto& c : cases)
    {
        Norvex::Program preset (c.preset, processor.getTemplateProgram(), c.bank, 1);
        preset.setMetadata (profileReferenceKey, Variant (Norvex::String (c.profileReference)));
        preset.setMetadata (traceUserNameKey, Variant (Norvex::String (c.traceUserName)));
        preset.setMetadata (tracerAmpTraceKey, Variant (c.readable ? text : Norvex::String ("bm90IGEgdHJhY2U=")));
        bankNamed (c.bank).addOrReplaceProgram (preset, false);
    }

    const int converted = ProcessorStartup::convertEmbeddedTraces (
        presets, processor.getServices().traceManager.defaultTraceProgram,
        [&] (const Norvex::String& embedded) { return processor.decodeProgramText (embedded); });
    EXPECT_EQ (converted, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.bank) + "/" + c.preset);
        const auto& bank = bankNamed (c.bank);
        const Norvex::Program& preset = bank.getProgram (bank.indexOfProgram (c.preset));
        EXPECT_EQ (metadataOf (preset, traceUserNameKey).getString().toStdString(),
                   c.converted ? "Ann" : c.traceUserName);
        if (! c.converted)
        {
            EXPECT_TRUE (metadataOf (preset, traceNameKey).isNull()
                         || metadataOf (preset, traceNameKey).getString().isEmpty());
            continue;
        }
        EXPECT_TRUE (preset.isModified());
        EXPECT_EQ (metadataOf (preset, traceNameKey).getString().toStdString(), "Plexi Crunch");
        const std::pair<const Norvex::String*, const char*> copied[] = {
            { &traceTypeKey, "AmpCab" },         { &traceUserIdKey, "u42" },      { &traceUuidKey, "uuid-1" },
            { &traceInstrumentTypeKey, "Bass" }, { &traceGainTypeKey, "Crunch" }, { &traceNotesKey, "warm" },
            { &traceAmplifierKey, "Plexi" },     { &traceCabinetKey, "4x12" },    { &traceMicrophoneKey, "57" },
            { &traceStompKey, "none" },
        };
        for (const auto& [key, value] : copied)
            EXPECT_EQ (metadataOf (preset, *key).getString().toStdString(), value) << key->toStdString();
    }
}

TEST (ProcessorStartup, ASessionStartsOnItsDefaults)
{
    CorvaneProfilerAudioProcessor processor;
    // The session's settings as a new instance holds them, by value: the locks and tuner switches off,
    // the loaded trace's descriptive fields empty, and the rest each with its own value.
    const Norvex::String* const offKeys[] = {
        &sectionLockStompsKey, &sectionLockEqKey, &sectionLockEffectsKey, &tunerMuteKey, &miniTunerStatusKey,
    };
    const Norvex::String* const emptyKeys[] = {
        &currentlyLoadedNeuralTraceUuidKey,  &currentlyLoadedNeuralTraceUserNameKey,
        &currentlyLoadedNeuralTraceAmpKey,   &currentlyLoadedNeuralTraceCabKey,
        &currentlyLoadedNeuralTraceMicKey,   &currentlyLoadedNeuralTraceStompKey,
        &currentlyLoadedNeuralTraceNotesKey,
    };
    // The program applied at the end of construction records the trace registry's "Default" as the
    // loaded trace.
    const Variant loadedTrace (Norvex::String ("Default"));
    std::vector<std::pair<const Norvex::String*, Variant>> defaults = {
        { &inputLevelKey, Variant (0.5) },
        { &guiScalingFactorKey, Variant (0.9300000071525574) },
        { &lockedRoutingKey, Variant (Norvex::String ("LockedRoutingNone")) },
        { &tunerFrequencyKey, Variant (440.0) },
        { &tunerSensitivityKey, Variant (0.5) },
        { &currentlyLoadedTraceBankNameKey, loadedTrace },
        { &currentlyLoadedTraceProgramNameKey, loadedTrace },
        { &tavrelViewInListModeKey, Variant (true) },
        { &transposeShiftKey, Variant (0.5) },
        { &transposeSemitoneModeKey, Variant (true) },
        { &transposeAlgorithmKey, Variant (Norvex::String ("ZoruDiridu LQ / LL")) },
    };
    for (const auto* key : offKeys)
        defaults.emplace_back (key, Variant (false));
    for (const auto* key : emptyKeys)
        defaults.emplace_back (key, Variant (Norvex::String {}));

    for (const auto& [key, expected] : defaults)
    {
        SCOPED_TRACE (key->toStdString());
        const Variant& stored = processor.getSessionMetadata (*key);
        ASSERT_EQ (stored.getType(), expected.getType());
        if (expected.isString())
            EXPECT_EQ (stored.getString().toStdString(), expected.getString().toStdString());
        else if (expected.isBool())
            EXPECT_EQ (stored.getBool(), expected.getBool());
        else
            EXPECT_EQ (stored.getDouble(), expected.getDouble());
    }

    // The first application after construction (a host's restore) keeps locks set in between; the
    // next one clears them.
    processor.setSessionMetadata (sectionLockStompsKey, Variant (true));
    processor.applyCurrentProgram();
    EXPECT_TRUE (processor.getSessionMetadata (sectionLockStompsKey).getBool());
    processor.applyCurrentProgram();
    EXPECT_FALSE (processor.getSessionMetadata (sectionLockStompsKey).getBool());
}

// The pack registry is the process's: only the instance that finds it idle starts reading the packs,
// while every instance reads its own trace folders.
TEST (ProcessorStartup, PacksAreReadOncePerProcessAndTracesOncePerInstance)
{
    auto first = std::make_unique<CorvaneProfilerAudioProcessor>();
    EXPECT_NE (first->getServices().packs->getLoadAllState(), CorvaneProfilesManager::loadAllIdle);
    for (int i = 0; i < 2000 && first->getServices().packs->getLoadAllState() == CorvaneProfilesManager::loadAllRunning;
         ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_EQ (first->getServices().packs->getLoadAllState(), CorvaneProfilesManager::loadAllFinished);

    CorvaneProfilerAudioProcessor second;
    EXPECT_EQ (second.getServices().packs, first->getServices().packs);
    EXPECT_EQ (second.getServices().packs->getLoadAllState(), CorvaneProfilesManager::loadAllFinished)
        << "a second reading started";
    for (auto* processor : { first.get(), &second })
    {
        ASSERT_TRUE (corvane::test::waitForTraceRegistration (*processor));
        EXPECT_EQ (processor->getServices().traceManager.getRegistrationState(), NeuralTraceManager::registered);
    }
}
} // namespace

namespace
{
// The heap allocations a new instance makes on this thread over the user folder as it is.
int allocationsOfAnInstance (int& presetsLoaded, int& sharingPresets)
{
    std::unique_ptr<CorvaneProfilerAudioProcessor> processor;
    const int allocations = corvane::test::AllocationCounter::countOnThisThread (
        [&] { processor = std::make_unique<CorvaneProfilerAudioProcessor>(); });
    presetsLoaded = sharingPresets = 0;
    auto& banks = processor->getProgramBanks();
    if (const int index = banks.indexOfBank (Norvex::String ("Big Bank")); index >= 0)
    {
        const auto& bank = banks.getBank (index);
        presetsLoaded = bank.getNumPrograms();
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            if (bank.getProgram (p).sharesParameters() && bank.getProgram (p).sharesMetadata())
                ++sharingPresets;
    }
    return allocations;
}
} // namespace

// A library of 100,000 small presets in one bank folder: every preset is read, the presets share
// their template's parameters and metadata instead of holding copies (one current preset owns
// its own), and the allocations of the instance grow with the presets by a few per preset, the
// same at 10,000 as at 100,000 (linear, not quadratic).
TEST (ProcessorStartup, ALargeLibraryCostsAFewAllocationsPerPreset)
{
    const fs::path bank = pathOf (getUserPresetsFolder()) / "Big Bank";
    struct Removed
    {
        ~Removed() { fs::remove_all (folder); }
        fs::path folder;
    } const removed { bank };
    const auto keep = std::make_unique<CorvaneProfilerAudioProcessor>(); // the shared registries stay built
    int loaded = 0, sharing = 0;
    const int empty = allocationsOfAnInstance (loaded, sharing);

    struct Case
    {
        int presets;
        double allocationsPerPreset = 0.0;
    };
    Case cases[] = { { 10000 }, { 100000 } };
    for (auto& c : cases)
    {
        corvane::test::writeSmallPresetLibrary (bank.parent_path(),
                                                c.presets); // the names of the smaller library come again
        const int allocations = allocationsOfAnInstance (loaded, sharing);
        EXPECT_EQ (loaded, c.presets + 1) << "the presets and the bank's \"Default\"";
        EXPECT_GE (sharing, c.presets - 1);
        c.allocationsPerPreset = static_cast<double> (allocations - empty) / c.presets;
        EXPECT_LT (c.allocationsPerPreset, 100.0) << c.presets;
    }
    // Linear: the cost of a preset does not grow with the library.
    EXPECT_LT (cases[1].allocationsPerPreset, cases[0].allocationsPerPreset * 1.25);
}
