#include "common/ProcessorStateKeys.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "common/HeaderConstants.h"
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/panels/InternalCabIRComboBox.h"
#include "support/InstalledCabinets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using Norvex::Variant;

namespace
{
std::filesystem::path cabinetsFolder()
{
    return NeuralTraceCabinetManager::getDefaultCabinetsFolder().getFullPathName().toStdString();
}

// The cabinets the build generated, in the common data folder of the run before the processor lists
// them, and gone after it.
struct GeneratedCabinetsInstalled
{
    corvane::test::InstalledCabinets cabinets { CORVANE_CABINETS_DIR, cabinetsFolder() };
};

struct ProcessorWithInstalledCabinets : GeneratedCabinetsInstalled, CorvaneProfilerAudioProcessor
{
};

class InstalledCabinetsTest : public ::testing::Test
{
protected:
    ProcessorWithInstalledCabinets processor;

    juce::String slotCabinet (const Norvex::String& key)
    {
        return Norvex::juce_ext::toJuce (processor.getProgramMetadata (key).getString());
    }

    // Both slots play the cabinet named in the program: read from its file, and not the transparent
    // cabinet a missing name falls back to.
    void expectBothSlotsLoaded()
    {
        for (const Norvex::String* key : { &tracerAmpInternalCabIR1Key, &tracerAmpInternalCabIR2Key })
        {
            const juce::String name = slotCabinet (*key);
            SCOPED_TRACE (name);
            const auto& entries = processor.getServices().traceCabinetManager.getEntries();
            const auto entry =
                std::find_if (entries.begin(), entries.end(), [&name] (const auto& e) { return e.name == name; });
            ASSERT_NE (entry, entries.end());
            EXPECT_EQ (entry->state, NeuralTraceCabinetManager::loaded);
            const Norvex::CorvaneCabinetV2* cabinet = processor.getServices().traceCabinetManager.loadCabinet (name);
            ASSERT_NE (cabinet, nullptr);
            EXPECT_NE (cabinet->handler.get(), Norvex::getTransparentCabinet().handler.get());
        }
    }
};

// The menu entries under a title: the full names of the variants in its first-word and model trees.
std::vector<std::string> namesUnder (const juce::PopupMenu& menu, const juce::String& title)
{
    std::vector<std::string> names;
    bool inside = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (auto* header = dynamic_cast<PopupMenuResizableHeader*> (item.customComponent.get()))
            inside = header->getTitle() == title;
        else if (inside && item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator model (*item.subMenu); model.next();)
                if (model.getItem().subMenu != nullptr)
                    for (juce::PopupMenu::MenuItemIterator variant (*model.getItem().subMenu); variant.next();)
                        names.push_back (
                            (item.text + " " + model.getItem().text + " - " + variant.getItem().text).toStdString());
    }
    std::sort (names.begin(), names.end());
    return names;
}
} // namespace

// A new instance starts on its built-in program; behind a trace amplifier both its cabinets play
// installed cabinets.
TEST_F (InstalledCabinetsTest, ANewProcessorWithATraceAmplifierPlaysInstalledCabinetsInBothSlots)
{
    processor.setProgramMetadata (ampTypeKey, Variant (ampTypeTracerAmp));
    ASSERT_EQ (processor.getProgramMetadata (ampTypeKey).getString(), ampTypeTracerAmp);
    EXPECT_NE (slotCabinet (tracerAmpInternalCabIR1Key), slotCabinet (tracerAmpInternalCabIR2Key));
    expectBothSlotsLoaded();
}

// A new program, and a pack preset that names no cabinet, start both slots on the default cabinet,
// which is installed.
TEST_F (InstalledCabinetsTest, NewProgramsAndPackPresetsWithoutCabinetsPlayTheDefaultCabinet)
{
    const Norvex::Program& fresh = processor.getDefaultProgram();
    for (const Norvex::String* key : { &tracerAmpInternalCabIR1Key, &tracerAmpInternalCabIR2Key })
        EXPECT_EQ (Norvex::juce_ext::toJuce (fresh.getMetadataEntry (*key).value.getString()),
                   defaultInternalCabinetName);

    Variant json;
    ASSERT_TRUE (
        Norvex::JSON::parse (
            "{\"Name\": \"No Cabinets\", \"Parameters\": [], \"Metadata\": {\"AmpType\": \"TracerAmp\"}}", json)
            .wasOk());
    Norvex::Program preset (processor.getProfilesManager().getTemplateProgram());
    ASSERT_TRUE (preset.fromVariant (json, nullptr).wasOk());
    ASSERT_TRUE (processor.getPackPresets().load (preset, false, true).wasOk());
    EXPECT_EQ (slotCabinet (tracerAmpInternalCabIR1Key), defaultInternalCabinetName);
    EXPECT_EQ (slotCabinet (tracerAmpInternalCabIR2Key), defaultInternalCabinetName);
    expectBothSlotsLoaded();
}

// The cabinet menu files every installed cabinet once, under the heading of its kind.
TEST_F (InstalledCabinetsTest, TheCabinetMenuListsTheInstalledCabinetsUnderTheirHeadings)
{
    juce::StringArray names;
    std::vector<std::string> guitar, bass;
    for (const auto& entry : processor.getServices().traceCabinetManager.getEntries())
        names.add (entry.name);
    for (const auto& name : names)
        (filterBassCabinetIRNames ({ name }).isEmpty() ? guitar : bass).push_back (name.toStdString());
    std::sort (guitar.begin(), guitar.end());
    std::sort (bass.begin(), bass.end());
    ASSERT_EQ (guitar.size() + bass.size(), 4u);
    EXPECT_EQ (guitar, (std::vector<std::string> { "4x12 Brit 1960A - Dyn 57", "4x12 Brit 1960A - Rib 121",
                                                   "4x12 Cali V30 - Dyn 57" }));
    EXPECT_EQ (bass.size(), 1u);

    const juce::PopupMenu menu = InternalCabIRComboBox::buildMenu (
        names, defaultInternalCabinetName, [] (const juce::String&) { return 1; }, 20);
    EXPECT_EQ (namesUnder (menu, "Guitar Cabinets"), guitar);
    EXPECT_EQ (namesUnder (menu, "Bass Cabinets"), bass);
}
