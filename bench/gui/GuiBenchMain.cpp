#include "framework/core/File.h"
#include "gui/views/PluginVersionChecker.h"
#include "support/AllottedDisplay.h"
#include "support/ResourceArchiveInstall.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

// The GUI benchmarks run inside a JUCE initialiser with the generated resource archive installed in
// a temporary common-data folder. The editors' update checks ask a closed local port. Run by the test
// suite as a smoke test, they draw on the display ctest allotted.
int main (int argc, char** argv)
{
    corvane::test::useAllottedDisplay();
    corvane::test::InstalledResourceArchive resources (CORVANE_RESOURCE_ARCHIVE);
    Norvex::File::setCommonApplicationDataFolder (Norvex::String (resources.commonDataFolder().string()));
    PluginVersionChecker::setServiceAddress ("http://127.0.0.1:1");
    juce::ScopedJuceInitialiser_GUI juce;
    corvane::test::ignoreXErrors();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
