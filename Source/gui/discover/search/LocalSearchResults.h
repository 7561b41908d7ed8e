#pragma once

#include "common/GlobalSearchResultRow.h"
#include "gui/discover/search/LocalSearchContext.h"
#include "gui/discover/search/SearchIndexMatching.h"

#include <string>
#include <vector>

// The local search: what the installed packs, the user's presets and the user's traces hold for a
// query, as rows whose actions open a browser or load the item found. Message thread.
namespace LocalSearch
{
// Section scores: far above any row score, in the order the sections are built.
inline constexpr double artistExpansionsSectionScore = 900000000000.0;
inline constexpr double myPresetsSectionScore = 800000000000.0;
inline constexpr double myTracesSectionScore = 700000000000.0;

// The rows of the installed packs ("Artist Expansions"), matched on a copy of the pack manager's index.
std::vector<GlobalSearchResultRow> getArtistPackSearchResults (std::string query, LocalSearchContext& context);
// The rows of the user's presets ("My Presets").
std::vector<GlobalSearchResultRow> getUserPresetsSearchResults (std::string query, LocalSearchContext& context);
// The rows of the user's traces ("My Traces").
std::vector<GlobalSearchResultRow> getUserTracesSearchResults (std::string query, LocalSearchContext& context);

// One entry per user preset, except the folders and presets named "Default": the folder name, the
// preset name and the text they are found by (lower-cased).
std::vector<SearchIndexEntry> buildUserPresetsSearchIndex (LocalSearchContext& context);
// The same for the user's traces.
std::vector<SearchIndexEntry> buildUserTracesSearchIndex (LocalSearchContext& context);
} // namespace LocalSearch

// Hands the sections to the callback before returning, one call each, also for a section without
// rows: "Artist Expansions", then, unless packsOnly, "My Presets" and "My Traces".
void getLocalSearchResults (LocalSearchContext& context, const std::string& query,
                            const SearchSectionCallback& sectionCallback, bool packsOnly);
