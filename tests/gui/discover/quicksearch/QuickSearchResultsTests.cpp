/*
 * Types into the quick search field and checks the result tree, the filter buttons, the popup and
 * what a click on a row does. Results come from two sources: the fixture's provider answers from
 * `local` during the call, while the "Discover" section is filled later from the rig's server.
 * Tests therefore set up both before typing and wait for the web part before looking at it. Row
 * numbers given to rowCentre and rowItem count the visible rows, headers and "Show more" rows
 * included, so they shift whenever rows expand.
 */
#include "QuickSearchFixture.h"

#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "support/gui/AlertAnswerer.h"

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::AnswerGate;
using corvane::test::DiscoverRig;
using corvane::test::makeRows;
using corvane::test::PeerMouseWindow;
using corvane::test::RecordedRequest;
using corvane::test::StandInReply;

constexpr const char* presetsPath = "/v1/presets";

// A presets page of items given as (creator, item name).
std::string pageJson (const std::vector<std::pair<std::string, std::string>>& items)
{
    juce::Array<juce::var> list;
    int id = 0;
    for (const auto& [creator, name] : items)
    {
        // The object is reference-counted and the var made from it below takes ownership, so
        // nothing is deleted here.
        auto* item = new juce::DynamicObject();
        item->setProperty ("id", "i" + juce::String (id++));
        item->setProperty ("name", juce::String::fromUTF8 (name.c_str()));
        item->setProperty ("entity_type", "entity_type_1");
        item->setProperty ("user_name", juce::String::fromUTF8 (creator.c_str()));
        list.add (juce::var (item));
    }
    // The page fields are fixed whatever the number of items, so a list longer than 10 still
    // claims a page size of 10.
    auto* page = new juce::DynamicObject();
    page->setProperty ("current_page", 1);
    page->setProperty ("page_size", 10);
    page->setProperty ("total_pages", 1);
    page->setProperty ("items", list);
    return juce::JSON::toString (juce::var (page), true).toStdString();
}

class QuickSearchResults : public corvane::test::QuickSearchFixture
{
protected:
    // The base fixture does not set this window, and web rows need it to act on a click.
    QuickSearchResults() { search->discoverWindow = rig.window.get(); }

    std::vector<RecordedRequest> webRequests() const { return rig.server.requestsTo (presetsPath); }

    // Waits end as soon as their condition holds: the long bound only matters on a loaded machine,
    // where the session's sign-in and the stand-in's answer can take seconds.
    static constexpr int patience = 30000;

    // More requests than asked for also end the wait; a test that needs an exact number checks the
    // size itself.
    bool waitForWebRequests (size_t count, int milliseconds = patience)
    {
        return DiscoverRig::waitUntil ([&] { return webRequests().size() >= count; }, milliseconds);
    }
};

TEST_F (QuickSearchResults, LocalOnEveryKeyWebAfterThreeBytesAndAPause)
{
    rig.server.reply (presetsPath, StandInReply (200, pageJson ({ { "bob", "Abc Crunch" } })));
    local["My Presets"] = { makeRows ("Preset", 1), 8e11 };
    ASSERT_TRUE (focusField());
    type ("  A");
    type ("b");
    // Four keys give two queries: the leading spaces alone ask for nothing, and the text is
    // trimmed and put in lower case before it reaches the provider.
    EXPECT_EQ (queries, (std::vector<std::string> { "a", "ab" }));
    // Longer than the pause before a web search, so a request for the two-byte text would have
    // shown up by now.
    DiscoverRig::pump (700);
    EXPECT_TRUE (webRequests().empty());

    type ("C ");
    const auto lastKey = juce::Time::getMillisecondCounter();
    // The trailing space leaves the trimmed text at "abc", yet the provider is asked again, since
    // every change of the field counts.
    EXPECT_EQ (queries, (std::vector<std::string> { "a", "ab", "abc", "abc" }));
    EXPECT_EQ (search->currentQuery, "abc");
    ASSERT_TRUE (waitForWebRequests (1));
    // The clock was read after type had finished its last pump, so this slightly understates the
    // real pause since the last key.
    EXPECT_GE (juce::Time::getMillisecondCounter() - lastKey, 400u);
    const auto request = webRequests()[0];
    EXPECT_EQ (request.params.find ("search")->second, "abc");
    EXPECT_EQ (request.params.find ("sort")->second, "desc_relevance");
    EXPECT_EQ (request.params.find ("page-size")->second, "10");
    EXPECT_EQ (request.params.find ("page")->second, "1");

    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! search->results["Discover"].empty(); }, patience));
    // Waits past another pause to show that the trailing space did not lead to a second request.
    DiscoverRig::pump (700);
    EXPECT_EQ (webRequests().size(), 1u);
    EXPECT_EQ (search->results["Discover"][0].title, "bob");
    EXPECT_EQ (search->results["Discover"][0].subtitle, "(Discover)");
    EXPECT_EQ (search->results["Discover"][0].score, 120.0);
}

