#include "plugin/CorePackInstall.h"
#include "presets/PackFiles.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>

// The processor's host adapter needs JUCE's message manager, so the tests run inside a JUCE
// initialiser. The processor settles its data folders with the first instance of the process: they
// lie in a temporary home for the whole run, with the core pack installed in the system packs
// folder, so a new instance starts on the built-in program as a preset of that pack.
int main (int argc, char** argv)
{
    corvane::test::TempHome home;
    const std::filesystem::path packs = corvane::test::installCorePack (home.path(), CORVANE_CORE_PACK_DIR);
    // A pack that older programs name by its former name.
    corvane::test::PackFilesOnDisk renamed;
    renamed.name = "DEDO R100";
    renamed.pack = corvane::test::packBankText ("DEDO R100", { { "Lead" } });
    renamed.cover = corvane::test::readFileBytes (packs / "Corvane Core Vol 01.cvpn");
    renamed.metadata = "Search;;artist;;2021-06-01;;105;;2.3.6;;Jane;;Cap;;Desc";
    renamed.writeTo (packs);

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
