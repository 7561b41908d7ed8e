/*
 * Turns typing in a field into a tree of search results. A text change asks the local provider at
 * once and arms a timer for the web search; both kinds of answer end in setSectionResults, which
 * stores the rows by section and calls rebuildResultTree. That rebuild derives the filter buttons,
 * the tree and the popup's size from the stored rows, so a filter click and expandItem simply run
 * it again. The web request runs on a worker and posts its rows back to the message thread, where
 * the component's state is changed.
 */
#include "gui/discover/quicksearch/GlobalSearchComponent.h"
#include "gui/discover/DiscoverTextHelpers.h"

#include "common/SearchSectionNames.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/browser/SearchResultsView.h"
#include "gui/discover/browser/TavrelItem.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/quicksearch/QuickSearchText.h"
#include "gui/flows/TavrelManager.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/client/TavrelRequests.h"
#include "online/session/AutoLoginManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Counted in UTF-8 bytes of the normalised query, not in characters: "ab" is too short, while a
// query of one three-byte character is long enough.
constexpr int webSearchMinimumBytes = 3;
// The cut for both the rows of a section and the children of a row; showMoreTitle subtracts the
// same value, so the text follows a change here.
constexpr int visibleRows = 2;
constexpr double webRowScore = 100.0;
// Above webRowScore, so an item whose name contains the query outscores one whose name does not.
constexpr double webNameMatchScore = 120.0;
constexpr int allButtonWidth = 76;
constexpr int filterButtonMargin = 4;
constexpr int filterButtonPadding = 20;
constexpr int filterBarLeft = 10;

using DiscoverText::fromUtf8;

// The total must exceed visibleRows, or the unsigned subtraction wraps. Both callers ask from
// inside a loop whose index has reached 2, so the total is at least 3; five rows give "Show 3
// more".
juce::String showMoreTitle (size_t total)
{
    return "Show " + juce::String (static_cast<int> (total - visibleRows)) + " more";
}

// Rows without children add nothing: two groups with 3 and 1 children count as 4, the number a
// filter button shows.
size_t countChildren (const std::vector<GlobalSearchResultRow>& rows)
{
    size_t count = 0;
    for (const auto& row : rows)
        count += row.children.size();
    return count;
}
} // namespace

MyPopUpComponent::MyPopUpComponent (GlobalSearchComponent& ownerComponent) : owner (&ownerComponent)
{
    // The panel itself lets clicks through, while the filter bar and the tree inside it still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
}

void MyPopUpComponent::paint (juce::Graphics& g)
{
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), static_cast<float> (owner->bottomInset));
}

GlobalSearchComponent::FilterBarComponent::FilterBarComponent (GlobalSearchComponent& ownerComponent)
    : owner (&ownerComponent)
{
    setName ("FilterBarComponent");
    setInterceptsMouseClicks (false, true);
    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::noWrap;
    flexBox.alignContent = juce::FlexBox::AlignContent::center;
    flexBox.alignItems = juce::FlexBox::AlignItems::center;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::flexStart;
}

GlobalSearchComponent::FilterBarComponent::~FilterBarComponent()
{
    for (auto& [name, button] : sectionButtons)
        button->removeListener (this);
    if (allButton != nullptr)
        allButton->removeListener (this);
}

void GlobalSearchComponent::FilterBarComponent::colourButton (juce::TextButton& button) const
{
    button.setColour (juce::TextButton::textColourOnId, colours[3]);
    button.setColour (juce::TextButton::textColourOffId, colours[3]);
    button.setColour (juce::TextButton::buttonColourId, colours[2]);
    // The cast picks the overload that takes alpha from 0 to 255: 0x4c is 76, so a button that is
    // on shows the accent at about 30 percent.
    button.setColour (juce::TextButton::buttonOnColourId, colours[0].withAlpha (static_cast<juce::uint8> (0x4c)));
}

