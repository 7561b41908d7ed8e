/*
 * Filters, sorts and shows the preset rows that a derived browser supplies in allRows, and loads
 * user presets or a random row. Searching, filter choices and row-kind limits meet in
 * applyFilters, which builds visibleRows as copies of the passing rows, sorts or indexes them,
 * updates the table, restores the selection by name and, where needed, refills the filter lists.
 * visibleRowIndex points into visibleRows and rowOfShownCopy links copies to their source rows, so
 * both have to be renewed whenever the shown rows are replaced. Search text, column layout and
 * panel visibility are read from a shared state object on construction and written back on
 * destruction.
 */
#include "gui/library/PresetBrowserBase.h"

#include "common/HeaderConstants.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/browsers/PresetBrowserUtils.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/host/HostAdapter.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/managers/ProgramManagerComponent.h"
#include "gui/managers/XmlRowAttributeComparator.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{
// Reads one attribute of many rows by its pooled name (a pointer comparison). Rows built alike keep
// their attributes in one order, so the position found in the row before is tried first.
class RowAttributeReader
{
public:
    // The name is held as an Identifier because XML attribute names come from the same string
    // pool, so equal names have equal addresses.
    explicit RowAttributeReader (const juce::Identifier& attributeName) : name (attributeName) {}

    // The reference points into the row, or to the reader's own empty text when the attribute is
    // absent. It must not outlive either, and callers also compare the address of its text.
    const juce::String& read (const juce::XmlElement& row)
    {
        // Attributes are a linked list: every lookup by position walks it, so the row is not counted
        // first. Past the last attribute the name read is empty, which ends the search.
        const auto isNamed = [this, &row] (int i)
        { return row.getAttributeName (i).getCharPointer() == name.getCharPointer(); };
        // A position remembered from a longer row is harmless here: past the end the name read is
        // empty and does not match, so the search starts again.
        if (position < 0 || ! isNamed (position))
        {
            // Resetting first makes the loop stop as soon as a match sets the position, and leaves
            // -1 when the row lacks the attribute.
            position = -1;
            for (int i = 0; position < 0 && row.getAttributeName (i).isNotEmpty(); ++i)
                if (isNamed (i))
                    position = i;
        }
        return position >= 0 ? row.getAttributeValue (position) : missing;
    }

private:
    juce::Identifier name;
    // Where the attribute was in the last row read, or -1 before the first read and after a row
    // without it.
    int position = -1;
    // A member rather than a temporary, so that read can return a reference to it.
    const juce::String missing;
};

// The columns in factory order: the heart first, "Gain Type" after "Instrument".
const juce::Array<int> presetBrowserColumnIds { 15, 1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13, 14 };

// Values the Pickup and Cabinet lists never offer: they describe no particular instrument or cabinet.
const juce::StringArray ignoredPickupValues { "Active",
                                              "Passive",
                                              "Bridge",
                                              "Middle",
                                              "Neck",
                                              "Humbucker",
                                              "Humbucker Bridge",
                                              "Humbucker Middle",
                                              "Humbucker Neck",
                                              "P90",
                                              "P90 Bridge",
                                              "P90 Middle",
                                              "P90 Neck",
                                              "Single Coil",
                                              "Single Coil Bridge",
                                              "Single Coil Middle",
                                              "Single Coil Neck",
                                              "Stock",
                                              "Stock Bridge",
                                              "Stock Middle",
                                              "Stock Neck",
                                              "Alnico 2 humbuckers" };
const juce::StringArray ignoredCabinetValues { "1x12",
                                               "2x12",
                                               "2x12 Class A",
                                               "4x10",
                                               "4x12",
                                               "4x12 Celestion Blackback",
                                               "4x12 Celestion Greenback",
                                               "4x12 Classic 30",
                                               "8x10" };

bool isDarkScheme()
{
    // Scheme 0 is the dark one and every other number gets the light colours. It is asked on each
    // call, so a later updateColourScheme picks up a change.
    return CorvaneLookAndFeel::getInstance().getColourScheme() == 0;
}

juce::Colour getBrowserAccent()
{
    return juce::Colour (isDarkScheme() ? 0xffc78bd5 : 0xff8216b1);
}

juce::Colour getTextColour()
{
    return juce::Colour (isDarkScheme() ? 0xffffffff : 0xff000000);
}

juce::Colour getPanelColour()
{
    return juce::Colour (isDarkScheme() ? 0xff2f2f2f : 0xffdddcdc);
}

// Loads an icon and recolours its black parts. The result is null when the resource gives no
// drawable, so callers test it before use.
std::unique_ptr<juce::Drawable> iconIn (const char* name, juce::Colour colour)
{
    auto drawable = CorvaneResourceLoader::getDrawable (name);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

// The empty text's place in the design layout: 800 x 280 centred on the browser's middle.
constexpr int emptyMessageWidth = 800;
// Also the base of the message's font size: 16 / 280 of the label height gives 16 units in the
// design layout, and the text grows with the label.
constexpr int emptyMessageHeight = 280;

// Made once per browser: every search and filter pass asks for them row by row.
juce::StringArray makeAttributeNames (const juce::StringArray& titles)
{
    // The order of the titles is kept, because column id n is looked up at index n - 1.
    juce::StringArray names;
    for (const auto& title : titles)
        names.add (BrowserTable::getAttributeName (title));
    return names;
}
} // namespace