TEST_F (QuickSearchResults, TypingDuringARequestSearchesTheNewestTextAfterTheAnswer)
{
    // The answer for "abc" waits at the gate; leaving the test by any way opens it.
    AnswerGate gate;
    // Closed before any key is typed, so the request for "abc" cannot slip through.
    gate.close();
    rig.server.reply (presetsPath,
                      [passage = gate.passage()] (const RecordedRequest& request)
                      {
                          const auto text = request.params.find ("search")->second;
                          if (text == "abc")
                              passage.pass();
                          // The searched text becomes the creator's name, so the title of the
                          // first row tells which request was answered.
                          return StandInReply (200, pageJson ({ { text, "x" } }));
                      });
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (waitForWebRequests (1));
    EXPECT_TRUE (search->webSearchInFlight);
    // Without the focus the next key would change nothing, and type would wait out its whole
    // bound.
    ASSERT_TRUE (search->textField->hasKeyboardFocus (false));
    type ("d");
    ASSERT_EQ (search->currentQuery, "abcd");
    // Far longer than the pause before a web search, yet no second request is sent while the first
    // one is unanswered.
    DiscoverRig::pump (1200);
    EXPECT_EQ (webRequests().size(), 1u);

    gate.open();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! search->results["Discover"].empty(); }, patience));
    // The first answer is shown, though the text has moved on.
    EXPECT_EQ (search->results["Discover"][0].title, "abc");
    // No further key is typed: the end of the first request is what sets off the search for the
    // newer text.
    ASSERT_TRUE (waitForWebRequests (2));
    EXPECT_EQ (webRequests()[1].params.find ("search")->second, "abcd");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return search->results["Discover"][0].title == "abcd"; }, patience));
}

TEST_F (QuickSearchResults, ShowMoreRowsExpandAndTheNextKeyCollapses)
{
    local["My Presets"] = { makeRows ("Preset", 5, 4), 8e11 };
    ASSERT_TRUE (focusField());
    type ("pr");
    // At first two rows are shown, each with two of its children. That makes 1 header + 2 * (1 row
    // + 2 items + 1 "Show 2 more") + 1 "Show 3 more" = 10 visible rows.
    EXPECT_EQ (rowTitles(), (std::vector<std::string> { "My Presets", "Preset 0", "Preset 0 item 0", "Preset 0 item 1",
                                                        "Show 2 more", "Preset 1", "Preset 1 item 0", "Preset 1 item 1",
                                                        "Show 2 more", "Show 3 more" }));
    // The button counts the children and not the rows that hold them: 5 * 4 = 20.
    EXPECT_EQ (search->filterBar->sectionButtons["My Presets"]->getButtonText(), "My Presets (20)");

    host.separateClick (rowCentre (9));
    // All five presets are now listed, but their children stay cut at two: a header and five
    // groups of four rows, 21 in all.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return visibleRows() == 1 + 5 * 4; }, patience));
    EXPECT_EQ (rowTitles().back(), "Show 2 more");
    EXPECT_TRUE (search->isPopupOpen());

    // The children of one row.
    host.separateClick (rowCentre (4));
    // The "Show 2 more" at row 4 gives way to the two hidden items, which take rows 4 and 5.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rowTitles()[4] == "Preset 0 item 2"; }, patience));
    EXPECT_EQ (rowTitles()[5], "Preset 0 item 3");

    // Escape in the tree returns to the field, where the next key collapses the rows again.
    key (juce::KeyPress::escapeKey);
    type ("e");
    // Both expansions are gone, that of the section and that of Preset 0, although the provider
    // gave the same rows again.
    EXPECT_EQ (visibleRows(), 10);
    EXPECT_EQ (rowTitles().back(), "Show 3 more");
}