void GlobalSearchComponent::FilterBarComponent::setColourScheme (juce::Colour accent, juce::Colour background,
                                                                 juce::Colour selection, juce::Colour text,
                                                                 juce::Colour secondaryText, bool repaintNow)
{
    // colourButton reads this array by index, so the order here must stay: 0 is the accent, 2 the
    // selection and 3 the text.
    colours = { accent, background, selection, text, secondaryText };
    if (allButton != nullptr)
        colourButton (*allButton);
    for (auto& [name, button] : sectionButtons)
        colourButton (*button);
    if (repaintNow)
        repaint();
}

void GlobalSearchComponent::FilterBarComponent::addFilterButton (std::unique_ptr<juce::TextButton>& target,
                                                                 juce::Component& parent, const juce::String& text,
                                                                 bool toggleState)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setClickingTogglesState (true);
    button->setRadioGroupId (1);
    // Set before the listener is added and without a notification: rebuildResultTree calls this
    // midway, and a click message reaching buttonClicked would start a nested rebuild.
    button->setToggleState (toggleState, juce::dontSendNotification);
    button->addListener (this);
    button->setLookAndFeel (&TavrelLookAndFeel::getInstance());
    button->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    button->getProperties().set ("TextButtonFontProportion", 0.87);
    // The parent only displays the button; ownership goes to the target. Callers pass the filter
    // bar as parent for "All" and the sections alike, because a JUCE radio group works among
    // siblings.
    parent.addAndMakeVisible (*button);
    target = std::move (button);
}

void GlobalSearchComponent::FilterBarComponent::paint (juce::Graphics&) {}

void GlobalSearchComponent::FilterBarComponent::resized()
{
    // The indent also comes off the width, which stops at 0 for a very narrow bar. At scale 1.5
    // the indent is 15 pixels.
    const int left = static_cast<int> (filterBarLeft * scale);
    flexBox.performLayout (juce::Rectangle<int> (left, 0, juce::jmax (0, getWidth() - left), getHeight()));
}

void GlobalSearchComponent::FilterBarComponent::buttonClicked (juce::Button*)
{
    // Which button was clicked does not matter, as the rebuild reads the toggle states itself.
    owner->rebuildResultTree();
}

GlobalSearchComponent::GlobalSearchComponent (int widthToUse, TavrelManager& managerToUse,
                                              TavrelPluginInterface::PluginProcessorInterface* processor,
                                              juce::Component* assistantPopup, const std::string& componentName)
    : width (widthToUse), manager (managerToUse), processorInterface (processor), assistant (assistantPopup)
{
    setName (fromUtf8 (componentName));
    setInterceptsMouseClicks (false, true);

    textField = std::make_unique<IconTextEditor>();
    const auto searchIcon = CorvaneResourceLoader::getDrawable ("IconSearch.svg");
    const auto clearIcon = CorvaneResourceLoader::getDrawable ("IconReset.svg");
    textField->setIcon (searchIcon.get(), juce::Colours::black);
    textField->setClearButton (clearIcon.get(), juce::Colours::black);
    textField->setIconHeightProportion (0.5f);
    textField->setFontHeightProportion (0.522f);
    textField->setClearButtonHeightProportion (0.5f);
    textField->setExtraTextIndents (2, 0);
    textField->setJustification (juce::Justification::centredLeft);
    textField->getProperties().set ("MenuIsOpen", "false");
    textField->addListener (this);
    textField->addKeyListener (this);
    textField->onClearButtonClicked = [this] { resetSearch(); };
    textField->onFocusGained = [this] (juce::Component::FocusChangeType cause)
    {
        // Focus that arrives by keyboard or from code does not count as a click on the field.
        if (cause == juce::Component::focusChangedByMouseClick && onSearchFieldClicked)
            onSearchFieldClicked();
    };
    textField->onTextChange = [this]
    {
        if (assistant != nullptr)
            assistant->setVisible (false);
    };
    addAndMakeVisible (*textField);

    treeView = std::make_unique<MyTreeView> ("Search Results List");
    treeView->setRootItemVisible (false);
    treeView->setDefaultOpenness (true);
    // The tree listens to its own nested children too, so mouse events over components inside it
    // reach it as well.
    treeView->addMouseListener (treeView.get(), true);
    treeView->addKeyListener (this);

    popup = std::make_unique<MyPopUpComponent> (*this);
    // Added hidden; the first rebuild shows it.
    addChildComponent (*popup);
    filterBar = std::make_unique<FilterBarComponent> (*this);
    popup->addAndMakeVisible (*filterBar);
    filterBar->addFilterButton (filterBar->allButton, *filterBar, "All", true);
    popup->addAndMakeVisible (*treeView);

    lookAndFeel = std::make_unique<GlobalSearchComponentTextEditorLookAndFeel>();
    textField->setLookAndFeel (lookAndFeel.get());
    treeView->setLookAndFeel (lookAndFeel.get());

    // Must come after the parts are made: it writes to the popup, the filter bar, the look and
    // feel, the field and the tree without checking for null.
    setColourScheme (accentColour, backgroundColour, selectionColour, textColour, secondaryTextColour, false);
    applyDesignSize (fieldHeight);
}

