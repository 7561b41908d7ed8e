#include "ProcessorTestService.h"
#include "plugin/CorePackInstall.h"
#include "presets/PackFiles.h"
#include "support/TempHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
corvane::test::StandInServer* service = nullptr;
bool withoutCorePack = false;
}

corvane::test::StandInServer& corvane::test::processorTestService()
{
    return *service;
}

bool corvane::test::runsWithoutCorePack()
{
    return withoutCorePack;
}

// The processor's host adapter needs JUCE's message manager, so the tests run inside a JUCE
// initialiser. The processor settles its data folders with the first instance of the process: they
// lie in a temporary home for the whole run, with the core pack installed in the system packs
// folder, so a new instance starts on the built-in program as a preset of that pack. The exchange
// service is a stand-in on 127.0.0.1, named in the home's address override before any processor
// reads it, so no instance reaches the internet. With CORVANE_TEST_WITHOUT_CORE_PACK set, no pack is
// installed (ctest runs the tests of that case so).
int main (int argc, char** argv)
{
    corvane::test::TempHome home;
    corvane::test::StandInServer standIn;
    service = &standIn;
    home.pointServiceAt (standIn.baseUrl());
    withoutCorePack = std::getenv ("CORVANE_TEST_WITHOUT_CORE_PACK") != nullptr;
    if (! withoutCorePack)
    {
        const std::filesystem::path packs = corvane::test::installCorePack (home.path(), CORVANE_CORE_PACK_DIR);
        // A pack that older programs name by its former name.
        corvane::test::PackFilesOnDisk renamed;
        renamed.name = "DEDO R100";
        renamed.pack = corvane::test::packBankText ("DEDO R100", { { "Lead" } });
        renamed.cover = corvane::test::readFileBytes (packs / "Corvane Core Vol 01.cvpn");
        renamed.metadata = "Search;;artist;;2021-06-01;;105;;2.3.6;;Jane;;Cap;;Desc";
        renamed.writeTo (packs);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
