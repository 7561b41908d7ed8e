#include "EditorFixture.h"

#include "common/SearchSectionNames.h"

#include <string>
#include <vector>

using EditorLocalSearch = EditorWindow;

TEST_F (EditorLocalSearch, TheWindowIsTheSearchContextAndDiscoverAsksForPacksOnly)
{
    auto& editor = open();
    LocalSearchContext& context = editor;
    EXPECT_EQ (&context.getUserPresetBanks(), &processor.getProgramBanks());
    EXPECT_EQ (&context.getTraceBanks(), &processor.getTraceBanks());
    EXPECT_EQ (&context.getProfilesManager(), &processor.getProfilesManager());
    EXPECT_EQ (context.getSearchPromptParent(), &editor);

    auto& provider = editor.discoverWindow.searchResultsView->searchProvider;
    ASSERT_TRUE (provider != nullptr);
    std::vector<std::string> sections;
    provider ("amp", [&sections] (std::string name, std::vector<GlobalSearchResultRow>, double)
              { sections.push_back (std::move (name)); });
    EXPECT_EQ (sections, std::vector<std::string> { SEARCH_SECTION_ARTIST_EXPANSIONS });
}