//==============================================================================
PresetBrowserBase::PresetBrowserBase (LibraryProcessorInterface& processorToUse, PluginGlobalSettings& settings,
                                      Layout layout)
    : Norvex::juce_ext::AudioApplicationEditor (applicationOf (processorToUse), layout.componentName),
      browserTable (*this, settings, layout.tableSection), table (browserTable.table),
      filterPanel (layout.filterCategories, this,
                   dynamic_cast<BrowserFilterComponentSettings*> (settings.getSubSettings (layout.filterSection)),
                   &layout.state.filters),
      libraryProcessor (processorToUse), columnTitles (layout.columnTitles), filterCategories (layout.filterCategories),
      attributeNames (makeAttributeNames (layout.columnTitles)),
      columnIds (layout.columnIds != nullptr ? *layout.columnIds : presetBrowserColumnIds),
      favouriteColumnId (layout.favouriteColumnId), state (layout.state)
{
    // The state object outlives this browser, so a browser opened again starts with the search and
    // panel of the last one. The destructor writes the same values back.
    searchText = state.searchText.toString();
    previousSearchText = state.previousSearchText.toString();
    filterPanelShown = static_cast<bool> (state.filterPanelShown);
    closeButton = std::make_unique<CloseButtonX> ("Close Browser");

    addChildComponent (filterViewport);
    // False leaves ownership with this class: the panel is a member, and the viewport must not
    // delete it.
    filterViewport.setViewedComponent (&filterPanel, false);
    // Only the horizontal scroll bar may appear. Vertical scrolling is off, with or without a bar.
    filterViewport.setScrollBarsShown (false, true, false, false);
    filterViewport.setVisible (filterPanelShown);

    // Shared setup for the four buttons. The listener added here is taken off again in the
    // destructor.
    const auto setUpButton = [this] (juce::Button& button, const char* tooltip, bool visible)
    {
        addChildComponent (button);
        button.setVisible (visible);
        button.addListener (this);
        button.setSize (18, 18);
        button.setTooltip (tooltip);
    };
    setUpButton (*closeButton, "Close browser view", true);
    setUpButton (randomButton, layout.randomTooltip, true);
    setUpButton (filterToggleButton, "Toggle browser filter view", true);
    // Starts hidden, since it is of use only while a filter value is selected.
    // filterSelectionChanged and showBrowserParts decide when it shows.
    setUpButton (resetFilterButton, "Reset filter selection", false);
    for (auto* button : { &randomButton, &filterToggleButton, &resetFilterButton })
        button->setEdgeIndent (0);
    // The button flips its own toggle state on a click, while toggleFilterPanel flips
    // filterPanelShown. showBrowserParts sets the button from the flag again.
    filterToggleButton.setClickingTogglesState (true);

    if (auto search = CorvaneResourceLoader::getDrawable ("IconSearch.svg"))
        searchField.setIcon (search.get(), juce::Colours::black);
    searchField.setFont (juce::Font (CorvaneFonts::getInterBoldTypeface()));
    // Restoring the text starts no search: no notification is sent and searchText already holds
    // the same words.
    searchField.setText (searchText, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    if (auto reset = CorvaneResourceLoader::getDrawable ("IconReset.svg"))
        searchField.setClearButton (reset.get(), juce::Colours::black);
    searchField.setIconHeightProportion (0.8f);
    searchField.setFontHeightProportion (0.9f);
    searchField.setClearButtonHeightProportion (0.65f);
    searchField.setExtraTextIndents (2, 0);
    searchField.setSize (150, 18);
    searchField.onTextChange = [this] { searchTextChanged(); };
    searchField.onReturnKey = [this] { searchField.giveAwayKeyboardFocus(); };
    // Escape clears with a notification, so searchTextChanged runs and the rows hidden by the
    // search return. Focus is given away last.
    searchField.onEscapeKey = [this]
    {
        searchField.setText ({}, juce::sendNotification);
        searchField.updateClearButtonVisibility();
        searchField.giveAwayKeyboardFocus();
    };
    searchField.onFocusLost = [this] { searchField.setHighlightedRegion ({ 0, 0 }); };
    // Focus brings back a search that was set aside, see searchFocusGained.
    searchField.onFocusGained = [this] (juce::Component::FocusChangeType) { searchFocusGained(); };
    addAndMakeVisible (searchField);
    addAndMakeVisible (table);
    addChildComponent (emptyMessageLabel);
    emptyMessageLabel.setSize (emptyMessageWidth, emptyMessageHeight);
    emptyMessageLabel.setFontHeightProportion (juce::Font (CorvaneFonts::getInterRegularTypeface()),
                                               16.0f / (float) emptyMessageHeight);
    emptyMessageLabel.setJustificationType (juce::Justification::centred);

    // The ignored values depend on the column's title, not its id, because each derived browser
    // brings its own titles and categories.
    for (auto* list : filterPanel.lists)
    {
        const auto title = getColumnTitle (list->categoryId);
        if (title == "Pickup")
            list->ignoredValues.addArray (ignoredPickupValues);
        else if (title == "Cabinet")
            list->ignoredValues.addArray (ignoredCabinetValues);
    }

    enableResizing (designWidth, designHeight);
    // A call from a constructor runs this class's version, not an override, so a derived browser
    // has to colour its own parts itself.
    updateColourScheme();
    browserTable.restoreColumns (state.columns, designWidth);
    // No timer of its own: the editor relays its ticks.
    setOpaque (true);
}

PresetBrowserBase::~PresetBrowserBase()
{
    // The timer is stopped first, so no tick can arrive while the parts are being taken down.
    stopTimer();
    // The columns are read from the live table, so this has to happen in the destructor body,
    // before the members are destroyed.
    browserTable.saveColumns (state.columns);
    state.filterPanelShown = filterPanelShown;
    state.searchText = searchText;
    state.previousSearchText = previousSearchText;
    for (auto* button :
         { static_cast<juce::Button*> (closeButton.get()), static_cast<juce::Button*> (&randomButton),
           static_cast<juce::Button*> (&filterToggleButton), static_cast<juce::Button*> (&resetFilterButton) })
        button->removeListener (this);
    // The viewport lets go of the panel here, so it holds no pointer to it while the members are
    // destroyed one by one.
    filterViewport.setViewedComponent (nullptr, false);
}

// Text crosses between the two string types as UTF-8, here and in the look-ups that go the other
// way, so names with accents still compare equal.
juce::String PresetBrowserBase::toJuce (const Norvex::String& text)
{
    return juce::String::fromUTF8 (text.toUTF8());
}

juce::String PresetBrowserBase::metadataText (const Norvex::Program& program, const char* key)
{
    return metadataText (program, Norvex::String (key)); // made once for both look-ups
}

// A missing key and a value that is not a string both give an empty text, so a caller cannot tell
// them apart. A number stored under the key, for example, shows as an empty cell.
juce::String PresetBrowserBase::metadataText (const Norvex::Program& program, const Norvex::String& key)
{
    if (! program.hasMetadata (key))
        return {};
    const auto& value = program.getMetadataEntry (key).value;
    return value.isString() ? toJuce (value.getString()) : juce::String();
}

// Looks a preset up by the names of its pack and itself. Null means an unknown pack, an empty
// preset name or no such preset. The result points into the pack manager's bank and must not be
// kept beyond it.
const Norvex::Program* PresetBrowserBase::findPackPreset (CorvaneProfilesManager& packs, const juce::String& packName,
                                                          const juce::String& presetName)
{
    const int pack = packs.findPack (Norvex::String (packName.toRawUTF8()));
    if (pack < 0 || presetName.isEmpty())
        return nullptr;
    const auto& presets = packs.getPackProgramBank (pack);
    const int preset = presets.indexOfProgram (Norvex::String (presetName.toRawUTF8()));
    return preset >= 0 ? &presets.getProgram (preset) : nullptr;
}

namespace
{
// A column's attribute and the metadata key it shows, both made once: a library of many presets
// sets them for every row, and making an attribute name or a key from its characters looks it up
// or converts it each time.
struct ColumnFromMetadata
{
    juce::Identifier attribute;
    Norvex::String key;
};

using ColumnsFromMetadata = std::vector<ColumnFromMetadata>;

// A column without metadata is still set, to an empty text. Rows built from the same list
// therefore have their attributes in the same order, which lets RowAttributeReader find them at
// the position of the row before.
void setColumnsFromMetadata (juce::XmlElement& row, const Norvex::Program& program, const ColumnsFromMetadata& columns)
{
    for (const auto& column : columns)
        row.setAttribute (column.attribute, PresetBrowserBase::metadataText (program, column.key));
}
} // namespace

// The first six columns are set on every row, and the other three follow only for a preset that
// has an instrument type. Setting the optional ones last keeps the positions of the first six the
// same in both cases.
void PresetBrowserBase::setPackPresetColumns (juce::XmlElement& row, const Norvex::Program& packPreset)
{
    static const ColumnsFromMetadata columns { { "Amplifier", "TraceAmplifier" },   { "Cabinet", "TraceCabinet" },
                                               { "Microphone", "TraceMicrophone" }, { "Guitar", "TraceGuitar" },
                                               { "Pickup", "TracePickup" },         { "Notes", "TraceNotes" } };
    // Here the Stomp column is read from "TracePedals", while setTraceColumns reads it from
    // "TraceStomp".
    static const ColumnsFromMetadata instrumentColumns { { "Instrument", "TraceInstrumentType" },
                                                         { "GainType", "TraceGainType" },
                                                         { "Stomp", "TracePedals" } };
    static const Norvex::String instrumentKey ("TraceInstrumentType");
    setColumnsFromMetadata (row, packPreset, columns);
    // Without an instrument type the gain type and stomp attributes are not touched either, even
    // if the preset has metadata for them.
    if (packPreset.hasMetadata (instrumentKey))
        setColumnsFromMetadata (row, packPreset, instrumentColumns);
}

void PresetBrowserBase::setTraceColumns (juce::XmlElement& row, const Norvex::Program& program)
{
    static const ColumnsFromMetadata columns {
        { "ArtistUser", "TraceUserName" },   { "Instrument", "TraceInstrumentType" },
        { "Amplifier", "TraceAmplifier" },   { "Cabinet", "TraceCabinet" },
        { "Microphone", "TraceMicrophone" }, { "Stomp", "TraceStomp" },
        { "GainType", "TraceGainType" },     { "Notes", "TraceNotes" }
    };
    setColumnsFromMetadata (row, program, columns);
    // Relies on ArtistUser being the first entry of the list above. Another entry put in front
    // would receive the unknown-user text instead.
    const auto& artistUser = columns.front().attribute;
    if (row.getStringAttribute (artistUser).isEmpty())
    {
        static const juce::String unknownUser ("Unknown Username"); // one text for every such row
        row.setAttribute (artistUser, unknownUser);
    }
}

//==============================================================================
juce::String PresetBrowserBase::getColumnTitle (int columnId)
{
    // Column ids start at 1 and the titles at 0, so id 4 reads entry 3. An id outside the range
    // gives an empty text.
    return columnTitles[columnId - 1];
}

juce::Array<int> PresetBrowserBase::getColumnList()
{
    return columnIds;
}

juce::String PresetBrowserBase::getColumnAttributeName (int columnId) const
{
    // Same offset as the titles: attributeNames was made from columnTitles in order, so both have
    // to be indexed alike.
    return attributeNames[columnId - 1];
}

// Looks at the lists themselves, so selections count even while the filter panel is hidden.
bool PresetBrowserBase::hasFilterSelection() const
{
    for (auto* list : filterPanel.lists)
        if (! list->selectedValues.isEmpty())
            return true;
    return false;
}

// Rebuilds the shown rows from allRows after a change of search, filters or data. A row has to be
// of a kept kind, contain the search text in some column and meet every filter list that has a
// selection. refillFlags go on to the filter panel and say how its lists are refilled.
void PresetBrowserBase::applyFilters (int refillFlags)
{
    // Without source rows nothing is touched, so the browser may be searched or filtered before
    // its rows exist.
    if (allRows == nullptr)
        return;
    // The shown rows are taken apart below: the index to them goes first.
    visibleRowIndex.clear();
    const bool searching = searchText.isNotEmpty();
    const bool selecting = hasFilterSelection();
    const bool byKind = narrowsRowsByKind();
    const int columnCount = columnTitles.size();
    // Has to come before visibleRows is replaced, which would delete its children. Copies that no
    // row takes back are freed when this method ends.
    auto earlierCopies = takeBackShownCopies();
    std::vector<std::unique_ptr<juce::XmlElement>> passing;
    if (! searching && ! selecting && ! byKind)
    {
        // The whole list: allRows' own element with a copy of each row.
        visibleRows = std::make_unique<juce::XmlElement> (allRows->getTagName());
        // The root's attributes are copied as well, so the unfiltered element carries the same
        // data as allRows.
        for (int i = 0; i < allRows->getNumAttributes(); ++i)
            visibleRows->setAttribute (allRows->getAttributeName (i), allRows->getAttributeValue (i));
        for (auto* row : allRows->getChildIterator())
            passing.push_back (copyForShowing (*row, earlierCopies));
        appendRows (*visibleRows, passing);
    }
    else
    {
        visibleRows = std::make_unique<juce::XmlElement> ("data");
        // One reader for each column, since each remembers its own attribute position. Column c
        // uses entry c - 1.
        std::vector<RowAttributeReader> attributes;
        for (int c = 1; c <= columnCount; ++c)
            attributes.emplace_back (juce::Identifier (getColumnAttributeName (c)));
        // Rows of one pack share their texts and mostly follow each other: a text the row before
        // had in the same column gives the same answer without searching it again.
        std::vector<std::pair<const void*, bool>> searchedBefore ((size_t) columnCount, { nullptr, false });
        const auto containsSearchText = [&] (size_t column, const juce::String& value)
        {
            auto& [text, found] = searchedBefore[column];
            if (text != value.getCharPointer().getAddress())
            {
                text = value.getCharPointer().getAddress();
                found = value.containsIgnoreCase (searchText);
            }
            return found;
        };
        for (auto* row : allRows->getChildIterator())
        {
            // A row of an unwanted kind is dropped before its texts are searched.
            bool passes = ! byKind || keepsRow (*row);
            if (searching && passes)
            {
                passes = false;
                // One matching column is enough, so the loop stops at the first hit.
                for (int c = 1; c <= columnCount && ! passes; ++c)
                    passes = containsSearchText ((size_t) c - 1, attributes[(size_t) c - 1].read (*row));
            }
            // Columns combine with "and", the values within one column with "or". With A selected
            // for Amplifier and B and C for Cabinet, a row needs A together with B or C.
            for (int c = 1; c <= columnCount && passes && selecting; ++c)
            {
                const BrowserFilterListComponent* list = nullptr;
                for (auto* candidate : filterPanel.lists)
                    if (candidate->categoryId == c)
                    {
                        list = candidate;
                        break;
                    }
                // A column without a list, or with nothing selected in it, sets no condition.
                if (list == nullptr || list->selectedValues.isEmpty())
                    continue;
                // A cell may hold several values. Each is trimmed and compared whole, so a cell
                // split into "A" and "B" passes when B is selected, but a selected "A" does not
                // match a value "AB".
                juce::StringArray values;
                values.addTokens (attributes[(size_t) c - 1].read (*row).trim(), FilterValueSeparator, {});
                values.trim();
                bool met = false;
                for (const auto& value : values)
                    met = met || list->selectedValues.contains (value);
                passes = met;
            }
            if (passes)
                passing.push_back (copyForShowing (*row, earlierCopies));
        }
        appendRows (*visibleRows, passing);
    }
    // Kept because counting the children walks the whole linked list. It has to be set before
    // indexVisibleRows, which reserves by it.
    visibleRowCount = visibleRows->getNumChildElements();

    auto& header = table.getHeader();
    // Column id 0 means that no sort is chosen, and the rows stay in the order of allRows. Either
    // branch rebuilds the row index.
    if (header.getSortColumnId() != 0)
        sortRows (header.getSortColumnId(), header.isSortedForwards());
    else
        indexVisibleRows();
    // The table is told once the rows, their count and their index agree, since it asks for cells
    // again from here on.
    table.updateContent();
    // The table selects by row number, which may now mean another preset, so the selection is
    // found again by name. False keeps the search and filters that were just applied.
    selectItem (selectedFolder, selectedName, false);
    repaint();

    using Filter = BrowserFilterComponent;
    // Refilling walks every shown row, so it is left out for a hidden panel, and toggleFilterPanel
    // catches up on opening. The exception is a full refill that drops selections: it runs hidden
    // too when there are selections, as these would go on filtering rows.
    if (isVisible() && filterPanelShown)
        refreshFilterValues (refillFlags);
    else if ((refillFlags & Filter::dropSelections) != 0 && (refillFlags & Filter::refillAllLists) != 0
             && hasFilterSelection())
        refreshFilterValues (refillFlags);
}

PresetBrowserBase::ShownCopies PresetBrowserBase::takeBackShownCopies()
{
    std::vector<juce::XmlElement*> children;
    if (visibleRows != nullptr)
    {
        children.reserve ((size_t) visibleRowCount);
        // Taking the first child is immediate in a linked list. False hands the element over
        // undeleted, so from here on this method is responsible for it.
        while (auto* first = visibleRows->getFirstChildElement())
        {
            visibleRows->removeChildElement (first, false);
            children.push_back (first);
        }
    }
    std::sort (children.begin(), children.end());
    ShownCopies copies;
    copies.reserve (children.size());
    for (const auto& [copy, row] : rowOfShownCopy)
        if (const auto found = std::lower_bound (children.begin(), children.end(), copy);
            found != children.end() && *found == copy)
        {
            copies.emplace_back (row, *found);
            *found = nullptr;
        }
    // The old links are gone before the new pass, in which copyForShowing records one for each row
    // shown.
    rowOfShownCopy.clear();
    // A child put in by other code has no row: it goes.
    for (auto* child : children)
        delete child;
    // Sorted by the address of the source row, as the binary search in copyForShowing requires.
    std::sort (copies.begin(), copies.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return copies;
}

// Gives the copy to show for a row, an earlier one if it still matches. Copies share the text
// buffers of their row, so the comparisons by text address in refreshFilterValues work on them
// too.
std::unique_ptr<juce::XmlElement> PresetBrowserBase::copyForShowing (const juce::XmlElement& row,
                                                                     ShownCopies& earlierCopies)
{
    std::unique_ptr<juce::XmlElement> copy;
    // The row may have changed since (or be a new row at a freed row's address): only an equal copy
    // is taken back.
    const auto found =
        std::lower_bound (earlierCopies.begin(), earlierCopies.end(), &row,
                          [] (const auto& entry, const juce::XmlElement* key) { return entry.first < key; });
    // The address finds the candidate and the comparison decides. False makes attribute order
    // count too, so a copy taken back has its attributes where the row has them.
    if (found != earlierCopies.end() && found->first == &row && found->second != nullptr
        && found->second->isEquivalentTo (&row, false))
        copy = std::move (found->second);
    else
        copy = std::make_unique<juce::XmlElement> (row);
    // Both addresses are noted for the next pass. The copy keeps its address when appendRows moves
    // it into visibleRows, and the row's address serves as a key and is not followed later.
    rowOfShownCopy.emplace_back (copy.get(), &row);
    return copy;
}

// Moves the rows behind the children already in data and leaves the vector empty. With a in data
// and b, c in rows, the list becomes a, b, c, and prepending c, then b, then a restores that
// order.
void PresetBrowserBase::appendRows (juce::XmlElement& data, std::vector<std::unique_ptr<juce::XmlElement>>& rows)
{
    // Taking the first child and prepending are immediate: every child is taken out in order and
    // all of them go back in front, from the last one to the first.
    std::vector<juce::XmlElement*> children;
    children.reserve (rows.size());
    while (auto* first = data.getFirstChildElement())
    {
        data.removeChildElement (first, false);
        children.push_back (first);
    }
    // Ownership passes from the vector to data, which deletes its children. The vector's emptied
    // pointers are then cleared.
    for (auto& row : rows)
        children.push_back (row.release());
    rows.clear();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        data.prependChildElement (*child);
}

// Does nothing for column id 0, the table header's value for no sorting.
void PresetBrowserBase::sortRows (int columnId, bool forwards)
{
    if (columnId == 0 || visibleRows == nullptr)
        return;
    XmlRowAttributeComparator comparator { getColumnAttributeName (columnId), getNameAttribute(), forwards ? 1 : -1 };
    // Sorting relinks the same elements instead of making new ones, so rowOfShownCopy stays valid
    // and only the index, which follows the order, has to be rebuilt.
    visibleRows->sortChildElements (comparator);
    indexVisibleRows();
}

// Gives access to a row by its number, which would otherwise mean walking the list for every cell.
// The pointers belong to visibleRows and go stale once its children are removed.
void PresetBrowserBase::indexVisibleRows()
{
    visibleRowIndex.clear();
    if (visibleRows == nullptr)
        return;
    visibleRowIndex.reserve ((size_t) visibleRowCount);
    for (auto* row : visibleRows->getChildIterator())
        visibleRowIndex.push_back (row);
}

// Clears the chosen values and the highlighted list rows, but filters nothing. Callers run
// applyFilters afterwards to bring the hidden rows back.
void PresetBrowserBase::clearFilterSelections()
{
    for (auto* list : filterPanel.lists)
    {
        list->selectedValues.clear();
        list->listBox.deselectAllRows();
    }
}

// Remembers a preset by folder and name and selects its row if it is shown. Where several rows
// match both texts, the first one is taken.
void PresetBrowserBase::selectItem (const juce::String& folder, const juce::String& name, bool clearSearchAndFilters)
{
    // Stored before the check for rows, so a preset chosen before the rows are built is selected
    // by the first applyFilters.
    selectedFolder = folder;
    selectedName = name;
    if (visibleRows == nullptr)
        return;
    // Done before the row is looked for, since the search or a filter could be hiding it.
    if (clearSearchAndFilters)
        clearSearchAndFiltersForSelection();
    // If no row matches, nothing stays selected, but the names are kept and the row is selected
    // again once a later pass shows it.
    table.deselectAllRows();
    const auto folderAttribute = getFolderAttribute();
    int row = 0;
    for (auto* item : visibleRows->getChildIterator())
    {
        if (item->getStringAttribute (folderAttribute) == selectedFolder
            && item->getStringAttribute (getNameAttribute()) == name)
        {
            table.selectRow (row);
            return;
        }
        ++row;
    }
}

// Refills the filter lists from the shown rows, so they offer values that the current search and
// filters leave. The values go in between beginListsUpdate and endListsUpdate, which need the same
// flags.
void PresetBrowserBase::refreshFilterValues (int refillFlags)
{
    if (visibleRows == nullptr)
        return;
    // The attribute names once, not once per row.
    std::vector<std::pair<int, RowAttributeReader>> attributes;
    for (const auto& category : filterCategories)
        attributes.emplace_back (category.first, juce::Identifier (getColumnAttributeName (category.first)));
    // A text the list saw in this pass is passed over by its address: rows that share their texts
    // (the pack browser's) add each value once.
    // Neighbouring rows mostly come from one pack, so the text of the row before is checked first.
    std::vector<std::unordered_set<const void*>> seenTexts (attributes.size());
    // Null is no text's address, so the first row is always looked at.
    std::vector<const void*> textBefore (attributes.size(), nullptr);
    filterPanel.beginListsUpdate (refillFlags);
    for (auto* row : visibleRows->getChildIterator())
        for (size_t k = 0; k < attributes.size(); ++k)
        {
            const juce::String& value = attributes[k].second.read (*row);
            const void* text = value.getCharPointer().getAddress();
            if (text == textBefore[k])
                continue;
            textBefore[k] = text;
            // Equal texts stored at different addresses still reach the list more than once. The
            // set saves work but does not by itself keep values unique.
            if (seenTexts[k].insert (text).second)
                filterPanel.addListValues (attributes[k].first, value, refillFlags);
        }
    filterPanel.endListsUpdate (refillFlags);
}

// Empties the search and the filters while remembering the search text for searchFocusGained.
void PresetBrowserBase::setSearchAndFiltersAside()
{
    // An empty search does not overwrite the remembered one. After "lead" is set aside, a second
    // call still leaves "lead" to be restored.
    if (searchText.isNotEmpty())
    {
        previousSearchText = searchText;
        searchText.clear();
    }
    // No notification, so searchTextChanged does not run and the rows are filtered once, at the
    // end.
    searchField.setText ({}, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    clearFilterSelections();
    applyFilters (0);
}

// Gives bank and program positions, with -1 for what is not found: an unknown folder gives -1, -1
// and an unknown preset in bank 2 gives 2, -1. Testing the second number is therefore enough.
std::pair<int, int> PresetBrowserBase::findUserPreset (const juce::String& folder, const juce::String& name) const
{
    auto& banks = libraryProcessor.getUserPresetBanks();
    const int bank = banks.indexOfBank (Norvex::String (folder.toRawUTF8()));
    const int program = bank >= 0 ? banks.getBank (bank).indexOfProgram (Norvex::String (name.toRawUTF8())) : -1;
    return { bank, program };
}

// Returns false only when the browser was deleted during the question, and the caller must then
// not touch it again. True does not mean that the preset was loaded: it is also the result for an
// unknown preset or a refusal.
bool PresetBrowserBase::loadUserPresetAfterQuestion (const juce::String& folder, const juce::String& name)
{
    if (findUserPreset (folder, name).second < 0)
        return true;
    // The question may let other messages run, and one of them could delete this browser. The safe
    // pointer turns null in that case.
    juce::Component::SafePointer<PresetBrowserBase> self (this);
    const bool proceed = confirmLeavingCurrentPreset();
    if (self == nullptr)
        return false;
    // Looked up again, because the user banks may have changed while the question was open and the
    // earlier positions could mean another preset.
    if (const auto [bank, preset] = findUserPreset (folder, name); proceed && preset >= 0)
        libraryProcessor.loadUserPreset (bank, preset);
    return true;
}

bool PresetBrowserBase::confirmLeavingCurrentPreset()
{
    // The editor is found through its interface and passed on as a component. The cast gives null
    // when this browser is not inside such an editor.
    return ProgramManagerComponent::confirmLeavingCurrentPreset (
        libraryProcessor, dynamic_cast<juce::Component*> (findParentComponentOfClass<LibraryEditorInterface>()));
}

void PresetBrowserBase::refreshTableAfterLoad()
{
    table.updateContent();
    table.repaint();
    // Updating the table may renew its cells, so the heart under the mouse is shown again. Row -1
    // means that no row is hovered, and the cast skips a cell that is missing or of another type.
    if (browserTable.hoveredRow != -1)
        if (auto* cell = dynamic_cast<PresetBrowserUtils::FavouriteColumnComponent*> (
                table.getCellComponent (favouriteColumnId, browserTable.hoveredRow)))
            cell->heartButton.setVisible (true);
}

// The table and the message exclude each other. The text is ignored while the table is shown, so
// the label keeps its last message.
void PresetBrowserBase::showTableOrMessage (bool showTable, const juce::String& message)
{
    if (! showTable)
        emptyMessageLabel.setText (message, juce::dontSendNotification);
    emptyMessageLabel.setVisible (! showTable);
    showBrowserParts (showTable);
}

// Compares names, not positions, because the shown rows may be filtered or sorted differently from
// the bank. A negative bank index means there is no current bank, and then no row is current.
bool PresetBrowserBase::isCurrentProgramRow (int row, Norvex::ProgramBankAggregator& banks)
{
    const auto* item = getVisibleRow (row);
    const int current = banks.getDefaultBankIndex();
    if (item == nullptr || current < 0)
        return false;
    auto& bank = banks.getBank (current);
    const auto* program = bank.getCurrentProgram();
    return program != nullptr && item->getStringAttribute (getFolderAttribute()) == toJuce (bank.getName())
           && item->getStringAttribute (getNameAttribute()) == toJuce (program->getName());
}

// What is missing is passed as an empty text: without a current bank both names are empty, with a
// bank but no program only the preset's name is.
void PresetBrowserBase::selectCurrentProgramOf (Norvex::ProgramBankAggregator& banks)
{
    const int current = banks.getDefaultBankIndex();
    const auto* program = current >= 0 ? banks.getBank (current).getCurrentProgram() : nullptr;
    selectItem (current >= 0 ? toJuce (banks.getBank (current).getName()) : juce::String(),
                program != nullptr ? toJuce (program->getName()) : juce::String(), false);
}

void PresetBrowserBase::showBrowserParts (bool show)
{
    // The close button is left out on purpose of this list, so the browser can still be closed
    // while a message is shown.
    for (auto* child :
         std::initializer_list<juce::Component*> { &table, &randomButton, &filterToggleButton, &searchField })
        child->setVisible (show);
    // A notification would count as a click, reach buttonClicked and toggle the panel, when the
    // button is just meant to follow the flag.
    filterToggleButton.setToggleState (filterPanelShown, juce::dontSendNotification);
    resetFilterButton.setVisible (show && hasFilterSelection());
    filterViewport.setVisible (show && filterPanelShown);
}

//==============================================================================
void PresetBrowserBase::filterSelectionChanged (int, const juce::StringArray&)
{
    // Only the reset button follows the selection here. The rows are filtered in
    // filterListActivated.
    resetFilterButton.setVisible (hasFilterSelection());
}

void PresetBrowserBase::filterListActivated (int categoryId)
{
    // At most the lists of this one category stay active, so this has to be settled before the
    // rows are filtered and the lists refilled.
    for (auto* list : filterPanel.lists)
        list->active = list->categoryId == categoryId;
    applyFilters (0);
}

void PresetBrowserBase::searchTextChanged()
{
    // Trimmed before the comparison, so typing a space after "lead" starts no new pass over the
    // rows.
    const auto typed = searchField.getText().trim();
    if (typed == searchText)
        return;
    searchText = typed;
    applyFilters (BrowserFilterComponent::refillAllLists);
}

void PresetBrowserBase::searchFocusGained()
{
    // A running search is not replaced, and without a remembered one there is nothing to bring
    // back.
    if (searchText.isNotEmpty() || previousSearchText.isEmpty())
        return;
    const auto restored = previousSearchText.trim();
    // A remembered text of spaces trims to the empty search that is already in force, so the rows
    // need no new pass.
    if (restored != searchText)
    {
        searchText = restored;
        applyFilters (BrowserFilterComponent::refillAllLists);
    }
    // Cleared so that one restoring uses it up: emptying the field and focusing it again does not
    // bring the old search back.
    previousSearchText.clear();
    searchField.setText (searchText, juce::dontSendNotification);
    searchField.updateClearButtonVisibility();
    // With the restored text selected, typing replaces it at once.
    searchField.selectAll();
}

void PresetBrowserBase::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        closeRequested();
    else if (button == &randomButton)
        loadRandomRow();
    else if (button == &filterToggleButton)
        toggleFilterPanel();
    else if (button == &resetFilterButton)
    {
        clearFilterSelections();
        applyFilters (0);
    }
}

void PresetBrowserBase::loadRandomRow()
{
    // Counts the rows as filtered now, so the random choice respects the search and filters. With
    // none shown there is nothing to choose from.
    const int count = browserTable.getNumRows();
    if (count <= 0)
        return;
    // Gives 0 to count - 1, so 5 rows give 0 to 4, and every value is a valid row.
    const int row = juce::Random::getSystemRandom().nextInt (count);
    loadRow (row);
    table.selectRow (row);
}

void PresetBrowserBase::toggleFilterPanel()
{
    filterPanelShown = ! filterPanelShown;
    filterViewport.setVisible (filterPanelShown);
    // The table's size depends on the flag: it gives its upper half to the panel or takes it back.
    layoutComponents();
    // The lists may be out of date, as applyFilters mostly skips them while the panel is hidden.
    if (isVisible() && filterPanelShown)
        refreshFilterValues (BrowserFilterComponent::refillAllLists);
}

//==============================================================================
void PresetBrowserBase::updateColourScheme()
{
    // The colours are read once here, so every part recoloured below follows the same scheme.
    const auto text = getTextColour();
    const auto accent = getBrowserAccent();
    const bool dark = isDarkScheme();
    closeButton->setColour (juce::TextButton::buttonColourId, juce::Colour (dark ? 0xffe3e3e3 : 0xff030303));
    closeButton->setColour (juce::TextButton::textColourOffId, juce::Colour (dark ? 0xff030303 : 0xffe3e3e3));
    if (auto dice = iconIn ("IconDice.svg", text))
        randomButton.setImages (dice.get());
    if (auto filter = CorvaneResourceLoader::getDrawable ("IconBrowserFilter.svg"))
    {
        // The copy is made while the drawing is still black: replaceColour looks for black, and a
        // copy made after it would find none left to turn into the accent.
        auto toggled = filter->createCopy();
        filter->replaceColour (juce::Colours::black, text);
        toggled->replaceColour (juce::Colours::black, accent);
        // The button keeps copies of the drawings it is given, so the local ones may go at the end
        // of the block. The last one is the picture for the toggled state.
        filterToggleButton.setImages (filter.get(), nullptr, nullptr, nullptr, toggled.get());
    }
    // Alpha is 0 in both schemes, so the toggled button gets no visible background and only its
    // icon changes.
    filterToggleButton.setColour (juce::DrawableButton::backgroundOnColourId,
                                  juce::Colour (dark ? 0x00000000 : 0x00ffffff));
    if (auto reset = iconIn ("IconResetArrow.svg", accent))
        resetFilterButton.setImages (reset.get());

    searchField.placeholderText = "Search...";
    searchField.placeholderColour = text;
    searchField.setColour (juce::TextEditor::textColourId, accent);
    // The colour set above applies to text entered from now on. Words already in the field keep
    // their old colour without this call.
    searchField.applyColourToAllText (accent);
    searchField.setColour (juce::TextEditor::highlightedTextColourId, accent);
    searchField.setColour (juce::TextEditor::highlightColourId, getPanelColour().contrasting (0.1f));
    // Alpha 0x80 is 128 of 255, so the caret is drawn about half transparent.
    searchField.setColour (juce::CaretComponent::caretColourId, accent.withAlpha ((juce::uint8) 0x80));
    searchField.setColour (juce::TextEditor::backgroundColourId, getPanelColour());
    searchField.setColour (IconTextEditor::iconFocusedColourId, accent);
    searchField.setColour (IconTextEditor::iconColourId, text);
    searchField.setColour (IconTextEditor::clearButtonColourId, text);

    emptyMessageLabel.setColour (juce::Label::textColourId, text);

    browserTable.applyColourScheme();
    for (auto* list : filterPanel.lists)
        list->updateColourScheme();
    repaint();
}

void PresetBrowserBase::paint (juce::Graphics& g)
{
    // The constructor declared the component opaque, so nothing behind it is drawn and the whole
    // area has to be filled here.
    g.fillAll (BrowserTable::getBackgroundColour());
}

void PresetBrowserBase::layoutComponents()
{
    // Positions are given in design units and scaled by the helper. Without one there is nothing
    // to scale with, so the layout is left as it is.
    auto* helper = getResizeHelper();
    if (helper == nullptr)
        return;
    // Half of what lies below the 25-unit button strip. For a design height of 625 that is (625 -
    // 25) * 0.5 = 300: the panel covers 25 to 325 and the table starts at 325.
    const int halfHeight = (int) ((designHeight - 25) * 0.5);
    helper->setScaledBoundsStretched (closeButton.get(), (int) (designWidth - 22.75), 3);
    helper->setScaledBoundsStretched (&randomButton, 230, 3);
    helper->setScaledBoundsStretched (&filterToggleButton, 185, 3);
    helper->setScaledBoundsStretched (&resetFilterButton, 165, 3);
    helper->setScaledBoundsStretched (&searchField, 4, 3);
    helper->setDesignSize (&filterViewport, designWidth, halfHeight);
    helper->setScaledBoundsStretched (&filterViewport, 0, 25);
    // The panel's position is relative to the viewport, so setting it to 0, 0 also scrolls back to
    // the start.
    filterPanel.setTopLeftPosition (0, 0);
    helper->setDesignSize (&emptyMessageLabel, emptyMessageWidth, emptyMessageHeight);
    helper->setScaledCentre (&emptyMessageLabel, designWidth / 2, designHeight / 2);
    // The same flag decides the viewport's visibility, so the table leaves room for the panel
    // exactly when the user has it open.
    if (filterPanelShown)
    {
        helper->setDesignSize (&table, designWidth, halfHeight);
        helper->setScaledBoundsStretched (&table, 0, (int) ((designHeight - 25) * 0.5 + 25));
    }
    else
    {
        // Without the panel the table takes everything below the button strip: 600 units for a
        // design height of 625.
        helper->setDesignSize (&table, designWidth, designHeight - 25);
        helper->setScaledBoundsStretched (&table, 0, 25);
    }
}
