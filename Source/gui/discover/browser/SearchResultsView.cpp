#include "gui/discover/browser/SearchResultsView.h"

#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/fonts/CorvaneFonts.h"

SearchResultsView::SearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse,
                                      PresetListBrowserInterface& browser,
                                      TavrelPluginInterface::PluginProcessorInterface* processor)
    : mainComponent (window), manager (managerToUse), presetBrowser (browser), processorInterface (processor)
{
    noResultsLabel.setText ("No search results found.", juce::dontSendNotification);
    if (window != nullptr)
    {
        auto expansions = [window]
        {
            window->artistExpansionsView.packKind = ArtistExpansionsViewV2::allExpansions;
            window->showPopularPacks();
        };
        auto openInBrowser = [this, window]
        {
            if (window->onClose)
                window->onClose();
            presetBrowser.showAllPacksInBrowser (localQuery);
        };
        auto community = [this, window] { window->showBrowseList (3, pendingWebQuery); };
        sections.push_back (std::make_unique<SingleCollectionFeature> (
            *window, "Expansions", sectionRows, sectionColumns, std::vector<std::unique_ptr<juce::Component>> {},
            SingleCollectionFeature::RowKey {}, expansions, openInBrowser, ""));
        sections.push_back (
            std::make_unique<SingleCollectionFeature> (*window, "From the Community", sectionRows, sectionColumns,
                                                       std::vector<std::unique_ptr<juce::Component>> {},
                                                       SingleCollectionFeature::RowKey {}, community, nullptr, ""));
        for (auto& section : sections)
            addAndMakeVisible (*section);
    }
    addAndMakeVisible (artistsView);
    noResultsLabel.setFont (
        CorvaneFonts::interRegular (static_cast<float> (20 * (window != nullptr ? window->scale : 1.0))));
    noResultsLabel.setJustificationType (juce::Justification::centred);
    noResultsLabel.setColour (juce::Label::textColourId, juce::Colour (0xffaeaeae));
    addChildComponent (noResultsLabel);
}

void SearchResultsView::startSearch (bool withWebSearch)
{
    noResultsLabel.setVisible (false);
    ++(withWebSearch ? webSearches : localSearches);
    requestItemsUpdate();
}

void SearchResultsView::requestItemsUpdate()
{
    ++updatesRequested;
}

void SearchResultsView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void SearchResultsView::resized()
{
    noResultsLabel.setBounds (getLocalBounds());
}
