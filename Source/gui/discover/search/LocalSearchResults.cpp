/*
 * Finds packs, user presets and traces for a query and makes the rows that load or show them. An
 * index (the profiles manager's for packs, built anew from the banks for presets and traces) goes
 * through matchSearchIndex, and makeRows turns the matches into group rows with children, taking
 * the actions from a RowSource. Those actions run later, when the banks may have changed, so they
 * hold names instead of indices and look them up again. They also hold a plain pointer to the
 * LocalSearchContext, which must outlive them. A preset load passes through loadAfterQuestion
 * first; a trace load does not.
 */
#include "gui/discover/search/LocalSearchResults.h"

#include "common/SearchSectionNames.h"
#include "framework/program/ProgramBankAggregator.h"
#include "presets/CorvaneProfilesManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace
{
const char* const packRowLabel = "(Artist Expansions)";
const char* const presetRowLabel = "(My Presets)";
const char* const traceRowLabel = "(My Traces)";

// The metadata a user preset saved from a pack preset is found by: the pack preset's own
// (instrument, gain type and pedals only when the pack preset has an instrument type).
const char* const packPresetKeys[] = { "TraceAmplifier", "TraceCabinet", "TraceMicrophone",
                                       "TraceGuitar",    "TracePickup",  "TraceNotes" };
const char* const packPresetInstrumentKeys[] = { "TraceInstrumentType", "TraceGainType", "TracePedals" };
// The metadata of any other user preset.
const char* const userPresetKeys[] = { "TraceName",      "TraceType",    "TraceUserName",   "TraceInstrumentType",
                                       "TraceAmplifier", "TraceCabinet", "TraceMicrophone", "TraceStomp",
                                       "TraceGainType",  "TraceNotes" };
// The metadata of a trace.
const char* const traceKeys[] = { "TraceUserName",  "TraceType",     "TraceInstrumentType",
                                  "TraceAmplifier", "TraceCabinet",  "TraceMicrophone",
                                  "TraceStomp",     "TraceGainType", "TraceNotes" };

const char* const unsavedPresetWarning =
    "The current My Preset is not saved and will be discarded, do you wish to continue?";

// A metadata value as text: texts as they are, other values as JSON, a missing key as empty.
std::string metadataText (const Norvex::Program& program, const char* key)
{
    const Norvex::String name (key);
    if (! program.hasMetadata (name))
        return {};
    const Norvex::Variant& value = program.getMetadataEntry (name).value;
    return (value.isString() ? value.getString() : value.toString()).toStdString();
}

void appendValues (std::string& text, const Norvex::Program& program, const char* const* keys, size_t count)
{
    // The space before each value keeps words apart: "Amp" and "Cab" become " Amp Cab". A missing
    // key adds just its space.
    for (size_t i = 0; i < count; ++i)
        text.append (" ").append (metadataText (program, keys[i]));
}

// The count comes from the array's type, so a key added to a table needs no change at the calls.
template <size_t count>
void appendValues (std::string& text, const Norvex::Program& program, const char* const (&keys)[count])
{
    appendValues (text, program, keys, count);
}

std::string lowerCase (const std::string& text)
{
    return Norvex::String (text.data(), text.size()).toLowerCase().toStdString();
}

bool isDefault (const Norvex::String& name)
{
    return name == "Default";
}

// Bank and program names are identities ignoring case (a bank replaces a program of the same name in
// any case), so the framework's own look-ups find the one folder or preset a row names.
int findBank (Norvex::ProgramBankAggregator& banks, const std::string& name)
{
    return banks.indexOfBank (Norvex::String (name.data(), name.size()));
}

int findProgram (const Norvex::ProgramBank& bank, const std::string& name)
{
    return bank.indexOfProgram (Norvex::String (name.data(), name.size()));
}

// The preset or trace of that folder and name, found again (the banks may have changed since the search).
std::pair<int, int> findInBanks (Norvex::ProgramBankAggregator& banks, const std::string& folder,
                                 const std::string& name)
{
    const int bank = findBank (banks, folder);
    // Negative when either the folder or the name is not found, so callers need to test the
    // program alone: one that is 0 or more implies a valid bank.
    const int program = bank >= 0 ? findProgram (banks.getBank (bank), name) : -1;
    return { bank, program };
}

bool currentUserPresetIsUnsaved (LocalSearchContext& context)
{
    auto& banks = context.getUserPresetBanks();
    const int current = banks.getDefaultBankIndex();
    // No current folder, or an index outside the banks, counts as nothing to lose, as does a
    // folder without a current program.
    if (current < 0 || current >= banks.getNumBanks())
        return false;
    const auto* program = banks.getBank (current).getCurrentProgram();
    return program != nullptr && program->isUnsaved();
}

// Runs the load at once when nothing would be lost; otherwise after the user answered "OK" to the
// question, unless the window that asked has gone meanwhile.
void loadAfterQuestion (LocalSearchContext& context, std::function<void()> load)
{
    // The context's question goes first; the unsaved preset is checked only when that is empty, so
    // the user is asked at most once.
    auto question = context.getLeavingPresetQuestion();
    if (question.isEmpty() && currentUserPresetIsUnsaved (context))
        question = unsavedPresetWarning;
    if (question.isEmpty())
    {
        load();
        return;
    }
    // The window that asks outlives the context's rows only while it exists itself.
    auto* parent = context.getSearchPromptParent();
    // A null pointer alone is ambiguous: hadWindow tells a parent that was null from the start,
    // where the load may go on, from one deleted while the question was open, where it must not.
    juce::Component::SafePointer<juce::Component> window (parent);
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::NoIcon)
                                      .withTitle ("Warning")
                                      .withMessage (question)
                                      .withButton ("OK")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (parent),
                                  [window, hadWindow = parent != nullptr, load = std::move (load)] (int result)
                                  {
                                      // OK, the first button, answers 1; Cancel or a lost window
                                      // drops the load.
                                      if (result == 1 && (! hadWindow || window != nullptr))
                                          load();
                                  });
}