TEST_F (QuickSearchResults, SectionsFollowTheirScoresAndTheFilterButtons)
{
    rig.server.reply (
        presetsPath,
        StandInReply (200, pageJson ({ { "bob", "a1" }, { "carol", "a2" }, { "bob", "a3" }, { "", "a4" } })));
    local["My Traces"] = { makeRows ("Trace", 1, 3), 7e11 };
    local["Artist Expansions"] = { makeRows ("Pack", 2, 3), 9e11 };
    local["My Presets"] = { makeRows ("Preset", 1), 8e11 };
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! search->results["Discover"].empty(); }, patience));

    std::vector<std::string> headers;
    for (int i = 0; i < search->rootItem->getNumSubItems(); ++i)
        headers.push_back (static_cast<MyTreeViewItem*> (search->rootItem->getSubItem (i))->title);
    // Sections stand by falling score: 9e11, 8e11, 7e11, then Discover. Discover is the one that
    // sets this order apart from the order by name, where it would come second.
    EXPECT_EQ (headers, (std::vector<std::string> { "Artist Expansions", "My Presets", "My Traces", "Discover" }));

    // Laid out left to right in the order of the names.
    std::vector<juce::String> labels;
    // Starts below zero so that a first button at x = 0 passes.
    int lastX = -1;
    for (const auto& item : search->filterBar->flexBox.items)
    {
        auto* button = static_cast<juce::Button*> (item.associatedComponent);
        labels.push_back (button->getButtonText());
        EXPECT_GT (button->getX(), lastX);
        lastX = button->getX();
    }
    // The numbers are sums of children: 2 * 3 = 6 for the packs, 1 * 3 = 3 for the traces, and 0
    // for a preset row without children, which still gets its button.
    EXPECT_EQ (labels, (std::vector<juce::String> { "All", "Artist Expansions (6)", "Discover (4)", "My Presets (0)",
                                                    "My Traces (3)" }));
    // Creators in the order of their first item; items without a creator under an empty title.
    std::vector<std::string> creators;
    for (const auto& row : search->results["Discover"])
        creators.push_back (row.title);
    // Four items make three rows, as a1 and a3 share the one for bob. The row with the empty title
    // comes first, although its item is the last on the page.
    EXPECT_EQ (creators, (std::vector<std::string> { "", "bob", "carol" }));

    // Only Discover.
    search->filterBar->sectionButtons["Discover"]->triggerClick();
    // The click is carried out later from the message queue. Before it the first row is "Artist
    // Expansions", so this condition cannot hold too early.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rowTitles()[0] == "Discover"; }, patience));
    EXPECT_FALSE (search->filterBar->allButton->getToggleState());
    EXPECT_EQ (search->rootItem->getNumSubItems(), 1);

    // A later answer without rows takes the button away and shows everything again.
    search->setSectionResults ("Discover", {}, 0.0);
    // Checked without a wait, as setSectionResults updates the buttons and the tree before it
    // returns. The section removed here is the one chosen as filter, so the choice has to fall
    // back to "All"; the three local sections remain.
    EXPECT_EQ (search->filterBar->sectionButtons.count ("Discover"), 0u);
    EXPECT_TRUE (search->filterBar->allButton->getToggleState());
    EXPECT_EQ (search->rootItem->getNumSubItems(), 3);
}

TEST_F (QuickSearchResults, NoRowsAndWebErrorsKeepThePopupQuiet)
{
    rig.server.reply (presetsPath, StandInReply (500, R"({"detail":"Down for maintenance"})"));
    ASSERT_TRUE (focusField());
    type ("xyz");
    EXPECT_TRUE (search->isPopupOpen());
    EXPECT_EQ (search->getHeight(), 487);
    // Without sections the filter bar has a single child left.
    EXPECT_EQ (search->filterBar->getNumChildComponents(), 1);
    EXPECT_EQ (visibleRows(), 0);

    ASSERT_TRUE (waitForWebRequests (1));
    // The order of the two waits matters: the flag is also false before the request is sent, so
    // waiting for it first would end at once.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! search->webSearchInFlight; }, patience));
    DiscoverRig::pump (100);
    // A failed web search raises no alert, since it runs by itself while the user is typing.
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
    EXPECT_TRUE (search->results["Discover"].empty());
    EXPECT_TRUE (search->isPopupOpen());
}

