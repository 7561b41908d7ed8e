/*
 * Lists the presets of one pack or of all indexed packs, and lets the user load, rate, favourite
 * or copy them. While `initialised` is false, each call of refreshLoadState reads the load state
 * and starts the load, shows the animation, or ends with rows or an error text, so it has to be
 * called again until the load is over. Rows for all packs are copied from a cache built from the
 * pack indexes; those of one pack are read from its program bank. Rows are tied to presets by pack
 * and preset name, which loading, rating and favourites use as their key.
 */
#include "gui/library/PackBrowserComponent.h"

#include "common/HeaderConstants.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/core/Log.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/library/LibraryViews.h"
#include "gui/library/RatingColumnComponent.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/views/PresetInfoComponent.h"
#include "presets/core/PackRatings.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace
{
// The columns in factory order: the hearts first, Notes last.
const juce::Array<int> packBrowserColumnIds { 14, 1, 2, 3, 4, 5, 12, 6, 7, 10, 11, 9, 13, 8 };

std::vector<std::pair<int, juce::String>> makePackBrowserFilterCategories()
{
    std::vector<std::pair<int, juce::String>> categories;
    // The order of the lists, which is independent of the column order above. Ids are one higher
    // than their title's index, so id 13 takes the title at index 12.
    for (const int column : { 2, 9, 10, 3, 4, 5, 12, 6, 7, 13 })
        categories.emplace_back (column, packBrowserColumnTitles[column - 1]);
    return categories;
}
const std::vector<std::pair<int, juce::String>> packBrowserFilterCategories = makePackBrowserFilterCategories();

// The row attributes of an index row's values, in order; the first eight are always read, the last
// four only where a row has them.
const char* const indexAttributes[] = { "Preset", "Pack",  "Amplifier",  "Cabinet",  "Microphone", "Guitar",
                                        "Pickup", "Notes", "Instrument", "GainType", "GainLevel",  "Stomp" };
// Counts entries from the front of the array above, so moving a name across this border changes
// whether a short row gets an empty text or no attribute at all.
constexpr int alwaysReadIndexValues = 8;

const char* const shortProductName = "Corvane";
// Joins pack and preset into the key of a favourite, as in "Some Pack;Lead". isFavourite and
// setFavourite have to build the same key, and favourites stored under it are no longer found if
// the separator changes.
const char* const favouriteKeySeparator = ";";

constexpr int loadingFrameCount = 24;
constexpr float loadingCycleMs = 2000.0f;
// The animation is drawn at half the size of its frames.
constexpr int loadingDesignSide = 32;
constexpr int fetchingLabelWidth = 800;
constexpr int fetchingLabelHeight = 72;

// Must not be 0, which is what a JUCE menu reports when it is dismissed without a choice.
constexpr int saveToMyPresetsItemId = 1;

Norvex::String toNorvex (const juce::String& text)
{
    return Norvex::String (text.toRawUTF8());
}

// Decoded explicitly as UTF-8, because a juce::String made from a plain char pointer expects ASCII
// and would garble accented names.
juce::String fromNorvex (const Norvex::String& text)
{
    return juce::String::fromUTF8 (text.toUTF8());
}
} // namespace

const char* const PackBrowserComponent::fetchingText = "Fetching Traces from all Licensed Packs.\nPlease be patient...";
const char* const PackBrowserComponent::packErrorText =
    "An error has occurred when trying to load the selected Preset Pack.\nPlease try to reinstall it and reload your "
    "project.\nIf the problem persists, contact the support.";
const char* const PackBrowserComponent::indexesErrorText =
    "An error has occurred when trying to fetch the Presets list.\nPlease try to reinstall your Profile Packs and "
    "reload your project.\nIf the problem persists, contact the support.";

juce::String PackBrowserComponent::packVersionText()
{
    return juce::String ("This Preset Pack needs an updated ") + shortProductName
           + " version to be loaded.\nPlease update to the latest version and reload your project.\nIf the problem "
             "persists, contact the support.";
}