GlobalSearchComponent::~GlobalSearchComponent()
{
    // While every part is still there: losing the focus resets the search.
    giveAwayKeyboardFocus();
    // From here on focusOfChildComponentChanged does nothing; otherwise a focus change during the
    // teardown could run resetSearch on parts already destroyed.
    beingDeleted = true;
    stopTimer();
    if (isCurrentlyModal (false))
        exitModalState (0);
    // A JUCE tree view does not own its root item, so the root is detached before rootItem is
    // destroyed further down.
    treeView->setRootItem (nullptr);
    treeView->removeKeyListener (this);
    treeView->removeMouseListener (treeView.get());
    textField->removeKeyListener (this);
    textField->removeListener (this);
    textField->setLookAndFeel (nullptr);
    treeView->setLookAndFeel (nullptr);
    webItemCard.reset();
    // A JUCE parent does not delete its children: the tree and the bar are only detached here and
    // go with their own pointers below.
    popup.reset();
    treeView.reset();
    rootItem.reset();
    textField.reset();
    filterBar.reset();
}

void GlobalSearchComponent::applyDesignSize (int designHeight)
{
    baseWidth = width;
    baseHeight = designHeight;
    setSizeFromBase();
}

int GlobalSearchComponent::openHeight() const
{
    // With the initial values this is 30 + 6 + 400 = 436, or 483 with the bar's 47. isVisible
    // reads the bar's own flag, so the sum is already right while the popup is still hidden.
    return fieldHeight + popupGap + treeAreaHeight + (filterBar->isVisible() ? filterBarHeight : 0);
}

bool GlobalSearchComponent::isPopupOpen() const
{
    return popup->isVisible();
}

void GlobalSearchComponent::setColourScheme (juce::Colour accent, juce::Colour background, juce::Colour selection,
                                             juce::Colour text, juce::Colour secondaryText, bool repaintNow)
{
    accentColour = accent;
    backgroundColour = background;
    selectionColour = selection;
    textColour = text;
    secondaryTextColour = secondaryText;
    popup->background = background;
    if (repaintNow)
        popup->repaint();
    filterBar->setColourScheme (accent, background, selection, text, secondaryText, repaintNow);
    lookAndFeel->arrowColour = text;
    lookAndFeel->separatorColour = secondaryText;

    textField->placeholderText = "Quick search...";
    textField->placeholderColour = text;
    textField->setColour (juce::TextEditor::backgroundColourId, background);
    textField->setColour (juce::TextEditor::textColourId, text);
    textField->setColour (juce::TextEditor::highlightedTextColourId, accent);
    textField->setColour (juce::TextEditor::highlightColourId, selection);
    textField->setColour (juce::CaretComponent::caretColourId, accent.withAlpha (static_cast<juce::uint8> (0x80)));
    textField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    textField->setColour (IconTextEditor::iconFocusedColourId, accent);
    textField->setColour (IconTextEditor::iconColourId, text);
    textField->setColour (IconTextEditor::clearButtonColourId, text);

    treeView->setColour (juce::TreeView::backgroundColourId, background);
    // Alpha 0 hides the tree's own selection fill; the rows get the selection colour through
    // getRowColours instead.
    treeView->setColour (juce::TreeView::selectedItemBackgroundColourId,
                         selection.withAlpha (static_cast<juce::uint8> (0)));
    if (repaintNow)
        repaint();
}

