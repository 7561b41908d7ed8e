/*
 * Checks in one test how a newly opened editor connects its quick search to a provider and places
 * it at the window's scale, and that the user search popup exists without a parent and uses the
 * processor's exchange session.
 */
#include "EditorFixture.h"

#include "common/SearchSectionNames.h"

#include <string>
#include <vector>

using EditorQuickSearch = EditorWindow;

TEST_F (EditorQuickSearch, TheQuickSearchAsksForEveryLocalSectionAndTheUserSearchStaysOffScreen)
{
    auto& editor = open();
    auto& search = *editor.quickSearch;
    ASSERT_TRUE (search.searchProvider != nullptr);
    std::vector<std::string> sections;
    // The provider calls back before it returns, once for each section, so the names and their
    // order can be compared straight away.
    search.searchProvider ("amp", [&sections] (std::string name, std::vector<GlobalSearchResultRow>, double)
                           { sections.push_back (std::move (name)); });
    EXPECT_EQ (sections, (std::vector<std::string> { SEARCH_SECTION_ARTIST_EXPANSIONS, SEARCH_SECTION_MY_PRESETS,
                                                     SEARCH_SECTION_MY_TRACES }));

    // Built by the window and placed at its scale, collapsed, with the field over the right 240 units.
    EXPECT_EQ (search.getName(), "GlobalSearchComponent");
    EXPECT_EQ (search.getParentComponent(), &editor);
    EXPECT_FALSE (search.isPopupOpen());
    // Expected positions are cut to whole pixels: at a scale of 0.5 the field starts at 200 and is
    // 17 high.
    const double scale = static_cast<double> (editor.getWidth()) / Editor::designWidth;
    EXPECT_EQ (search.scale, scale);
    EXPECT_EQ (search.textField->getX(), static_cast<int> (400 * scale));
    EXPECT_EQ (search.textField->getHeight(), static_cast<int> (34 * scale));

    ASSERT_NE (editor.userSearchPopup, nullptr);
    EXPECT_EQ (editor.userSearchPopup->getParentComponent(), nullptr);
    EXPECT_EQ (editor.userSearchPopup->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 400, 400));
    EXPECT_EQ (&editor.userSearchPopup->manager, &processor.getExchangeSession());
}