juce::String PackBrowserComponent::indexesVersionText()
{
    return juce::String ("This operation requires an updated ") + shortProductName
           + " version.\nPlease update to the latest version and reload your project.\nIf the problem persists, "
             "contact the support.";
}

//==============================================================================
PackBrowserComponent::PackBrowserComponent (LibraryProcessorInterface& processorToUse, BrowserMode browserMode,
                                            PluginGlobalSettings& settings)
    : PresetBrowserBase (processorToUse, settings,
                         { "PackBrowserComponent", packBrowserColumnTitles, packBrowserFilterCategories,
                           PluginGlobalSettings::presetTable, PluginGlobalSettings::presetFilterPanel,
                           processorToUse.getPackBrowserState(), "Load random preset", &packBrowserColumnIds,
                           favouriteColumn }),
      mode (browserMode), loadingAnimation (CorvaneResourceLoader::getImage ("AnimationLoading.png"), loadingFrameCount,
                                            false, "AnimationLoading", loadingCycleMs)
{
    // Clicks pass through the animation to whatever lies below it.
    loadingAnimation.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (loadingAnimation);
    fetchingLabel.setText (fetchingText, juce::dontSendNotification);
    fetchingLabel.setJustificationType (juce::Justification::centredTop);
    fetchingLabel.setSize (fetchingLabelWidth, fetchingLabelHeight);
    addAndMakeVisible (fetchingLabel);
    // The base restored the columns before this browser's widths were in place.
    browserTable.restoreColumns (processorToUse.getPackBrowserState().columns, designWidth);
    // This call and the next run here because the base class's constructor can't reach the
    // overrides, and the label and animation they treat did not exist at that time.
    updateColourScheme();
    layoutComponents();
}

PackBrowserComponent::~PackBrowserComponent()
{
    // The rating cells call back into this browser: they go before it does.
    table.setModel (nullptr);
}

// Returns 0 for a column that has no fixed width.
int PackBrowserComponent::getFixedColumnWidth (int columnId)
{
    switch (columnId)
    {
        case gainLevelColumn: return 110;
        case ratingColumn: return 80;
        case favouriteColumn: return 20;
        default: return 0;
    }
}

//==============================================================================
void PackBrowserComponent::showReady (bool showTable, const juce::String& message)
{
    // Both signs of loading go first, so that neither stays on top of the table or of an error
    // text.
    loadingAnimation.setVisible (false);
    fetchingLabel.setVisible (false);
    showTableOrMessage (showTable, message);
}

void PackBrowserComponent::showLoading (bool withFetchingText)
{
    showTableOrMessage (false, {});
    // Hidden after the call above and not before it, so that whatever that call did to the label
    // is overruled and no empty message shows beside the animation.
    emptyMessageLabel.setVisible (false);
    loadingAnimation.setVisible (true);
    fetchingLabel.setVisible (withFetchingText);
    // Every pass that still finds the load running moves the animation on.
    loadingAnimation.advanceFrame();
}