void GlobalSearchComponent::resetSearch()
{
    popup->setVisible (false);
    // The items are only detached: rootItem keeps them alive until the next rebuild, so a row
    // whose click led here is not deleted during its own call.
    treeView->setRootItem (nullptr);
    expandedItems.clear();
    // A change message would reach textEditorTextChanged, whose rebuild opens the popup again.
    textField->juce::TextEditor::clear();
    // Emptied without a change message, so the field's clear button is told here.
    textField->updateClearButtonVisibility();
    textField->repaint();
    results.clear();
    sectionScores.clear();
    exitModalState (0);
    textField->getProperties().set ("MenuIsOpen", "false");
    textField->repaint();
    applyDesignSize (fieldHeight);
}

void GlobalSearchComponent::setFieldWidthProportion (float proportion)
{
    fieldWidthProportion = proportion;
    resized();
}

void GlobalSearchComponent::setFieldPositionProportion (float proportion)
{
    fieldPositionProportion = proportion;
    resized();
}

void GlobalSearchComponent::setFieldHeight (int height)
{
    fieldHeight = height;
    resized();
}

void GlobalSearchComponent::paint (juce::Graphics&) {}

void GlobalSearchComponent::resized()
{
    const auto s = scale;
    textField->setBounds (static_cast<int> (fieldPositionProportion * width * s), 0,
                          static_cast<int> (width * fieldWidthProportion * s), static_cast<int> (fieldHeight * s));
    // Field and gap are added before scaling, so the result is truncated once: at scale 1.25 the
    // 36 units give 45 pixels, where 37 and 7 taken separately would give 44.
    const int popupTop = static_cast<int> ((fieldHeight + popupGap) * s);
    // The popup is placed first because the bar and the tree below are measured from its new size.
    if (popup->isVisible())
    {
        popup->scale = s;
        popup->setBounds (0, popupTop, getWidth(), juce::jmax (0, getHeight() - popupTop));
    }
    const int barHeight = static_cast<int> (filterBarHeight * s);
    if (filterBar->isVisible())
    {
        filterBar->scale = s;
        filterBar->setBounds (0, 0, popup->getWidth(), barHeight);
    }
    if (treeView->isVisible())
    {
        const int left = static_cast<int> (treeLeftInset * s);
        // Without the bar the tree starts at the popup's top edge, matching openHeight, which then
        // leaves the bar's height out.
        const int top = filterBar->isVisible() ? barHeight : 0;
        treeView->setBounds (left, top, popup->getWidth() - left,
                             juce::jmax (0, popup->getHeight() - top - static_cast<int> (bottomInset * s)));
    }
    treeView->setIndentSize (static_cast<int> (treeIndent * s));
    // After resetSearch the root item still exists but belongs to no view, hence the second test.
    if (rootItem != nullptr && rootItem->getOwnerView() != nullptr)
        rootItem->treeHasChanged();
}

void GlobalSearchComponent::focusOfChildComponentChanged (FocusChangeType cause)
{
    if (beingDeleted)
        return;
    if (cause == focusChangedDirectly)
        giveAwayKeyboardFocus();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that is now nowhere, or in a component outside this one, ends the search.
    if (focused == nullptr || (focused != this && ! isParentOf (focused)))
        resetSearch();
}

void GlobalSearchComponent::inputAttemptWhenModal()
{
    resetSearch();
}

