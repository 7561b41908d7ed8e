#include "../../../presets/InstalledPackFiles.h"
#include "../../browsers/BrowserWindow.h"
#include "../../library/LibraryProcessorStandIn.h"
#include "StandInSearchContext.h"
#include "TestApplication.h"
#include "common/SearchSectionNames.h"
#include "gui/discover/search/LocalSearchResults.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using corvane::test::BrowserWindow;

using RecordingSearchContext = corvane::test::StandInSearchContext;

// What one call of the search's callback hands over. A list of these keeps the order of the calls.
struct Section
{
    std::string name;
    std::vector<GlobalSearchResultRow> rows;
    double score;
};

// "Blues Pack": "Clean 1" (a Fender amplifier), "Stomp Tone". "Metal Pack", found by its own text
// "zanzibar heavy": "Overdrive 1" (a Mesa Boogie amplifier, with instrument, gain type and pedals).
// User presets: "Blues" ("Clean 1", "Default"), "default" ("Song"), "Live" ("From Pack", saved from
// Metal Pack's Overdrive 1 under another letter case). Traces: "Rigs" with a trace of each type.
class LocalSearchResults : public ::testing::Test
{
protected:
    // The order of these members matters, as they are destroyed from the last to the first: the
    // context goes before the processor it was built on, and the home folder goes after the
    // processor that was given its path.
    corvane::test::TempHome home;
    std::unique_ptr<corvane::test::LibraryProcessorStandIn> processor;
    std::unique_ptr<RecordingSearchContext> context;