void loadUserPresetRow (LocalSearchContext* context, const std::string& folder, const std::string& name)
{
    // Checked before asking, so no question comes up for a preset that has gone.
    if (findInBanks (context->getUserPresetBanks(), folder, name).second < 0)
        return;
    loadAfterQuestion (*context,
                       [context, folder, name]
                       {
                           // Looked up again because the answer may come much later: if folders or
                           // presets changed meanwhile, indices from the first look-up could name
                           // another preset.
                           if (const auto [bank, program] = findInBanks (context->getUserPresetBanks(), folder, name);
                               program >= 0)
                           {
                               context->loadUserPreset (bank, program);
                               context->refreshAfterProgramChange();
                           }
                       });
}

void loadTraceRow (LocalSearchContext& context, const std::string& folder, const std::string& name)
{
    auto& banks = context.getTraceBanks();
    const auto [bank, program] = findInBanks (banks, folder, name);
    if (program < 0)
        return;
    // Read at click time from the trace found. Just the value "Stomp" picks player 1; another type
    // or a missing one gives 4.
    const bool stomp = metadataText (banks.getBank (bank).getProgram (program), "TraceType") == "Stomp";
    context.loadNeuralTrace (juce::String::fromUTF8 (folder.data(), static_cast<int> (folder.size())),
                             juce::String::fromUTF8 (name.data(), static_cast<int> (name.size())), stomp ? 1 : 4);
}

// What one source gives its rows: the group row's label and the two actions.
struct RowSource
{
    const char* label;
    // makeRows calls these two while it builds the rows; the function each returns is what runs on
    // activation.
    std::function<std::function<void()> (const std::string& group)> groupAction;
    std::function<std::function<void()> (const std::string& group, const std::string& item)> itemAction;
};