bool GlobalSearchComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // False leaves the key unhandled, so combinations with a modifier go on to whatever else takes
    // them.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (originatingComponent == textField.get())
    {
        // Down in the field does the same as Return: it moves on to the first row of the tree.
        if (key.isKeyCode (juce::KeyPress::downKey))
        {
            textEditorReturnKeyPressed (*textField);
            return true;
        }
        return false;
    }
    if (originatingComponent != treeView.get())
        return false;

    const auto backToField = [this]
    {
        textField->grabKeyboardFocus();
        textField->moveCaretToEnd();
        return true;
    };
    if (key.isKeyCode (juce::KeyPress::escapeKey))
        return backToField();
    if (key.isKeyCode (juce::KeyPress::upKey))
    {
        // Up leaves the tree from its top row only; from any other row the key stays unhandled
        // here and the tree moves its selection.
        auto* selected = treeView->getSelectedItem (0);
        if (selected != nullptr && selected == treeView->getItemOnRow (0))
            return backToField();
    }
    return false;
}

void GlobalSearchComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The root is not shown, so row 0 is the first section header. Null means the tree is empty,
    // and the focus then stays in the field.
    auto* first = treeView->getItemOnRow (0);
    if (first == nullptr)
        return;
    treeView->grabKeyboardFocus();
    first->setSelected (true, true, juce::sendNotification);
    treeView->scrollToKeepItemVisible (first);
}

void GlobalSearchComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    resetSearch();
}

void GlobalSearchComponent::textEditorFocusLost (juce::TextEditor&) {}

std::string GlobalSearchComponent::getNormalisedQuery() const
{
    return QuickSearchText::normaliseQuery (textField->getText());
}

void GlobalSearchComponent::textEditorTextChanged (juce::TextEditor&)
{
    expandedItems.clear();
    // Takes the web rows of the previous text away at once. The rebuild behind this call is also
    // what opens the popup on the first typed character.
    setSectionResults (SEARCH_SECTION_DISCOVER, {}, 0.0);
    currentQuery = getNormalisedQuery();
    requestItemUpdate();

    auto query = getNormalisedQuery();
    if (query.size() >= static_cast<size_t> (webSearchMinimumBytes) && discoverWindow != nullptr)
    {
        pendingWebQuery = std::move (query);
        // Starting a running timer restarts its countdown, so each further change pushes the web
        // search back by the full delay.
        startTimer (webDelayMs);
    }
}

void GlobalSearchComponent::requestItemUpdate()
{
    if (currentQuery.empty() || ! searchProvider)
        return;
    // The provider may answer after this component is gone; the callback then finds a null pointer
    // and drops the rows.
    juce::Component::SafePointer<GlobalSearchComponent> self (this);
    searchProvider (currentQuery,
                    [self] (std::string section, std::vector<GlobalSearchResultRow> rows, double sectionScore)
                    {
                        if (self != nullptr)
                            self->setSectionResults (std::move (section), std::move (rows), sectionScore);
                    });
}

void GlobalSearchComponent::timerCallback()
{
    // The timer is left running on this path, so a search held back by one in flight is tried
    // again at the next tick.
    if (getNormalisedQuery() != pendingWebQuery || webSearchInFlight)
        return;
    stopTimer();
    // Set before the call, because performWebSearch clears the flag itself when there is no
    // session; set afterwards, it would stay on and block later searches.
    webSearchInFlight = true;
    performWebSearch (pendingWebQuery);
}

