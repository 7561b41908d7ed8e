#pragma once

#include "common/GlobalSearchResultRow.h"
#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/IconTextEditor.h"
#include "gui/discover/quicksearch/SearchResultTree.h"
#include "gui/discover/quicksearch/SearchTreeOwner.h"
#include "gui/lookandfeel/DiscoverLookAndFeels.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TavrelItemBase;
class TavrelMainComponent;
class TavrelManager;
class GlobalSearchComponent;

// The quick search's results popup: a rounded panel in the popup colour.
class MyPopUpComponent : public AutoScalingMixin<juce::Component>
{
public:
    explicit MyPopUpComponent (GlobalSearchComponent& ownerComponent);

    void paint (juce::Graphics& g) override;

    GlobalSearchComponent* owner;
    juce::Colour background;
};

// The editor's quick search: a search field with a popup that drops down beneath it. Every change of
// the text asks the local search (installed expansions, the user's presets and traces) at once and,
// after half a second without a change, the exchange service; the answers are stored per section
// and shown as a tree of section headers, result rows and their children, two of each until the
// user asks for more, with a bar of filter buttons that narrows the tree to one section. Activating
// a row closes the popup and runs the row's action. While the popup is open the quick search is
// modal: a click outside it, Escape, or the focus leaving it closes it. Sizes are design units times
// the scale. Message thread only; the web request runs on the session's job queue.
class GlobalSearchComponent : public AutoScalingMixin<juce::Component>,
                              public juce::TextEditor::Listener,
                              public juce::KeyListener,
                              public juce::Timer,
                              public SearchTreeOwner
{
public:
    using SearchProvider = std::function<void (std::string query, SearchSectionCallback callback)>;

    // The bar above the tree: "All" and one toggle per section with rows, in one radio group.
    class FilterBarComponent : public AutoScalingMixin<juce::Component>, public juce::Button::Listener
    {
    public:
        explicit FilterBarComponent (GlobalSearchComponent& ownerComponent);
        ~FilterBarComponent() override;

        void setColourScheme (juce::Colour accent, juce::Colour background, juce::Colour selection, juce::Colour text,
                              juce::Colour secondaryText, bool repaintNow);
        // A new toggle in radio group 1 with the shared exchange style, added to the parent.
        void addFilterButton (std::unique_ptr<juce::TextButton>& target, juce::Component& parent,
                              const juce::String& text, bool toggleState);

        void paint (juce::Graphics& g) override;
        void resized() override;
        void buttonClicked (juce::Button* button) override;

        GlobalSearchComponent* owner;
        std::unique_ptr<juce::TextButton> allButton;
        std::map<std::string, std::unique_ptr<juce::TextButton>> sectionButtons;
        juce::FlexBox flexBox;
        std::array<juce::Colour, 5> colours;

    private:
        void colourButton (juce::TextButton& button) const;
    };

    GlobalSearchComponent (int width, TavrelManager& managerToUse,
                           TavrelPluginInterface::PluginProcessorInterface* processor, juce::Component* assistantPopup,
                           const std::string& componentName);
    ~GlobalSearchComponent() override;

    void setColourScheme (juce::Colour accent, juce::Colour background, juce::Colour selection, juce::Colour text,
                          juce::Colour secondaryText, bool repaintNow);
    // Closes the popup, empties the field and forgets the results; a web search in flight and the
    // waiting query are left alone.
    void resetSearch() override;

    // Each followed by a new layout.
    void setFieldWidthProportion (float proportion);
    void setFieldPositionProportion (float proportion);
    void setFieldHeight (int height);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void inputAttemptWhenModal() override;

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    // Starts the web search once the text has rested and no search is in flight.
    void timerCallback() override;

    // Stores one section's answer (rows sorted) and rebuilds.
    void setSectionResults (std::string section, std::vector<GlobalSearchResultRow> rows, double sectionScore);
    // The filter bar and the tree from the stored results; opens the popup.
    void rebuildResultTree();
    // Asks the search provider for the current query.
    void requestItemUpdate();
    // One search of the exchange service for the query on the session's job queue.
    void performWebSearch (std::string query);
    std::string getNormalisedQuery() const;
    // The show-more step: all rows of the item at that identifier path, the scroll position and the
    // other items' openness kept.
    void expandItem (const juce::String& identifierPath) override;

    // The result rows' face of the search.
    RowColours getRowColours() const override
    {
        return { accentColour, selectionColour, textColour, secondaryTextColour };
    }
    double getRowScale() const override { return scale; }
    int getRowHeight() const override { return rowHeight; }
    int getTreeLeftInset() const override { return treeLeftInset; }
    const std::string& getQuery() const override { return currentQuery; }
    juce::Component& getSearchComponent() override { return *this; }

    // The rows of one web answer: a group per creator (first appearance order) over its items.
    static std::vector<GlobalSearchResultRow>
    makeWebRows (const juce::Array<TavrelClient::TavrelEntity>& items, const std::string& query,
                 juce::Component::SafePointer<GlobalSearchComponent> weakSelf);

    bool isPopupOpen() const;
    // The component's design height while open.
    int openHeight() const;

    static constexpr int webDelayMs = 500;
    static constexpr int webPageSize = 10;

    std::unique_ptr<GlobalSearchComponentTextEditorLookAndFeel> lookAndFeel;
    int width;
    float fieldWidthProportion = 1.0f / 3.0f;
    float fieldPositionProportion = 1.0f / 3.0f;
    int fieldHeight = 30;
    int rowHeight = 24;
    int popupGap = 6;
    int treeAreaHeight = 400;
    int filterBarHeight = 47;
    int filterButtonHeight = 25;
    int treeLeftInset = 12;
    int treeIndent = 20;
    int bottomInset = 10;
    std::map<std::string, std::vector<GlobalSearchResultRow>> results;
    std::map<std::string, double> sectionScores;
    std::unique_ptr<FilterBarComponent> filterBar;
    std::unique_ptr<IconTextEditor> textField;
    SearchProvider searchProvider;
    TavrelManager& manager;
    TavrelMainComponent* discoverWindow = nullptr;
    std::function<void()> showDiscoverWindow;
    std::string pendingWebQuery;
    std::string currentQuery;
    bool webSearchInFlight = false;
    std::unique_ptr<MyTreeViewItem> rootItem;
    std::unique_ptr<MyTreeView> treeView;
    std::unique_ptr<TavrelItemBase> webItemCard;
    std::unique_ptr<MyPopUpComponent> popup;
    std::unordered_map<std::string, bool> expandedItems;
    TavrelPluginInterface::PluginProcessorInterface* processorInterface;
    juce::Colour accentColour { 0xfffd9536 };
    juce::Colour backgroundColour { 0xff2a2a2a };
    juce::Colour selectionColour { 0xff3f3f3f };
    juce::Colour textColour { 0xfffcfcfc };
    juce::Colour secondaryTextColour { 0xffb7b7b7 };
    std::function<void()> onSearchFieldClicked;

private:
    // The design size for the popup's state, applied at the scale.
    void applyDesignSize (int designHeight);
    juce::Component* assistant;
    bool beingDeleted = false;

    JUCE_DECLARE_NON_COPYABLE (GlobalSearchComponent)
};