// The matcher's groups and items as rows, in its order; items without a name give no row.
std::vector<GlobalSearchResultRow> makeRows (const std::vector<SearchMatch>& matches, const RowSource& source)
{
    std::vector<GlobalSearchResultRow> rows;
    for (const auto& match : matches)
    {
        if (match.isGroup)
        {
            rows.emplace_back (match.name, source.label, source.groupAction (match.name), true, match.score);
            continue;
        }
        // Relies on the matcher putting a group before its items: an item joins the last group
        // row, and one that comes before the first group is dropped.
        if (rows.empty() || match.name.empty())
            continue;
        // Used up within this pass, because a later emplace_back on rows may move the group.
        auto& group = rows.back();
        // With group "Blues" and item "Lead" the child gets an empty first text and "Blues Lead"
        // as its second, while its action gets the two names apart.
        group.children.emplace_back ("", group.title + " " + match.name, source.itemAction (group.title, match.name),
                                     false, match.score);
    }
    return rows;
}

// Index entries of every program of the banks but the folders and programs named "Default".
template <typename TextOf>
std::vector<SearchIndexEntry> indexPrograms (Norvex::ProgramBankAggregator& banks, TextOf textOf)
{
    std::vector<SearchIndexEntry> index;
    for (int b = 0; b < banks.getNumBanks(); ++b)
    {
        const auto& bank = banks.getBank (b);
        // Leaves out the whole folder with its programs; the test below leaves out single programs
        // in other folders.
        if (isDefault (bank.getName()))
            continue;
        const std::string folder = bank.getName().toStdString();
        for (int p = 0; p < bank.getNumPrograms(); ++p)
        {
            const auto& program = bank.getProgram (p);
            if (isDefault (program.getName()))
                continue;
            const std::string name = program.getName().toStdString();
            std::string text = folder + " " + name;
            textOf (text, program);
            // The search text is lowered last, so textOf may add values in any case, while folder
            // and name keep theirs for the row and its look-up: folder "Blues" and program "Lead"
            // give a text starting "blues lead".
            index.emplace_back (folder, name, lowerCase (text));
        }
    }
    return index;
}
} // namespace

std::vector<GlobalSearchResultRow> LocalSearch::getArtistPackSearchResults (std::string query,
                                                                            LocalSearchContext& context)
{
    // A copy of the index: the pack loaders go on adding to it meanwhile, and never wait for a search.
    const auto index = context.getProfilesManager().getSearchIndex();
    auto* owner = &context;
    const RowSource source {
        packRowLabel,
        [owner] (const std::string& pack)
        {
            return [owner, pack]
            {
                // The pack may be gone since the search; then the browser is not opened.
                if (owner->getProfilesManager().findPack (Norvex::String (pack.data(), pack.size())) >= 0)
                    owner->showPackInBrowser (pack);
            };
        },
        [owner] (const std::string& pack, const std::string& preset)
        {
            return [owner, pack, preset]
            {
                loadAfterQuestion (*owner,
                                   [owner, pack, preset]
                                   {
                                       // A pack or preset that went away loads nothing, silently.
                                       (void) owner->loadPackPreset (Norvex::String (pack.data(), pack.size()),
                                                                     Norvex::String (preset.data(), preset.size()),
                                                                     false, true);
                                       owner->refreshAfterProgramChange();
                                   });
            };
        },
    };
    // source may end here: the rows keep what the two factories return, and those functions own
    // copies of the names.
    return makeRows (matchSearchIndex (index, std::move (query)), source);
}