std::vector<GlobalSearchResultRow>
GlobalSearchComponent::makeWebRows (const juce::Array<TavrelClient::TavrelEntity>& items, const std::string& query,
                                    juce::Component::SafePointer<GlobalSearchComponent> weakSelf)
{
    // The map orders creators by name, so this list keeps the order in which they first appear:
    // items by B, A, B give B with two items, then A with one.
    std::vector<std::string> creators;
    std::map<std::string, std::vector<const TavrelClient::TavrelEntity*>> groups;
    // Only the items asked for: a longer page would build rows nobody asked to see.
    const int count = std::min (items.size(), webPageSize);
    for (int i = 0; i < count; ++i)
    {
        const auto& item = items.getReference (i);
        auto& group = groups[item.userName];
        if (group.empty())
            creators.push_back (item.userName);
        // Plain pointers into the caller's array, which stays unchanged for the whole call.
        group.push_back (&item);
    }

    const auto loweredQuery = fromUtf8 (query).toLowerCase();
    std::vector<GlobalSearchResultRow> rows;
    for (const auto& creator : creators)
    {
        GlobalSearchResultRow group (
            creator, std::string ("(") + SEARCH_SECTION_DISCOVER + ")",
            [weakSelf, creator]
            {
                auto* self = weakSelf.getComponent();
                if (self == nullptr)
                    return;
                if (self->showDiscoverWindow)
                    self->showDiscoverWindow();
                // Read after showDiscoverWindow has run, so a window set during that call is used.
                if (self->discoverWindow != nullptr)
                    self->discoverWindow->showUserProfile (creator);
            },
            1, webRowScore);
        for (const auto* item : groups[creator])
        {
            // Case is ignored on both sides. For the query "bass", "Deep Bass" scores 120 and
            // "Soft Pad" 100; if one creator made both, the group takes 120.
            const auto score =
                fromUtf8 (item->name).toLowerCase().contains (loweredQuery) ? webNameMatchScore : webRowScore;
            group.children.emplace_back (
                std::string(), item->name,
                [weakSelf, entity = *item]
                {
                    auto* self = weakSelf.getComponent();
                    if (self == nullptr || self->discoverWindow == nullptr)
                        return;
                    // Held in a member so that the card outlives this action; the next saved item
                    // replaces it.
                    self->webItemCard =
                        std::make_unique<TavrelItemBase> (entity, self->manager, *self->discoverWindow, false);
                    self->addChildComponent (*self->webItemCard);
                    self->webItemCard->initiateSave (self->processorInterface);
                },
                0, score);
            group.score = std::max (group.score, score);
        }
        rows.push_back (std::move (group));
    }
    return rows;
}

void GlobalSearchComponent::performWebSearch (std::string query)
{
    juce::Component::SafePointer<GlobalSearchComponent> self (this);
    auto* session = manager.autoLoginManager.get();
    if (session == nullptr)
    {
        webSearchInFlight = false;
        return;
    }
    // The job runs on the session's own pool, whose owner waits for it before going: a plain pointer
    // is enough, and a shared one could be the last and end the session on the pool's own thread.
    session->postJob (
        [self, query, session, context = manager.serviceContext]
        {
            // The login and the request both run on the worker, which keeps the message thread
            // free while they wait.
            session->loginToService (false);
            TavrelClient::PresetsFilter filter;
            filter.page = 1;
            filter.pageSize = webPageSize;
            filter.sortOrder = 1;
            filter.search = fromUtf8 (query);
            juce::String error;
            TavrelClient::PresetsPageResult page;
            TavrelClient::requestPresets (error, context, filter, page, true);
            // A failed request yields no rows, so it looks like a search that found nothing.
            // makeWebRows is static and merely copies the weak pointer into the actions, which is
            // why it can run on the worker.
            auto rows =
                error.isEmpty() ? makeWebRows (page.page.items, query, self) : std::vector<GlobalSearchResultRow>();
            juce::MessageManager::callAsync (
                [self, rows = std::move (rows)]() mutable
                {
                    // Tested on the message thread, where components are deleted, so the pointer
                    // cannot become null between this test and the calls below.
                    if (self == nullptr)
                        return;
                    self->webSearchInFlight = false;
                    self->setSectionResults (SEARCH_SECTION_DISCOVER, std::move (rows), 0.0);
                });
        });
}

