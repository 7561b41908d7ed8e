#pragma once

#include "common/GlobalSearchResultRow.h"
#include "gui/discover/browser/LandingPage.h"
#include "gui/discover/browser/ProfileSearchResultsView.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The Discover window's search results (view 1): the "Expansions" row of installed packs that the
// local search finds, the "From the Community" row of the service's items, the "Artists" strip of
// their creators and the text shown when nothing is found. Every change of the search text asks the
// local search at once; the service is asked once the text has rested for 500 ms, one search at a
// time, on the online session's job pool. Message thread, except that job.
class SearchResultsView : public juce::Component, public juce::Timer
{
public:
    SearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse, PresetListBrowserInterface& browser,
                       TavrelPluginInterface::PluginProcessorInterface* processor);
    ~SearchResultsView() override;

    // A search for the window's search text; with the service's part, that part starts over.
    void startSearch (bool withWebSearch);
    // Asks the local search again for the current text.
    void requestItemsUpdate();
    // The window's search text, trimmed and lower-cased.
    std::string getSearchText() const;
    // Stores a section's rows and shows them in the row that lists that section.
    void setResults (std::string section, std::vector<GlobalSearchResultRow> rows, double sectionScore);
    // Queues the service's search for the text.
    void performWebSearch (const std::string& query);

    // The wait before the service is asked: a tick sends the pending text when the field still
    // shows it and no search is under way.
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void visibilityChanged() override {}
    void resized() override;

    // Rows in result order: the higher score first, equal scores by lower-cased title.
    static void sortRows (std::vector<GlobalSearchResultRow>& rows);

    static constexpr int webSearchDelayMs = 500;
    static constexpr int webSearchPageSize = 10;

    TavrelMainComponent* mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface& presetBrowser;
    TavrelPluginInterface::PluginProcessorInterface* processorInterface;
    // [0] "Expansions", [1] "From the Community".
    std::vector<std::unique_ptr<SingleCollectionFeature>> sections;
    int sectionRows = 2;
    int sectionColumns = 3;
    ProfileSearchResultsView artistsView;
    // The local search: answers synchronously, one call of the callback per section.
    std::function<void (std::string query, SearchSectionCallback callback)> searchProvider;
    // Called before a result of the service's search is shown in the window, which may be hidden.
    std::function<void()> onShowDiscover;
    std::string localQuery;
    std::string pendingWebQuery;
    std::map<std::string, std::vector<GlobalSearchResultRow>> resultsBySection;
    bool webSearchInFlight = false;
    // The items of the latest service answer by creator, in the service's order.
    std::map<std::string, std::vector<TavrelClient::TavrelEntity>> discoverEntitiesByUser;
    juce::Label noResultsLabel;

private:
    void showExpansions (const std::vector<GlobalSearchResultRow>& rows);
    void showCommunity (const std::vector<GlobalSearchResultRow>& rows);
    void applyWebAnswer (std::vector<GlobalSearchResultRow> rows,
                         std::map<std::string, std::vector<TavrelClient::TavrelEntity>> groups);
    void showBusyIndicators();

    JUCE_DECLARE_NON_COPYABLE (SearchResultsView)
};