    void SetUp() override
    {
        using corvane::test::completePackFiles;
        completePackFiles ("Blues Pack", { { "Clean 1", 0.5f, { { "TraceAmplifier", "Fender" } } }, { "Stomp Tone" } })
            .writeTo (home.path() / "Packs");
        completePackFiles ("Metal Pack",
                           { { "Overdrive 1",
                               0.5f,
                               { { "TraceAmplifier", "Mesa Boogie" },
                                 { "TraceInstrumentType", "Guitar" },
                                 { "TraceGainType", "High" },
                                 { "TracePedals", "Tube Screamer" } } } },
                           "zanzibar heavy;;artist;;2021-06-01;;105;;2.3.6;;Jane;;Cap;;Desc")
            .writeTo (home.path() / "Packs");
        std::filesystem::create_directories (home.path() / "System Packs");
        // The pack files are written before this, so they are in place when the loading at the end
        // of the set-up looks for them.
        processor = std::make_unique<corvane::test::LibraryProcessorStandIn> (home.path());
        context = std::make_unique<RecordingSearchContext> (*processor);

        auto& app = processor->testApplication;
        app.addBank ("Blues", { "Clean 1", "Default" }, false);
        app.addBank ("default", { "Song" }, false);
        app.addBank ("Live", { "From Pack" }, true);
        auto& fromPack = presetNamed ("Live", "From Pack");
        fromPack.addMetadata ("ProfileReference", Norvex::Variant ("ref"));
        fromPack.addMetadata ("ProfilePack", Norvex::Variant ("Metal Pack"));
        fromPack.addMetadata ("ProfileName", Norvex::Variant ("overdrive 1"));
        fromPack.commitChanges();

        Norvex::ProgramBank rigs ("Rigs", app.templateProgram, &corvane::test::testDescriptor());
        for (const auto& [name, type] : std::vector<std::pair<const char*, const char*>> {
                 { "Big Stomp", "Stomp" }, { "Low Stomp", "stomp" }, { "Big Amp", "Amp" }, { "Bare", nullptr } })
        {
            Norvex::Program trace (name, app.templateProgram);
            // "Bare" gets no TraceType at all, which is a different case from an empty one.
            // "stomp" differs from "Stomp" in its letter case alone.
            if (type != nullptr)
                trace.addMetadata ("TraceType", Norvex::Variant (type));
            // All four traces share this user name, so one search for "kim" finds them together.
            trace.addMetadata ("TraceUserName", Norvex::Variant ("Kim"));
            trace.commitChanges();
            rigs.addOrReplaceProgram (trace, false);
        }
        processor->traceBanks.addOrReplaceBank (rigs, true);

        processor->packs.startLoadingAllPacks();
        // Loading goes on after the start call returns, and a search made too early could miss
        // packs. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE (BrowserWindow::pumpUntil (
            [this] { return processor->packs.getLoadAllState() == CorvaneProfilesManager::loadAllFinished; }));
    }
    // Stops the loading while the processor and the home folder still exist. GoogleTest also calls
    // this when SetUp has failed at the wait.
    void TearDown() override { processor->packs.stopLoadingAllPacks(); }

    // Returns the stored preset itself and not a copy, so metadata or a new name set through it
    // shows in the bank. The folder has to be one that SetUp added; an unknown preset name throws.
    Norvex::Program& presetNamed (const char* folder, const char* name)
    {
        auto& banks = processor->testApplication.getProgramBanks();
        auto& bank = banks.getBank (banks.indexOfBank (folder));
        for (int p = 0; p < bank.getNumPrograms(); ++p)
            if (bank.getProgram (p).getName() == name)
                return bank.getProgram (p);
        throw std::runtime_error ("no such preset");
    }

    // Sections come back in the order of the callback's calls: [0] holds the packs, [1] the
    // presets and [2] the traces. With packsOnly there is only [0]. The callback writes to a local
    // by reference, so it must not be called after getLocalSearchResults returns.
    std::vector<Section> search (const std::string& query, bool packsOnly)
    {
        std::vector<Section> sections;
        getLocalSearchResults (
            *context, query,
            [&sections] (std::string name, std::vector<GlobalSearchResultRow> rows, double score) {
                sections.push_back ({ std::move (name), std::move (rows), score });
            },
            packsOnly);
        return sections;
    }

    // The rows of one section as "title|subtitle" lines, children indented.
    static std::vector<std::string> describe (const std::vector<GlobalSearchResultRow>& rows)
    {
        std::vector<std::string> lines;
        for (const auto& row : rows)
        {
            // Checks on the way that rows have two levels at the most: groups on top, plain
            // children below, and no child that scores higher than its group.
            EXPECT_TRUE (row.isGroup);
            lines.push_back (row.title + "|" + row.subtitle);
            for (const auto& child : row.children)
            {
                EXPECT_FALSE (child.isGroup);
                EXPECT_TRUE (child.children.empty());
                EXPECT_LE (child.score, row.score);
                lines.push_back ("  " + child.title + "|" + child.subtitle);
            }
        }
        return lines;
    }

    // The result points into `rows`, so the caller has to keep that vector alive for as long as it
    // uses the group.
    static const GlobalSearchResultRow& group (const std::vector<GlobalSearchResultRow>& rows, const std::string& title)
    {
        for (const auto& row : rows)
            if (row.title == title)
                return row;
        throw std::runtime_error ("no such group");
    }
};
} // namespace

TEST_F (LocalSearchResults, SectionsComeInOrderWithTheirScoresAlsoWhenEmpty)
{
    for (const bool packsOnly : { false, true })
    {
        SCOPED_TRACE (packsOnly);
        // A query that matches nothing: the sections are still reported, with no rows and their
        // usual scores.
        const auto sections = search ("qqqqxxxxwwww", packsOnly);
        std::vector<std::string> names;
        std::vector<double> scores;
        for (const auto& section : sections)
        {
            names.push_back (section.name);
            scores.push_back (section.score);
            EXPECT_TRUE (section.rows.empty());
        }
        if (packsOnly)
        {
            EXPECT_EQ (names, std::vector<std::string> { SEARCH_SECTION_ARTIST_EXPANSIONS });
            EXPECT_EQ (scores, std::vector<double> { 9e11 });
        }
        else
        {
            EXPECT_EQ (names, (std::vector<std::string> { "Artist Expansions", "My Presets", "My Traces" }));
            EXPECT_EQ (scores, (std::vector<double> { 9e11, 8e11, 7e11 }));
        }
    }
}