void PackBrowserComponent::refreshLoadState()
{
    filterToggleButton.setToggleState (filterPanelShown, juce::dontSendNotification);
    const auto [currentPackName, currentPresetName] = libraryProcessor.getCurrentPackPreset();
    // True once an outcome is reached, an error included. A failed load is therefore not tried
    // again by later calls, only after resetSearchAndFilters has cleared the flag.
    if (! initialised)
    {
        fetchingLabel.setVisible (false);
        auto& packs = libraryProcessor.getProfilesManager();
        // A pack shown on request stays the followed one; otherwise the current preset's pack.
        const auto packName = followedPackName.isNotEmpty() ? followedPackName : currentPackName;
        if (mode == allPacks)
        {
            switch (getIndexesLoadState())
            {
                // Only asks for the load and leaves the display as it is; a later call finds the
                // new state and shows the progress or the result.
                case CorvaneProfilesManager::indexesNotStarted: packs.requestIndexesLoad(); break;
                case CorvaneProfilesManager::indexesLoading: showLoading (true); break;
                case CorvaneProfilesManager::indexesLoaded:
                    showReady (true, {});
                    followedPackName = packName;
                    initialised = true;
                    buildRows();
                    break;
                case 5:
                    showReady (false, indexesVersionText());
                    initialised = true;
                    break;
                default:
                    showReady (false, indexesErrorText);
                    initialised = true;
                    break;
            }
        }
        else if (const int position = packName.isEmpty() ? -1 : packs.findPack (toNorvex (packName)); position < 0)
        {
            // Reached with a name no pack has and also with no name at all, since an empty one
            // becomes position -1 without a search.
            showReady (false, packErrorText);
            initialised = true;
        }
        else
        {
            switch (getPackLoadState (position))
            {
                case ArtistPackInterface::notLoaded: packs.requestPackLoad (position); break;
                case ArtistPackInterface::loading: showLoading (false); break;
                case ArtistPackInterface::loaded:
                    showReady (true, {});
                    // Points into the profiles manager and is not owned here. It is taken only
                    // once the pack is loaded, and before buildRows, which reads the programs
                    // through it.
                    packBank = &packs.getPackProgramBank (position);
                    followedPackName = packName;
                    initialised = true;
                    buildRows();
                    break;
                case ArtistPackInterface::needsNewerPlugin:
                    showReady (false, packVersionText());
                    initialised = true;
                    break;
                default:
                    showReady (false, packErrorText);
                    initialised = true;
                    break;
            }
        }
    }
    // Placed after the load handling, so that rows built in this very pass can already be searched
    // for the current preset. Served once, then left until the next reset asks for it.
    if (syncSelection)
    {
        selectItem (currentPackName, currentPresetName, false);
        syncSelection = false;
    }
}

int32_t PackBrowserComponent::getIndexesLoadState()
{
    return libraryProcessor.getProfilesManager().getIndexesState();
}

int32_t PackBrowserComponent::getPackLoadState (int position)
{
    const auto* pack = libraryProcessor.getProfilesManager().getPack (position);
    // A position without a pack counts as failed, which sends refreshLoadState to its default
    // branch and the general error text.
    return pack != nullptr ? pack->getLoadState() : (int32_t) ArtistPackInterface::failed;
}

//==============================================================================
void PackBrowserComponent::addRatingAndFavourite (juce::XmlElement& row, const juce::String& pack,
                                                  const juce::String& preset)
{
    // Both ways of building rows end here, so cached rows and those of a single pack carry the
    // same two attributes. The -1 stands in for a row number, which isFavourite does not use.
    row.setAttribute ("MyRating", (int) findProfileRating (toNorvex (pack), toNorvex (preset)));
    row.setAttribute ("Favourite", isFavourite (-1, pack, preset) ? "1" : "0");
}

