#pragma once

#include "../../presets/InstalledPackFiles.h"
#include "TestApplication.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/host/LibraryProcessorInterface.h"
#include "gui/library/PresetBrowserBase.h"

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test
{
// The processor as the library views see it, made of the host adapter's test application, a
// program manager on its banks, a bank list of traces with its own program manager and a profile
// pack manager on folders of a home ("User Presets", "Traces", "Packs", "System Packs"). Loads are recorded, user presets selected.
struct LibraryProcessorStandIn : LibraryProcessorInterface
{
    explicit LibraryProcessorStandIn (const std::filesystem::path& home)
        : presetsRoot (juce::String ((home / "User Presets").string())),
          manager (testApplication.getProgramBanks(), presetsRoot, "cvup", false, std::string(), "Preset",
                   &testDescriptor()),
          traceBanks (&testDescriptor()), tracesRoot (juce::String ((home / "Traces").string())),
          traceManager (traceBanks, tracesRoot, "cvtr", false, std::string(), "Trace", &testDescriptor()),
          packs (toFile (home / "Packs"), toFile (home / "System Packs"), "2.7.4")
    {
    }
    static Norvex::File toFile (const std::filesystem::path& path)
    {
        return Norvex::File (Norvex::String (path.string()));
    }

    Norvex::juce_ext::AudioApplication& application() override { return testApplication; }
    Norvex::ProgramBankAggregator& getUserPresetBanks() override { return testApplication.getProgramBanks(); }
    ProgramManager& getUserPresetManager() override { return manager; }
    CorvaneProfilesManager& getProfilesManager() override { return packs; }
    void loadUserPreset (int bank, int program) override
    {
        loads.add (juce::String (bank) + " " + juce::String (program));
        testApplication.selectBank (bank, false);
        testApplication.selectProgram (program, true);
    }
    LibraryEditorInterface* getActiveLibraryEditor() override { return editor; }
    BrowserState getUserPresetBrowserState() override { return userPresetState.get(); }
    BrowserState getFavouritesBrowserState() override { return favouritesState.get(); }
    Norvex::ProgramBankAggregator& getTraceBanks() override { return traceBanks; }
    ProgramManager& getTraceManager() override { return traceManager; }
    bool areTracesLoaded() override { return tracesLoaded; }
    BrowserState getTraceBrowserState() override { return traceState.get(); }
    juce::StringArray getFavouritePackPresetKeys() override { return favouritePackPresetKeys; }
    BrowserState getPackBrowserState() override { return packState.get(); }
    std::pair<juce::String, juce::String> getCurrentPackPreset() override { return currentPackPreset; }
    bool isFavouritePackPreset (const juce::String& key) override
    {
        const auto found = favouritePackPresets.find (key);
        return found != favouritePackPresets.end() && found->second;
    }
    bool setFavouritePackPreset (const juce::String& key, bool favourite) override
    {
        if (favouriteStoreFails)
            return false;
        favouritePackPresets[key] = favourite;
        return true;
    }
    Norvex::Result loadPackPreset (const Norvex::String& pack, const Norvex::String& preset, bool keepTraceMetadata,
                                   bool notifyHost) override
    {
        loads.add (juce::String ("pack ") + pack.toUTF8() + "/" + preset.toUTF8() + (keepTraceMetadata ? " keep" : "")
                   + (notifyHost ? " notify" : ""));
        if (loadsBecomeCurrent)
            currentPackPreset = { juce::String::fromUTF8 (pack.toUTF8()), juce::String::fromUTF8 (preset.toUTF8()) };
        return Norvex::Result::ok();
    }

    TraceLibrary* getTraceLibrary() override { return neuralTraces; }
    TracingSession* getTracingSession() override { return tracing; }
    const Norvex::Program& getLoadedTraceProgram (int slot) override { return loadedTraces[juce::jlimit (0, 3, slot)]; }
    void uploadProgramToTavrel (UploadProgram program, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId) override
    {
        uploads.push_back ({ {}, { std::move (program) }, &parent, hidden, std::move (impersonateUserId) });
    }
    void uploadFolderToTavrel (std::string folderName, std::vector<UploadProgram> programs, juce::Component& parent,
                               bool hidden, std::optional<std::string> impersonateUserId) override
    {
        uploads.push_back (
            { std::move (folderName), std::move (programs), &parent, hidden, std::move (impersonateUserId) });
    }

    // One upload asked for: a folder's name (none for one program) and its programs.
    struct Upload
    {
        std::optional<std::string> folderName;
        std::vector<UploadProgram> programs;
        juce::Component* parent = nullptr;
        bool hidden = false;
        std::optional<std::string> impersonateUserId;
    };

    struct State
    {
        juce::var searchText { "" }, previousSearchText { "" }, filterPanelShown { false };
        ColumnLayout columns;
        FilterLayout filters;
        BrowserState get() { return { searchText, previousSearchText, filterPanelShown, columns, filters }; }
    };

    TestApplication testApplication;
    juce::File presetsRoot;
    ProgramManager manager;
    Norvex::ProgramBankAggregator traceBanks;
    juce::File tracesRoot;
    ProgramManager traceManager;
    CorvaneProfilesManager packs;
    LibraryEditorInterface* editor = nullptr;
    State userPresetState, favouritesState, traceState, packState;
    // The current program's pack and preset names.
    std::pair<juce::String, juce::String> currentPackPreset;
    // The account's pack-preset favourites by "pack;preset"; a failing store refuses every change.
    std::map<juce::String, bool> favouritePackPresets;
    bool favouriteStoreFails = false;
    // A pack preset load makes it the current one.
    bool loadsBecomeCurrent = true;
    bool tracesLoaded = true;
    juce::StringArray favouritePackPresetKeys;
    juce::StringArray loads;
    // The trace side, set by the tests that need one.
    TraceLibrary* neuralTraces = nullptr;
    TracingSession* tracing = nullptr;
    Norvex::Program loadedTraces[4] {
        { "Amp Slot", 0, "" }, { "Stomp 1", 0, "" }, { "Stomp 2", 0, "" }, { "Stomp 3", 0, "" }
    };
    std::vector<Upload> uploads;
};

// Installs the pack "Pack A" into the home's "Packs": "Lead Tone", described in every column, and
// "Plain Tone" with its amplifier and gain type (the pack's defaults elsewhere); "System Packs" is
// made empty.
inline void writeLibraryTestPack (const std::filesystem::path& home)
{
    completePackFiles ("Pack A",
                       { { "Lead Tone",
                           0.5f,
                           { { "TraceInstrumentType", "Guitar" },
                             { "TraceAmplifier", "Amp A" },
                             { "TraceCabinet", "Greenback" },
                             { "TraceMicrophone", "Dynamic" },
                             { "TraceGuitar", "Strat" },
                             { "TracePickup", "Bridge" },
                             { "TraceNotes", "crunchy lead" },
                             { "TraceGainType", "High" },
                             { "TracePedals", "Boost" } } },
                         { "Plain Tone", 0.5f, { { "TraceAmplifier", "Amp C" }, { "TraceGainType", "Low" } } } })
        .writeTo (home / "Packs");
    std::filesystem::create_directories (home / "System Packs");
}

// The first filter list of a category of a browser's panel.
inline BrowserFilterListComponent& filterListOf (PresetBrowserBase& browser, int category)
{
    for (auto* candidate : browser.filterPanel.lists)
        if (candidate->categoryId == category)
            return *candidate;
    throw std::runtime_error ("no such list");
}
} // namespace corvane::test
