#pragma once

#include <string>

// The names of the sections search results are filed under. The Discover search page shows the
// "Artist Expansions" rows as installed pack tiles and the "Discover" rows as the exchange service's
// items; the quick search also lists the user's own presets and traces.
inline const std::string SEARCH_SECTION_ARTIST_EXPANSIONS = "Artist Expansions";
inline const std::string SEARCH_SECTION_DISCOVER = "Discover";
inline const std::string SEARCH_SECTION_MY_PRESETS = "My Presets";
inline const std::string SEARCH_SECTION_MY_TRACES = "My Traces";