void PackBrowserComponent::buildAllPacksCache()
{
    auto& packs = libraryProcessor.getProfilesManager();
    allPacksCache = std::make_unique<juce::XmlElement> ("data");
    // The rows are collected first and handed over together. An XmlElement keeps its children in a
    // singly linked list, so appending them one at a time would walk the whole list for each.
    std::vector<std::unique_ptr<juce::XmlElement>> rows;
    // Equal texts share one string: the rows take less memory, and a filter pass recognises a
    // repeated value by its address.
    std::unordered_set<juce::String, BrowserFilterListComponent::TextHash, BrowserFilterListComponent::TextEqual> texts;
    // Inserting a text that is already there returns the earlier one, so a cabinet name used by
    // 500 rows is held in memory once. Copies of a juce::String share its counted buffer, so the
    // texts outlive the set when this method returns.
    const auto shared = [&texts] (juce::String text) { return *texts.insert (std::move (text)).first; };
    int indexed = 0;
    for (int p = 0; p < packs.getNumPacks(); ++p)
    {
        const auto* pack = packs.getPack (p);
        // A pack without a loaded index adds no rows and is not counted. When its index arrives
        // later, the count in buildRows differs and the cache is built again.
        if (pack == nullptr || pack->getIndexState() != ProgramBankReference::indexLoaded)
            continue;
        ++indexed;
        // A copy taken under the pack's lock: a loader may replace the index meanwhile.
        const auto index = pack->getIndexReader();
        for (const auto& values : index.getRows())
        {
            auto* row = rows.emplace_back (std::make_unique<juce::XmlElement> ("item")).get();
            // A row of 6 values fills "Preset" to "Guitar", gets empty texts for "Pickup" and
            // "Notes", and has no attribute from "Instrument" on. One of 9 values has "Instrument"
            // too, but not the last three. Values beyond the twelfth are not read.
            for (int v = 0; v < (int) std::size (indexAttributes); ++v)
                if (v < values.size())
                    row->setAttribute (indexAttributes[v], shared (fromNorvex (values[v])));
                else if (v < alwaysReadIndexValues)
                    row->setAttribute (indexAttributes[v], juce::String());
            // Has to follow the loop, since the pack and preset names are read back from the row.
            addRatingAndFavourite (*row, row->getStringAttribute ("Pack"), row->getStringAttribute ("Preset"));
        }
    }
    appendRows (*allPacksCache, rows);
    // Records what the cache was built from; buildRows compares this number with the packs indexed
    // at that moment.
    indexedPackCount = indexed;
    cacheRebuildForced = false;
}

void PackBrowserComponent::buildRows()
{
    if (mode == allPacks)
    {
        auto& packs = libraryProcessor.getProfilesManager();
        int indexed = 0;
        for (int p = 0; p < packs.getNumPacks(); ++p)
            if (const auto* pack = packs.getPack (p);
                pack != nullptr && pack->getIndexState() == ProgramBankReference::indexLoaded)
                ++indexed;
        // The cache is kept while the number of indexed packs stays the same: built from 3 packs,
        // it is replaced once a fourth is indexed. A changed favourite leaves the number alone, so
        // it forces the rebuild through the flag.
        if (allPacksCache == nullptr || indexed != indexedPackCount || cacheRebuildForced)
            buildAllPacksCache();
        // A deep copy, so the cache stays whole whatever happens to the shown rows. A value
        // changed in one therefore has to be changed in the other as well, as rateRow does.
        allRows = std::make_unique<juce::XmlElement> (*allPacksCache);
    }
    else
    {
        allRows = std::make_unique<juce::XmlElement> ("data");
        std::vector<std::unique_ptr<juce::XmlElement>> rows;
        // Without a bank the browser gets an empty list, not the rows it had before.
        if (packBank != nullptr)
            for (int p = 0; p < packBank->getNumPrograms(); ++p)
            {
                const auto& program = packBank->getProgram (p);
                auto* row = rows.emplace_back (std::make_unique<juce::XmlElement> ("item")).get();
                row->setAttribute ("Preset", fromNorvex (program.getName()));
                row->setAttribute ("Pack", fromNorvex (program.getBank()));
                setPackPresetColumns (*row, program);
                // A program without this metadata gets no GainLevel attribute at all, as with an
                // index row too short to hold one.
                if (program.hasMetadata ("TraceInstrumentType"))
                    row->setAttribute ("GainLevel", metadataText (program, "TraceGainLevel"));
                addRatingAndFavourite (*row, row->getStringAttribute ("Pack"), row->getStringAttribute ("Preset"));
            }
        appendRows (*allRows, rows);
    }
    // The rows now hold the current favourites, so a sort has nothing left to catch up on.
    rowsRebuildPending = false;
    applyFilters (BrowserFilterComponent::dropSelections | BrowserFilterComponent::refillAllLists);
}

bool PackBrowserComponent::rebuildRowsForSortChange()
{
    // A clicked heart only marks the rows as outdated, and this is where they catch up before
    // being sorted. The result tells the caller whether the rows were built and filtered anew.
    if (! rowsRebuildPending)
        return false;
    buildRows();
    return true;
}