std::vector<SearchIndexEntry> LocalSearch::buildUserPresetsSearchIndex (LocalSearchContext& context)
{
    auto& packs = context.getProfilesManager();
    return indexPrograms (context.getUserPresetBanks(),
                          [&packs] (std::string& text, const Norvex::Program& program)
                          {
                              // A missing and an empty reference count alike: the preset is then
                              // described by its own metadata.
                              if (metadataText (program, "ProfileReference").empty())
                              {
                                  appendValues (text, program, userPresetKeys);
                                  return;
                              }
                              const std::string packName = metadataText (program, "ProfilePack");
                              const std::string presetName = metadataText (program, "ProfileName");
                              // Added before the look-ups, so the preset keeps these names in its
                              // text when the pack or its preset is not found: folder "Gigs",
                              // preset "Solo", pack "Blues" and pack preset "Crunch" then end up
                              // as "gigs solo blues crunch".
                              text.append (" ").append (packName).append (" ").append (presetName);
                              const int pack = packs.findPack (Norvex::String (packName.data(), packName.size()));
                              if (pack < 0)
                                  return;
                              const auto& bank = packs.getPackProgramBank (pack);
                              const int preset = findProgram (bank, presetName);
                              if (preset < 0)
                                  return;
                              // These values come from the installed pack's preset, not from the
                              // user preset's own metadata.
                              const auto& packPreset = bank.getProgram (preset);
                              appendValues (text, packPreset, packPresetKeys);
                              if (packPreset.hasMetadata (Norvex::String ("TraceInstrumentType")))
                                  appendValues (text, packPreset, packPresetInstrumentKeys);
                          });
}

std::vector<SearchIndexEntry> LocalSearch::buildUserTracesSearchIndex (LocalSearchContext& context)
{
    return indexPrograms (context.getTraceBanks(), [] (std::string& text, const Norvex::Program& program)
                          { appendValues (text, program, traceKeys); });
}

std::vector<GlobalSearchResultRow> LocalSearch::getUserPresetsSearchResults (std::string query,
                                                                             LocalSearchContext& context)
{
    auto* owner = &context;
    // The folder name goes unused: each folder row opens the user preset browser as a whole, with
    // its search reset.
    const RowSource source {
        presetRowLabel,
        [owner] (const std::string&) { return [owner] { owner->showUserPresetBrowser (true, true); }; },
        [owner] (const std::string& folder, const std::string& name)
        { return [owner, folder, name] { loadUserPresetRow (owner, folder, name); }; },
    };
    // The index is built anew for this search, so presets saved or renamed meanwhile are taken in,
    // at the cost of reading each indexed program's metadata.
    return makeRows (matchSearchIndex (buildUserPresetsSearchIndex (context), std::move (query)), source);
}

std::vector<GlobalSearchResultRow> LocalSearch::getUserTracesSearchResults (std::string query,
                                                                            LocalSearchContext& context)
{
    auto* owner = &context;
    const RowSource source {
        traceRowLabel,
        [owner] (const std::string&) { return [owner] { owner->showNeuralTraceBrowser (true, 0, true); }; },
        [owner] (const std::string& folder, const std::string& name)
        { return [owner, folder, name] { loadTraceRow (*owner, folder, name); }; },
    };
    return makeRows (matchSearchIndex (buildUserTracesSearchIndex (context), std::move (query)), source);
}

void getLocalSearchResults (LocalSearchContext& context, const std::string& query,
                            const SearchSectionCallback& sectionCallback, bool packsOnly)
{
    using namespace LocalSearch;
    // The callback runs once per section on the calling thread, before the next section is
    // searched, and a section without matches is passed on too.
    sectionCallback (SEARCH_SECTION_ARTIST_EXPANSIONS, getArtistPackSearchResults (query, context),
                     artistExpansionsSectionScore);
    // Returning here also spares the two index builds, so the user's banks are not read.
    if (packsOnly)
        return;
    sectionCallback (SEARCH_SECTION_MY_PRESETS, getUserPresetsSearchResults (query, context), myPresetsSectionScore);
    sectionCallback (SEARCH_SECTION_MY_TRACES, getUserTracesSearchResults (query, context), myTracesSectionScore);
}
