#pragma once

#include "common/GlobalSearchResultRow.h"
#include "gui/discover/browser/LandingPage.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The "Artists" strip of the search results: the creators of the community items found.
class ProfileSearchResultsView : public juce::Component
{
};

// The Discover window's search results (view 1): the "Expansions" and "From the Community" rows,
// the "Artists" strip and the text shown when nothing is found. The searches themselves (local
// matching and the service's answer) fill these pieces; here they are asked for.
class SearchResultsView : public juce::Component, public juce::Timer
{
public:
    SearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse, PresetListBrowserInterface& browser,
                       TavrelPluginInterface::PluginProcessorInterface* processor);

    // A search for the window's search text, with or without the service's part.
    void startSearch (bool withWebSearch);
    // Asks the local search again for the current text.
    void requestItemsUpdate();

    void timerCallback() override {}
    void paint (juce::Graphics& g) override;
    void resized() override;

    TavrelMainComponent* mainComponent;
    TavrelManager& manager;
    PresetListBrowserInterface& presetBrowser;
    TavrelPluginInterface::PluginProcessorInterface* processorInterface;
    std::vector<std::unique_ptr<SingleCollectionFeature>> sections;
    int sectionRows = 2;
    int sectionColumns = 3;
    ProfileSearchResultsView artistsView;
    std::string localQuery;
    std::string pendingWebQuery;
    juce::Label noResultsLabel;
    // Called before a result of the service's search is shown in the window, which may be hidden.
    std::function<void()> onShowDiscover;
    // The local search: answers synchronously, one call of the callback per section.
    std::function<void (std::string query, SearchSectionCallback callback)> searchProvider;

    // Searches started with and without the service's part, and local updates asked for.
    int localSearches = 0;
    int webSearches = 0;
    int updatesRequested = 0;
};