//==============================================================================
void PackBrowserComponent::showPack (const juce::String& packName)
{
    // A name that no pack has leaves the browser on what it was showing.
    if (packName.isEmpty() || libraryProcessor.getProfilesManager().findPack (toNorvex (packName)) < 0)
        return;
    // Set before the reset: the next refreshLoadState prefers this name to the current preset's
    // pack. Until that pass finds the pack loaded, packBank still refers to the one shown before.
    followedPackName = packName;
    followedPresetName.clear();
    table.deselectAllRows();
    mode = currentPack;
    resetSearchAndFilters();
}

void PackBrowserComponent::resetSearchAndFilters()
{
    // Nothing is loaded or rebuilt here. The two flags make the next refreshLoadState go through
    // the load states again and then select the current preset.
    syncSelection = true;
    initialised = false;
    selectedFolder.clear();
    selectedName.clear();
    clearFilterSelections();
    clearSearchUnlessFirst();
}

void PackBrowserComponent::clearSearchUnlessFirst()
{
    // While the flag is unset, a call only sets it and leaves the search text as it is; calls
    // after that do clear the text.
    if (! searchResetArmed)
    {
        searchResetArmed = true;
        return;
    }
    if (searchText.isEmpty())
        return;
    // Kept before the text is cleared, as the old search would otherwise be lost.
    previousSearchText = searchText;
    searchText.clear();
    // Set without a notification, so nothing that listens to the field reacts to this change, and
    // the clear button has to be updated by hand.
    searchField.setText ({}, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
}

void PackBrowserComponent::clearSearchAndFiltersForSelection()
{
    // The rows are not filtered again: the remembered row is looked up among those shown.
    clearFilterSelections();
    clearSearchUnlessFirst();
}

//==============================================================================
std::pair<juce::String, juce::String> PackBrowserComponent::rowNames (int row) const
{
    const auto* item = visibleRows != nullptr ? visibleRows->getChildElement (row) : nullptr;
    // Two empty names mean there is no such row; the callers test for exactly that before they
    // act.
    if (item == nullptr)
        return {};
    return { item->getStringAttribute ("Pack"), item->getStringAttribute ("Preset") };
}

bool PackBrowserComponent::isCurrentRow (int row)
{
    const auto [pack, preset] = rowNames (row);
    // Without this test a missing row would pass for the current one whenever the current names
    // are empty too.
    if (pack.isEmpty() && preset.isEmpty())
        return false;
    const auto [currentPackName, currentPresetName] = libraryProcessor.getCurrentPackPreset();
    return pack == currentPackName && preset == currentPresetName;
}

void PackBrowserComponent::loadRow (int row)
{
    const auto [pack, preset] = rowNames (row);
    if (pack.isEmpty() && preset.isEmpty())
        return;
    // The question can stay open long enough for the browser to be closed, so its existence is
    // checked after the answer and before anything else is touched.
    juce::Component::SafePointer<PackBrowserComponent> self (this);
    if (! confirmLeavingCurrentPreset() || self == nullptr)
        return;
    // Passes the row number and not the names, which are looked up again there: if the row has
    // gone in the meantime, nothing is loaded.
    loadRowAsked (row);
}

void PackBrowserComponent::loadRowAsked (int row)
{
    const auto [pack, preset] = rowNames (row);
    if (pack.isEmpty() && preset.isEmpty())
        return;
    // The names above are copies and survive a rebuild of the rows during the load; the browser
    // itself may not, hence the guard.
    juce::Component::SafePointer<PackBrowserComponent> self (this);
    // A pack or preset that went away loads nothing; the browser stays as it is.
    (void) libraryProcessor.loadPackPreset (toNorvex (pack), toNorvex (preset), false, true);
    if (self != nullptr)
    {
        refreshTableAfterLoad();
        browserTable.rowLoaded();
    }
}

void PackBrowserComponent::selectAdjacentPreset (bool next)
{
    const int count = browserTable.getNumRows();
    if (! table.getSelectedRows().isEmpty() && count > 0)
    {
        const int selected = table.getSelectedRows()[0];
        // Wraps at both ends. Out of 5 rows, next from row 4 gives 0 and previous from row 0 gives
        // 4.
        const int target =
            next ? (selected + 1 >= count ? 0 : selected + 1) : (selected <= 0 ? count - 1 : selected - 1);
        juce::Component::SafePointer<PackBrowserComponent> self (this);
        loadRowAsked (target);
        if (self != nullptr)
            table.selectRow (target);
        return;
    }

    // With no row selected, the step goes through the current preset's own pack in bank order,
    // whatever the search and filters show.
    const auto [packName, presetName] = libraryProcessor.getCurrentPackPreset();
    auto& packs = libraryProcessor.getProfilesManager();
    if (const int position = packs.findPack (toNorvex (packName)); position >= 0)
    {
        const auto& bank = packs.getPackProgramBank (position);
        const int programs = bank.getNumPrograms();
        int index = -1;
        // Stops at the first preset of that name. Case is ignored here, while isCurrentRow
        // compares exactly.
        for (int p = 0; p < programs && index < 0; ++p)
            if (fromNorvex (bank.getProgram (p).getName()).equalsIgnoreCase (presetName))
                index = p;
        // With 4 programs, next from index 3 gives 0 and previous from index 0 gives 3. A preset
        // that was not found has index -1, so next starts at 0 and previous at 3.
        const int target = next ? (index + 1 >= programs ? 0 : index + 1) : (index < 1 ? programs - 1 : index - 1);
        // Guards an empty bank, for which the target above would be 0 or -1.
        if (programs > 0)
            (void) libraryProcessor.loadPackPreset (toNorvex (packName), bank.getProgram (target).getName(), true,
                                                    true);
    }
    // The step above did not go through loadRowAsked, so the editor is asked to refresh instead of
    // this table. It is asked even if the pack was not found.
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->refreshAfterProgramChange();
}

bool PackBrowserComponent::stepToAdjacentRow (bool forwards)
{
    // The strip's arrows ask before they send their messages; the browser's own steps ask here.
    juce::Component::SafePointer<PackBrowserComponent> self (this);
    // Answers true even when the user declines, although nothing has been loaded then.
    if (! confirmLeavingCurrentPreset() || self == nullptr)
        return true;
    selectAdjacentPreset (forwards);
    return true;
}

void PackBrowserComponent::actionListenerCallback (const juce::String& message)
{
    if (message == nextProfileMessage)
        selectAdjacentPreset (true);
    else if (message == previousProfileMessage)
        selectAdjacentPreset (false);
}

//==============================================================================
void PackBrowserComponent::showRowMenu (int row)
{
    // The names are taken now and copied into the menu's callback. The menu is answered later,
    // when the same row number may belong to another preset.
    const auto [pack, preset] = rowNames (row);
    if (pack.isEmpty() && preset.isEmpty())
        return;
    juce::PopupMenu menu;
    menu.addItem (saveToMyPresetsItemId, "Save to My Presets");
    juce::Component::SafePointer<PackBrowserComponent> self (this);
    // A choice that arrives after the window closed finds no browser and does nothing.
    menu.showMenuAsync (juce::PopupMenu::Options().withDeletionCheck (*this),
                        [self, pack = pack, preset = preset] (int result)
                        {
                            if (self != nullptr && result == saveToMyPresetsItemId)
                                self->saveRowToMyPresets (pack, preset);
                        });
}

void PackBrowserComponent::saveRowToMyPresets (const juce::String& pack, const juce::String& preset)
{
    juce::Component::SafePointer<PackBrowserComponent> self (this);
    if (! confirmLeavingCurrentPreset() || self == nullptr)
        return;
    (void) libraryProcessor.loadPackPreset (toNorvex (pack), toNorvex (preset), false, true);
    // Checked a second time, because the load can close the browser just as the question before it
    // can.
    if (self == nullptr)
        return;
    refreshTableAfterLoad();
    auto* editor = libraryProcessor.getActiveLibraryEditor();
    if (editor == nullptr)
        return;
    // The tabs are shown before the user presets view is fetched, and that view then takes over
    // the saving.
    editor->showLibraryTabs();
    auto* views = LibraryViews::of (editor);
    auto* view = views != nullptr ? views->getUserPresetsView() : nullptr;
    auto& banks = libraryProcessor.getUserPresetBanks();
    // A negative index means there is no default bank; the program pointer then stays null and
    // nothing is added.
    const int bank = banks.getDefaultBankIndex();
    const auto* current = bank >= 0 ? banks.getBank (bank).getCurrentProgram() : nullptr;
    // A row named "Lead" is offered as "My Lead Preset". The program passed on is the one current
    // in the default bank after the load, not the row's own data.
    if (view != nullptr && current != nullptr)
        view->addProgram (*current, bank, "My " + preset + " Preset",
                          ProgramManagerComponent::AddProgramEventType::SaveAsNew, true);
}

//==============================================================================
bool PackBrowserComponent::isFavourite (int, const juce::String& pack, const juce::String& preset)
{
    // A pack that is not present has no favourites, even if the store still holds a key for it.
    if (libraryProcessor.getProfilesManager().findPack (toNorvex (pack)) < 0)
        return false;
    return libraryProcessor.isFavouritePackPreset (pack + favouriteKeySeparator + preset);
}

void PackBrowserComponent::setFavourite (int, const juce::String& pack, const juce::String& preset, bool favourite,
                                         bool notify)
{
    if (libraryProcessor.getProfilesManager().findPack (toNorvex (pack)) < 0)
        return;
    if (! libraryProcessor.setFavouritePackPreset (pack + favouriteKeySeparator + preset, favourite))
    {
        // The store refused: the hearts show what it holds.
        Norvex::writeLogLine (Norvex::String ("The favourite of a pack preset was not stored"));
        table.updateContent();
        table.repaint();
        return;
    }
    // The two flags work together: the first makes the next sort build the rows, the second keeps
    // that build from reusing the cache, whose pack count has not changed. Until then the row on
    // screen keeps its place and its old Favourite text.
    rowsRebuildPending = true;
    cacheRebuildForced = true;
    if (notify)
        sendActionMessage (FavouritePresetsChangedActionMessage);
}

//==============================================================================
void PackBrowserComponent::rateRow (int row, int rating)
{
    // The shown rows, all rows and the cache are separate copies, so each is searched for the two
    // names and updated. With the cache included, the next copy taken from it has the new rating
    // without a rebuild. No filter pass follows, so a row stays visible even if its new rating no
    // longer matches a chosen filter.
    const auto [pack, preset] = rowNames (row);
    if (pack.isEmpty() && preset.isEmpty())
        return;
    // A failed write keeps the rating for this run; nothing is shown.
    (void) rateProfile (toNorvex (pack), toNorvex (preset), rating);
    // The rows' My Rating texts follow at once, so the search and the filter see the new rating.
    for (auto* rows : { allRows.get(), visibleRows.get(), allPacksCache.get() })
        if (rows != nullptr)
            for (auto* item : rows->getChildIterator())
                if (item->getStringAttribute ("Pack") == pack && item->getStringAttribute ("Preset") == preset)
                    item->setAttribute ("MyRating", rating);
}

juce::Component* PackBrowserComponent::refreshOtherCellComponent (int row, int columnId, juce::Component* existing)
{
    if (columnId != ratingColumn)
    {
        // The table hands over ownership of the old component: it has to be either returned for
        // further use or deleted here.
        delete existing;
        return nullptr;
    }
    auto* cell = dynamic_cast<RatingColumnComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new RatingColumnComponent ([this] (int ratedRow, int rating) { rateRow (ratedRow, rating); });
    }
    // Cells are reused for other rows as the table scrolls, so the row is set on every call.
    // Otherwise a rating would go to the preset the cell showed before.
    cell->setRowAndColumn (row, columnId);
    const auto [pack, preset] = rowNames (row);
    // Set silently, so that filling a cell does not count as the user giving a rating.
    cell->slider.setValue (findProfileRating (toNorvex (pack), toNorvex (preset)), juce::dontSendNotification);
    cell->setCurrent (isCurrentRow (row));
    return cell;
}

