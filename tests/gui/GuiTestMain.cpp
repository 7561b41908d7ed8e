#include "StandInServer.h"
#include "framework/core/File.h"
#include "gui/views/PluginVersionChecker.h"
#include "support/AllottedDisplay.h"
#include "support/ResourceArchiveInstall.h"
#include "support/TempHome.h"
#include "support/gui/TracerSignalFiles.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// Every test starts with the display's pointer in the screen's far corner, away from every test
// window: a pointer a previous test moved onto the display (a hover) would otherwise send real
// crossing and move events into the next test's windows when they open or restack beneath it.
class PointerParker : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
    }
};
} // namespace

// Components need JUCE's message manager, so the tests run inside a JUCE initialiser, on the display
// ctest allotted (or the one in DISPLAY when run by hand). The generated
// resource archive and the tracer's two signal files are installed in a temporary common-data folder
// before any image is asked for. The
// processors of the panel tests settle their data folders with the first one of the process: they lie
// in a temporary home for the whole run, and their online session and update checks talk to closed
// ports on 127.0.0.1.
int main (int argc, char** argv)
{
    corvane::test::useAllottedDisplay();
    corvane::test::TempHome home;
    home.pointServiceAt ("http://127.0.0.1:" + std::to_string (corvane::test::unusedLocalPort()));
    // Every editor checks for updates: at a closed port too, unless a test names its own stand-in.
    PluginVersionChecker::setServiceAddress ("http://127.0.0.1:" + juce::String (corvane::test::unusedLocalPort()));
    corvane::test::InstalledResourceArchive resources (CORVANE_RESOURCE_ARCHIVE);
    Norvex::File::setCommonApplicationDataFolder (Norvex::String (resources.commonDataFolder().string()));
    // A tracer wizard shown without its signal files would report them missing.
    corvane::test::installTracerSignals();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        corvane::test::ignoreXErrors();
        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new PointerParker());
        result = RUN_ALL_TESTS();
    }
    return result;
}