TEST_F (LocalSearchResults, UserPresetIndexSkipsDefaultAndFollowsPackPresets)
{
    const auto index = LocalSearch::buildUserPresetsSearchIndex (*context);
    // The map sorts by bytes, so capitals come before small letters and "default/Song" is last in
    // the expected keys, whatever the order of the index.
    std::map<std::string, std::string> texts;
    for (const auto& entry : index)
        texts[entry.packName + "/" + entry.presetName] = entry.searchText;
    std::vector<std::string> keys;
    for (const auto& [key, text] : texts)
        keys.push_back (key);
    // Neither the folder "Default" nor any preset "Default"; the folder "default" stays.
    EXPECT_EQ (keys, (std::vector<std::string> { "Blues/Clean 1", "Live/From Pack", "default/Song" }));
    // Ten values, empty ones keeping their space.
    EXPECT_EQ (texts["Blues/Clean 1"], "blues clean 1          ");
    // The pack and preset names, then the pack preset's rig, with instrument, gain type and pedals.
    // (The pack template's "unknown" stands in for the values the pack preset leaves out.)
    EXPECT_EQ (texts["Live/From Pack"], "live from pack metal pack overdrive 1 mesa boogie unknown unknown unknown "
                                        "unknown unknown guitar high tube screamer");

    // Found by the pack preset's amplifier; the item row reads "folder name".
    const auto presets = search ("boogie", false)[1].rows;
    EXPECT_EQ (describe (presets), (std::vector<std::string> { "Live|(My Presets)", "  |Live From Pack" }));
    // Looks at the "Blues" group alone, whatever other folders the query may find. The temporary
    // result lives until the end of this statement, and the braces copy the row.
    EXPECT_EQ (describe ({ group (search ("clean 1", false)[1].rows, "Blues") }),
               (std::vector<std::string> { "Blues|(My Presets)", "  |Blues Clean 1" }));
}

TEST_F (LocalSearchResults, PackRowsFromTheIndexCopy)
{
    // Found only by its own text: a group without children.
    EXPECT_EQ (describe (search ("zanzibar", true)[0].rows),
               (std::vector<std::string> { "Metal Pack|(Artist Expansions)" }));
    const auto rows = search ("overdrive", true)[0].rows;
    EXPECT_EQ (describe (rows),
               (std::vector<std::string> { "Metal Pack|(Artist Expansions)", "  |Metal Pack Overdrive 1" }));
    EXPECT_EQ (rows[0].score, rows[0].children[0].score);
    EXPECT_EQ (rows[0].children[0].score, 220.0);
}

TEST_F (LocalSearchResults, RowActionsReachTheWindow)
{
    const auto packs = search ("overdrive", true)[0].rows;
    packs[0].action();
    packs[0].children[0].action();
    // The group's action opens the browser, the child's action loads and then refreshes. The load
    // itself is in the processor's list.
    EXPECT_EQ (context->calls, juce::StringArray ({ "pack browser Metal Pack", "refresh" }));
    EXPECT_EQ (processor->loads, juce::StringArray ({ "pack Metal Pack/Overdrive 1 notify" }));

    context->calls.clear();
    processor->loads.clear();
    const auto presets = search ("clean 1", false)[1].rows;
    const auto& blues = group (presets, "Blues");
    blues.action();
    blues.children[0].action();
    EXPECT_EQ (context->calls, juce::StringArray ({ "preset browser 11", "refresh" }));
    auto& banks = processor->testApplication.getProgramBanks();
    const int folder = banks.indexOfBank ("Blues");
    // Stays -1 if the preset is not found, and the comparison below then fails. The expected load
    // is "folder preset", both as positions looked up here by name.
    int preset = -1;
    for (int p = 0; p < banks.getBank (folder).getNumPrograms(); ++p)
        if (banks.getBank (folder).getProgram (p).getName() == "Clean 1")
            preset = p;
    EXPECT_EQ (processor->loads.joinIntoString (","), juce::String (folder) + " " + juce::String (preset));

    // A preset renamed since the search loads nothing.
    processor->loads.clear();
    context->calls.clear();
    // The rename reaches the stored preset, while `blues` still holds the row made before it. Its
    // action finds no preset of the old name, so there is neither a load nor a refresh.
    presetNamed ("Blues", "Clean 1").setName ("Renamed");
    blues.children[0].action();
    EXPECT_TRUE (processor->loads.isEmpty());
    EXPECT_TRUE (context->calls.isEmpty());
}