float PackBrowserComponent::gainLevelFraction (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Texts with any other character, such as "high", give an empty bar instead of whatever number
    // a partial reading would yield.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+"))
        return 0.0f;
    // Rounded to a whole level first, then scaled so that 10 is full: "7.4" gives 0.7, "6.5"
    // rounds up to 0.7 as well, "12" is held at 1 and "-3" at 0.
    return juce::jlimit (0.0f, 1.0f, (float) std::round (trimmed.getDoubleValue()) * 0.1f);
}

bool PackBrowserComponent::paintCellContent (juce::Graphics& g, int row, int columnId, int width, int height,
                                             juce::Colour textColour, juce::Colour rowColour)
{
    if (columnId != gainLevelColumn)
        return false;
    const auto text = browserTable.getCellText (row, columnId);
    if (text == "Unknown")
        return false;
    // The margin is taken off on both sides, so a cell of 100 by 20 leaves a bar of 86 by 16.
    const auto area =
        juce::Rectangle<float> ((float) width, (float) height).reduced ((float) width * 0.07f, (float) height * 0.1f);
    // The full length is painted faintly first, at 51 of 255 or a fifth of full opacity, so that a
    // level of 0 still shows an empty scale.
    g.setColour (textColour.withAlpha ((juce::uint8) 0x33));
    g.fillRect (area);
    if (const float level = gainLevelFraction (text); level > 0.0f)
    {
        g.setColour (textColour);
        g.fillRect (area.withWidth (area.getWidth() * level));
    }
    // Nine gaps, 2 wide and in the row's colour, cut the bar into ten segments. They are drawn
    // last so that they cut the filled part too. As the level is a whole number of tenths, the
    // filled part ends at a gap or at the end of the bar.
    g.setColour (rowColour);
    for (int tenth = 1; tenth < 10; ++tenth)
    {
        const float x = area.getX() + area.getWidth() * (float) tenth * 0.1f;
        g.fillRect (x - 1.0f, area.getY(), 2.0f, area.getHeight());
    }
    return true;
}