TEST_F (QuickSearchResults, AWebCreatorRowShowsTheDiscoverWindowThenTheProfile)
{
    rig.server.reply (presetsPath, StandInReply (200, pageJson ({ { "bob", "Crunchy abc" }, { "bob", "Clean" } })));
    // Replaces the fixture's callback, so it has to count the call itself. It also checks the
    // order: the window must be shown before its view changes to the profile.
    search->showDiscoverWindow = [this]
    {
        ++discoverShown;
        EXPECT_NE (rig.window->currentView, TavrelMainComponent::UserProfile);
    };
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return visibleRows() == 4; }, patience));
    EXPECT_EQ (rowTitles(), (std::vector<std::string> { "Discover", "bob", "Crunchy abc", "Clean" }));
    // The creator's row has the same score as its item "Crunchy abc".
    EXPECT_EQ (rowItem (2)->score, 120.0);
    EXPECT_EQ (rowItem (1)->score, 120.0);

    host.separateClick (rowCentre (1));
    // The values streamed after the assertion are printed only on failure and tell how far the
    // click got.
    ASSERT_TRUE (
        DiscoverRig::waitUntil ([&] { return rig.window->currentView == TavrelMainComponent::UserProfile; }, patience))
        << discoverShown << " " << search->isPopupOpen() << " " << (int) rig.window->currentView;
    EXPECT_EQ (discoverShown, 1);
    EXPECT_EQ (rig.window->history.back().userName, std::optional<std::string> ("bob"));
    EXPECT_FALSE (search->isPopupOpen());
    // A creator row leads to a profile and makes no item card.
    EXPECT_EQ (search->webItemCard, nullptr);
}

TEST_F (QuickSearchResults, AWebItemRowOpensItsSaveDialog)
{
    rig.server.reply (presetsPath, StandInReply (200, pageJson ({ { "bob", "Crunchy abc" }, { "bob", "Clean" } })));
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return visibleRows() == 4; }, patience));
    // Has to exist before the click, so that it can answer the dialog the click opens.
    AlertAnswerer cancel ("Cancel");
    host.separateClick (rowCentre (3));
    ASSERT_TRUE (cancel.wait());
    EXPECT_EQ (cancel.title, "Download Trace");
    EXPECT_EQ (discoverShown, 0);
    // The card outlives the cancelled dialog: the search keeps it as a hidden child and uses it
    // only to run the save.
    ASSERT_NE (search->webItemCard, nullptr);
    EXPECT_EQ (search->webItemCard->entity.name, "Clean");
    EXPECT_FALSE (search->webItemCard->isVisible());
    EXPECT_EQ (search->webItemCard->getParentComponent(), search.get());
    EXPECT_FALSE (search->isPopupOpen());

    // Without a Discover window a web item row does nothing.
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return visibleRows() == 4; }, patience));
    // Remembered to show below that no new card took its place. The next click is on "Crunchy
    // abc", while this card belongs to "Clean".
    auto* card = search->webItemCard.get();
    search->discoverWindow = nullptr;
    host.separateClick (rowCentre (2));
    // Nothing is expected to happen, so the test can only leave time for a wrong dialog to open.
    DiscoverRig::pump (200);
    EXPECT_EQ (search->webItemCard.get(), card);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}

TEST_F (QuickSearchResults, APageLongerThanAskedForGivesRowsForTheFirstTenItemsOnly)
{
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < 40; ++i)
        items.emplace_back (i < 8 ? "bob" : "creator " + std::to_string (i), "abc " + std::to_string (i));
    rig.server.reply (presetsPath, StandInReply (200, pageJson (items)));
    ASSERT_TRUE (focusField());
    type ("abc");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! search->results["Discover"].empty(); }, patience));
    const auto& groups = search->results["Discover"];
    size_t shownItems = 0;
    for (const auto& group : groups)
        shownItems += group.children.size();
    // The first ten items are bob's eight plus one each of "creator 8" and "creator 9": 8 + 1 + 1
    // = 10 children in three rows. The other 30 items are dropped, though the server sent them.
    EXPECT_EQ (shownItems, 10u);
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_EQ (groups[0].title, "bob");
    EXPECT_EQ (groups[0].children.size(), 8u);
}
} // namespace