void GlobalSearchComponent::setSectionResults (std::string section, std::vector<GlobalSearchResultRow> rows,
                                               double sectionScore)
{
    // Sorted before storing, because the rebuild shows the first two rows and cuts the rest: this
    // order decides which rows stay in view.
    SearchResultsView::sortRows (rows);
    results[section] = std::move (rows);
    sectionScores[section] = sectionScore;
    rebuildResultTree();
}

void GlobalSearchComponent::rebuildResultTree()
{
    // The popup opens or its rows change under a pointer that may rest there while the user types.
    treeView->notePointerAtRest();
    // The view must let go of the old root first, because assigning rootItem deletes it with all
    // its items.
    treeView->setRootItem (nullptr);
    rootItem =
        std::make_unique<MyTreeViewItem> (MyTreeViewItem::rootItem, std::string(), std::string(), nullptr, this, 0.0);

    // Tests for stored sections, not rows: after a text change the web section is present even
    // without rows, so the bar shows with "All" alone.
    if (results.empty())
        filterBar->setVisible (false);
    else
    {
        auto& buttons = filterBar->sectionButtons;
        for (auto it = buttons.begin(); it != buttons.end();)
        {
            const auto found = results.find (it->first);
            // A section that lost its rows loses its button, and with it a filter set on that
            // section.
            if (found == results.end() || found->second.empty())
            {
                it->second->removeListener (filterBar.get());
                it = buttons.erase (it);
            }
            else
                ++it;
        }
        const bool anyOn = std::any_of (buttons.begin(), buttons.end(),
                                        [] (const auto& entry) { return entry.second->getToggleState(); });
        // "All" follows from the section buttons: when the chosen section's button was just
        // erased, none is on and the tree shows every section again.
        filterBar->allButton->setToggleState (! anyOn, juce::dontSendNotification);

        const auto s = static_cast<float> (scale);
        const auto margin = juce::FlexItem::Margin (filterButtonMargin * s);
        auto& flex = filterBar->flexBox;
        // Flex items hold plain component pointers, so the old list, which may name erased
        // buttons, is replaced as a whole.
        flex.items.clear();
        flex.items.add (juce::FlexItem (*filterBar->allButton)
                            .withWidth (allButtonWidth * s)
                            .withHeight (filterButtonHeight * s)
                            .withMargin (margin)
                            .withFlex (0.0f, 1.0f));
        const int fontButtonHeight = static_cast<int> (filterButtonHeight * scale);
        for (const auto& [section, rows] : results)
        {
            if (rows.empty())
                continue;
            const auto label =
                fromUtf8 (section) + " (" + juce::String (static_cast<juce::int64> (countChildren (rows))) + ")";
            // A section without a button gets an empty slot here, which addFilterButton fills.
            // Existing buttons are kept, so their toggle state survives the rebuild.
            auto& button = buttons[section];
            if (button != nullptr)
            {
                if (button->getButtonText() != label)
                    button->setButtonText (label);
            }
            else
                filterBar->addFilterButton (button, *filterBar, label, false);
            // Measured with the button's own look and feel at the scaled height, so label widths
            // are already in pixels; only the padding still needs scaling. At scale 1.5, a label
            // 81.3 wide gives 82 + 30 = 112.
            const auto font = button->getLookAndFeel().getTextButtonFont (*button, fontButtonHeight);
            const auto labelWidth = std::ceil (font.getStringWidthFloat (label));
            flex.items.add (juce::FlexItem (*button)
                                .withWidth (labelWidth + filterButtonPadding * s)
                                .withHeight (filterButtonHeight * s)
                                .withMargin (margin));
        }
        // Buttons made in the loop above have no scheme colours until this call.
        filterBar->setColourScheme (accentColour, backgroundColour, selectionColour, textColour, secondaryTextColour,
                                    false);
        filterBar->setVisible (true);
        // Called directly, since the buttons may have changed while the bar's bounds stayed the
        // same, and JUCE lays out only on a size change.
        filterBar->resized();
    }

    // Empty means no filter.
    std::string selectedSection;
    if (! filterBar->allButton->getToggleState())
        for (const auto& [section, button] : filterBar->sectionButtons)
            if (button->getToggleState())
            {
                selectedSection = section;
                break;
            }

    SearchItemComparator comparator;
    for (const auto& [section, rows] : results)
    {
        if ((! selectedSection.empty() && section != selectedSection) || rows.empty())
            continue;
        const auto stored = sectionScores.find (section);
        auto* header = new MyTreeViewItem (MyTreeViewItem::sectionHeader, section, std::string(), nullptr, this,
                                           stored != sectionScores.end() ? stored->second : 0.0);
        // The parent takes ownership of the item. It is added before its rows because a JUCE
        // identifier path is built from the item's parents, and the lookup in expandedItems below
        // needs the full path.
        rootItem->addSubItemSorted (comparator, header);
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            header->score = std::max (header->score, row.score);
            // With five rows and no expansion, indexes 0 and 1 become rows and index 2 adds "Show
            // 3 more" and ends the loop. An expanded section runs through all five.
            if (i >= static_cast<size_t> (visibleRows)
                && expandedItems.count (header->getItemIdentifierString().toStdString()) == 0)
            {
                // Appended instead of sorted in, and followed by the break, so it stays the last
                // row of its section.
                header->addSubItem (new MyTreeViewItem (MyTreeViewItem::showMoreRow,
                                                        showMoreTitle (rows.size()).toStdString(), std::string(),
                                                        nullptr, this, -1.0));
                break;
            }
            auto* rowItem =
                new MyTreeViewItem (MyTreeViewItem::resultRow, row.title, row.subtitle, row.action, this, row.score);
            // Added to the header before its children are built, again so that its identifier path
            // is complete for the lookup below.
            header->addSubItemSorted (comparator, rowItem);
            for (size_t j = 0; j < row.children.size(); ++j)
            {
                const auto& child = row.children[j];
                // The same cut one level down, keyed by the row's own path, so each group expands
                // separately from its section.
                if (j >= static_cast<size_t> (visibleRows)
                    && expandedItems.count (rowItem->getItemIdentifierString().toStdString()) == 0)
                {
                    rowItem->addSubItem (new MyTreeViewItem (MyTreeViewItem::showMoreRow,
                                                             showMoreTitle (row.children.size()).toStdString(),
                                                             std::string(), nullptr, this, -1.0));
                    break;
                }
                rowItem->addSubItemSorted (comparator,
                                           new MyTreeViewItem (MyTreeViewItem::childRow, child.title, child.subtitle,
                                                               child.action, this, child.score));
            }
        }
    }

    treeView->setRootItem (rootItem.get());
    popup->setVisible (true);
    // Needs the bar's visibility settled above, as openHeight depends on it.
    applyDesignSize (openHeight());
    // The size is often unchanged from the last rebuild, and then this explicit call is what lays
    // out the new tree and bar.
    resized();
    popup->repaint();
    textField->repaint();
    // Rebuilds also run while the popup is open, so the modal state is entered only if this
    // component is not already the foremost modal one.
    if (! isCurrentlyModal (true))
        enterModalState (true);
}

void GlobalSearchComponent::expandItem (const juce::String& identifierPath)
{
    auto& viewport = *treeView->getViewport();
    // Taken before the rebuild, which replaces all the items and with them the view's position.
    const auto position = viewport.getViewPosition();
    MyTreeView::MouseListenerSuspender suspender (*treeView);
    const auto openness = treeView->getOpennessState (false);
    // The path is copied into the map before the rebuild deletes the old items.
    expandedItems[identifierPath.toStdString()] = true;
    rebuildResultTree();
    // Null when the tree had no root to record. Items are matched by identifier, so those the user
    // closed are closed again in the new tree.
    if (openness != nullptr)
        treeView->restoreOpennessState (*openness, false);
    // Last, because restoring the openness changes the content's height, which limits how far the
    // view can scroll.
    viewport.setViewPosition (position);
}