//==============================================================================
void PackBrowserComponent::closeRequested()
{
    // Works as a toggle: the editor is asked for the opposite of what is visible now.
    if (auto* editor = libraryProcessor.getActiveLibraryEditor())
        editor->showPackBrowser (! isVisible());
}

void PackBrowserComponent::onVisibilityChanged()
{
    // A hidden browser or a closed filter panel costs no refill; the lists catch up when the
    // browser is next shown with its panel open.
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}

void PackBrowserComponent::layoutComponents()
{
    PresetBrowserBase::layoutComponents();
    auto* helper = getResizeHelper();
    // Without a resize helper the two components below keep the size and place they have.
    if (helper == nullptr)
        return;
    // The base lays out only what it knows of, so this class's own two components are placed here,
    // in design coordinates centred on the browser's width.
    helper->setDesignSize (&loadingAnimation, loadingDesignSide, loadingDesignSide);
    helper->setScaledCentre (&loadingAnimation, designWidth / 2, designHeight / 2);
    helper->setDesignSize (&fetchingLabel, fetchingLabelWidth, fetchingLabelHeight);
    helper->setScaledCentre (&fetchingLabel, designWidth / 2, 231);
}

void PackBrowserComponent::updateColourScheme()
{
    PresetBrowserBase::updateColourScheme();
    // The label belongs to this class, so its text colour has to be renewed here each time the
    // scheme changes.
    fetchingLabel.setColour (juce::Label::textColourId, BrowserTable::getTextColour());
}