TEST_F (LocalSearchResults, TraceRowsLoadIntoTheSlotOfTheirType)
{
    const auto traces = search ("kim", false)[2].rows;
    ASSERT_EQ (traces.size(), 1u);
    EXPECT_EQ (traces[0].subtitle, "(My Traces)");
    // Points into `traces`, which stays unchanged until the end. The subtitle is the key because
    // it holds the folder and the trace name.
    std::map<std::string, const GlobalSearchResultRow*> byName;
    for (const auto& child : traces[0].children)
        byName[child.subtitle] = &child;
    ASSERT_EQ (byName.size(), 4u);
    traces[0].action();
    for (const char* name : { "Rigs Big Stomp", "Rigs Low Stomp", "Rigs Big Amp", "Rigs Bare" })
        byName.at (name)->action();
    // The last number is 1 for "Stomp" and 4 for "stomp", "Amp" and no type at all, so the type is
    // compared with its letter case. The order is that of the loop above.
    EXPECT_EQ (context->calls,
               juce::StringArray ({ "trace browser 101", "trace Rigs/Big Stomp 1", "trace Rigs/Low Stomp 4",
                                    "trace Rigs/Big Amp 4", "trace Rigs/Bare 4" }));
}

TEST_F (LocalSearchResults, UnsavedPresetAsksFirstAndCancelKeepsIt)
{
    auto& banks = processor->testApplication.getProgramBanks();
    Norvex::Program draft ("Draft", processor->testApplication.templateProgram);
    draft.setUnsaved (true);
    // Puts the unsaved draft into the default bank, where it is also the current preset, as the
    // last check of the cancelled part reads it.
    banks.getBank (banks.getDefaultBankIndex()).addOrReplaceProgram (draft, true);
    const auto presets = search ("clean 1", false)[1].rows;
    const auto& clean = group (presets, "Blues").children[0];
    {
        // Has to exist before the action brings up the alert. The braces end it before the next
        // answerer is made.
        corvane::test::AlertAnswerer cancel ("Cancel");
        clean.action();
        ASSERT_TRUE (cancel.wait());
        EXPECT_EQ (cancel.title, "Warning");
        EXPECT_EQ (cancel.message,
                   "The current My Preset is not saved and will be discarded, do you wish to continue?");
        // Gives anything that follows the answer time to run. Without it the lists could be empty
        // only because nothing had happened yet.
        BrowserWindow::pump();
        EXPECT_TRUE (processor->loads.isEmpty());
        EXPECT_TRUE (context->calls.isEmpty());
        EXPECT_TRUE (banks.getBank (banks.getDefaultBankIndex()).getCurrentProgram()->isUnsaved());
    }
    corvane::test::AlertAnswerer ok ("OK");
    // The same row again: the cancelled try has not used it up, and after OK there is one load and
    // one refresh.
    clean.action();
    ASSERT_TRUE (ok.wait());
    BrowserWindow::pump();
    EXPECT_EQ (processor->loads.size(), 1);
    EXPECT_EQ (context->calls, juce::StringArray ({ "refresh" }));
}
