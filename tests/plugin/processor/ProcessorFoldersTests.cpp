/*
 * Checks where the processor's folder getters point, and how its preset banks behave when presets
 * are saved, deleted and loaded by index. The path test compares a table of getters with paths
 * built by one helper. The other two each build their own processor, add a named bank, fill it
 * from the template program, and then follow the name of the current program through each
 * operation, so every step depends on the one before it.
 */
#include "common/PluginProperties.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "presets/core/PackRatings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The tail carries its own leading slash, since it is joined straight onto the product folder:
// "/User Presets" gives the base folder, the product folder, then "User Presets".
std::string under (std::uint32_t base, const char* tail)
{
    const auto folder = Norvex::File::getSpecialLocation (base);
    return folder.getFullPathName().toStdString() + "/Tolvaris/Corvane" + tail;
}
} // namespace

// The user's folders lie in the documents folder, what the product installs in the shared data
// folder; each getter answers the same object every time.
TEST (ProcessorFolders, LieUnderTheProductFolderOfTheirBase)
{
    const auto documents = Norvex::File::userDocumentsDirectory;
    const auto shared = Norvex::File::commonApplicationDataDirectory;
    const struct
    {
        const Norvex::File& (*getter)();
        std::uint32_t base;
        const char* tail;
    } cases[] = {
        { getUserPresetsFolder, documents, "/User Presets" },   { getPackSettingsFolder, documents, "/Pack Settings" },
        { getTracerTracesFolder, documents, "/Tracer Traces" }, { getUserTracesFolder, documents, "/User Traces" },
        { getTracerToneFile, shared, "/Audio/TracerTone.wav" }, { getWhiteNoiseFile, shared, "/Audio/WhiteNoise.wav" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tail);
        EXPECT_EQ (c.getter().getFullPathName().toStdString(), under (c.base, c.tail));
        // Comparing addresses rather than paths fails if a getter hands out a different object on
        // a later call.
        EXPECT_EQ (&c.getter(), &c.getter());
    }
}

// The preset views' changes of the user banks run as program changes of the host adapter, and a
// deleted current preset hands over to its neighbour there.
TEST (ProcessorFolders, PresetViewChangesRunAsProgramChanges)
{
    struct Observed : CorvaneProfilerAudioProcessor
    {
        int depthDuringChange()
        {
            // If the change never ran, -1 would be returned, which matches neither the depth of 1
            // expected inside a change nor the 0 expected outside.
            int depth = -1;
            runProgramChange ([&] { depth = handOver.getChangeDepth(); });
            return depth;
        }
        int depthNow() const { return handOver.getChangeDepth(); }
    } processor;
    EXPECT_EQ (processor.depthDuringChange(), 1);
    EXPECT_EQ (processor.depthNow(), 0);

    auto& banks = processor.getProgramBanks();
    ASSERT_TRUE (processor.createBank ("Live", ProgramManager::noNotification).wasOk());
    const int live = banks.indexOfBank ("Live");
    ASSERT_TRUE (processor.saveProgramAs (processor.getTemplateProgram(), "Song", live, true, 0).wasOk());
    // The deletion below tests the hand-over only if "Song" is the current program at that point.
    ASSERT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Song");
    ASSERT_TRUE (processor.deleteProgram (live, banks.getBank (live).indexOfProgram ("Song")).wasOk());
    EXPECT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Default");
    ASSERT_TRUE (processor.deleteBank (banks.indexOfBank ("Live")).wasOk());
    EXPECT_EQ (banks.indexOfBank ("Live"), -1);
}

// Loading a user preset by its indices selects it by name; an unsaved new preset is dropped first.
TEST (ProcessorFolders, UserPresetsLoadByIndexAndDropAnUnsavedPreset)
{
    CorvaneProfilerAudioProcessor processor;
    auto& banks = processor.getUserPresetBanks();
    ASSERT_TRUE (processor.createBank ("Stage", ProgramManager::noNotification).wasOk());
    const int stage = banks.indexOfBank ("Stage");
    for (const char* name : { "Clean", "Lead" })
        ASSERT_TRUE (processor.saveProgramAs (processor.getTemplateProgram(), name, stage, false, 0).wasOk());
    Norvex::Program draft ("Draft", processor.getTemplateProgram());
    draft.setUnsaved (true);
    banks.getBank (stage).addOrReplaceProgram (draft, true);
    // Selecting the bank makes its current program, the draft, the processor's own, so the load
    // below starts from an unsaved preset.
    processor.setCurrentBank (stage, true);
    ASSERT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Draft");

    // The index is looked up while "Draft" is still in the bank; dropping the draft can shift
    // positions, so an index kept from before must not be reused afterwards.
    processor.loadUserPreset (stage, banks.getBank (stage).indexOfProgram ("Lead"));
    EXPECT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Lead");
    EXPECT_EQ (banks.getBank (stage).indexOfProgram ("Draft"), -1);
    processor.loadUserPreset (stage, 99); // names nothing
    EXPECT_EQ (processor.getCurrentProgramObject()->getName().toStdString(), "Lead");
    EXPECT_EQ (processor.getActiveLibraryEditor(), nullptr);

    // The state is a local copy, yet text written to its search field shows up in a newly fetched
    // state, so that field shares its value with the processor.
    auto state = processor.getUserPresetBrowserState();
    state.searchText = "amp";
    EXPECT_EQ (processor.getUserPresetBrowserState().searchText.toString(), "amp");
    EXPECT_EQ (&processor.getUserPresetBrowserState().columns, &processor.editorState.presetColumns);
}
