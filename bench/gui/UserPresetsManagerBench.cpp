// A folder table of the user presets view: 20 presets, each saved from a preset of another of 20
// installed packs. The first fill finds no pack loaded and loads each one on the message thread;
// later fills read the loaded packs.

#include "../../tests/gui/library/LibraryProcessorStandIn.h"
#include "../../tests/presets/InstalledPackFiles.h"
#include "gui/library/UserPresetsManagerComponent.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
struct FolderTableFixture
{
    FolderTableFixture()
    {
        for (int pack = 0; pack < 20; ++pack)
        {
            std::vector<corvane::test::PackPreset> presets;
            for (int i = 0; i < 20; ++i)
                presets.push_back (
                    { "Tone " + std::to_string (i),
                      0.5f,
                      { { "TraceInstrumentType", "Guitar" }, { "TraceAmplifier", "Amp " + std::to_string (i % 7) } } });
            corvane::test::completePackFiles ("Pack " + std::to_string (pack), presets).writeTo (home.path() / "Packs");
        }
        std::filesystem::create_directories (home.path() / "System Packs");
    }

    // A fresh processor (no pack loaded yet) with the folder, and the view on it.
    void makeView()
    {
        view.reset();
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        auto& app = processor->testApplication;
        Norvex::ProgramBank bank ("Folder", app.templateProgram, &corvane::test::testDescriptor());
        for (int p = 0; p < 20; ++p)
        {
            Norvex::Program program (("Preset " + std::to_string (p)).c_str(), app.templateProgram);
            program.addMetadata ("ProfileReference", Norvex::Variant ("ref"));
            program.addMetadata ("ProfilePack", Norvex::Variant (("Pack " + std::to_string (p)).c_str()));
            program.addMetadata ("ProfileName", Norvex::Variant ("tone 3"));
            bank.addOrReplaceProgram (program, false);
        }
        app.getProgramBanks().addOrReplaceBank (bank, true);
        folder = app.getProgramBanks().indexOfBank ("Folder");
        view = std::make_unique<UserPresetsManagerComponent>();
        view->processor = processor.get();
        view->initialise (processor->manager, app.getProgramBanks(), processor->presetsRoot.getFullPathName(), "cvup",
                          "Preset");
    }

    corvane::test::TempHome home;
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<UserPresetsManagerComponent> view;
    int folder = -1;
};

void userPresetsFolderTableFirstFill (benchmark::State& state)
{
    FolderTableFixture fixture;
    int described = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fixture.makeView();
        juce::XmlElement data ("data");
        state.ResumeTiming();
        fixture.view->fillRows (fixture.folder, data);
        state.PauseTiming();
        described = 0;
        for (auto* row : data.getChildIterator())
            described += row->getStringAttribute ("Amplifier").isNotEmpty() ? 1 : 0;
        state.ResumeTiming();
    }
    // Rows described by their pack preset: every one when the packs loaded.
    state.counters["described"] = described;
}
BENCHMARK (userPresetsFolderTableFirstFill)->Unit (benchmark::kMillisecond)->Iterations (corvane::bench::runCount (5));

void userPresetsFolderTableFill (benchmark::State& state)
{
    FolderTableFixture fixture;
    fixture.makeView();
    juce::XmlElement warm ("data");
    fixture.view->fillRows (fixture.folder, warm);
    for (auto _ : state)
    {
        juce::XmlElement data ("data");
        fixture.view->fillRows (fixture.folder, data);
        benchmark::DoNotOptimize (data.getNumChildElements());
    }
}
BENCHMARK (userPresetsFolderTableFill)->Unit (benchmark::kMillisecond);
} // namespace
